// Publishing the large quotation document through the program's default Word template, beside what
// libzip and pugixml need for the packages alone: unpacking, parsing and repacking the template, and
// the same for the published file (a package of the size publishing writes). The goal: publishing
// under a second, and within three times the yardstick of the package it writes. The same document
// with a photo of its own on each of its 31 days, as a camera makes them (1-2 MB), publishes under a
// second as well, into a file of a few MB (each photo stored at the size it prints); its sheet, shown
// and scrolled through, keeps each photo decoded at the size of its box only. Through the heaviest template
// the bounds admit (the default template with as many sections as a template may hold nested around its
// story, the rest of the bookmarks it may hold at one place in the day heading, and a day block as large
// as the published story allows, copied for every day) the document publishes within a second of CPU
// beyond the plain publish.
//
// Run: <build>/bench/bin/bench_publish [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"
#include "screendone.h"

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishword.h"
#include "logic/publish/templaterefusal.h"
#include "logic/settings/refdata.h"
#include "runtime/docxdocument.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace orv;
using namespace benchdoc;

const QString kTemplate = QStringLiteral(ORVANTA_SOURCE_DIR "/data/template/默认模板.docx");
const QString kInterfaces = QStringLiteral(ORVANTA_SOURCE_DIR "/data/sq/ORV_SQ.xml");

struct Scene
{
    QTemporaryDir work;
    QTemporaryDir out;
    std::unique_ptr<uo_bjd> doc;
    QString target;

    bool prepare(QString *error)
    {
        resetGlobals();
        GlobalState &g = globals();
        g.as_tempname = work.path();
        g.as_mydocuments = out.path();
        g.as_dcmcpath = QFileInfo(kTemplate).absolutePath();
        doc = std::make_unique<uo_bjd>();
        doc->ue_newfile();
        PostQueue::drain();
        fillDocument(*doc);
        // The interfaces a new document has, with the picture fields chosen as well.
        Table &interfaces = *doc->dw_orv_bjd_sq_data();
        interfaces.reset();
        if (XmlTableFile::read(interfaces, kInterfaces, error) < 0)
            return false;
        for (int row = 1; row <= interfaces.rowCount(); ++row) {
            if (interfaces.integer(row, col::sssqid) > 0)
                interfaces.setValue(row, col::xz, 1);
            // Every item is listed, not only the selected ones.
            if (interfaces.integer(row, col::sqid) == 2)
                interfaces.setValue(row, col::ifsx, 2);
        }
        Table &header = *doc->dw_orv_bjd_data();
        header.setValue(doc->titleRow(), col::scmb, QString());
        Table config = refdata::newConfig();
        const int row = config.appendRow();
        config.setValue(row, refcol::CONFIGID, configid::kDMoBan);
        config.setValue(row, refcol::configvalues, QFileInfo(kTemplate).fileName());
        g.ds_config = std::make_shared<Table>(config);
        // The document's texts with their markers, as the program keeps them.
        doc->uf_flash();
        PostQueue::drain();
        for (int i = 1; i <= kPictures; ++i) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 60, 120, 200));
            if (!picture.save(work.filePath(QStringLiteral("picture%1.jpg").arg(i)), "JPEG")) {
                *error = QStringLiteral("cannot write the pictures");
                return false;
            }
        }
        target = out.filePath(QStringLiteral("published.docx"));
        return writeHeaviestTemplate(error) && writePhotos(error);
    }

    // The default template with every section and bookmark the bounds admit: sections nested around
    // the whole story up to the bound, and the bookmarks left at one place in the day heading; its day
    // block padded with paragraphs of three elements each, so that the published story of the 31 days
    // comes to about nine tenths of what a publication may write.
    static constexpr qsizetype kDayPadding = 14000;
    bool writeHeaviestTemplate(QString *error)
    {
        int code = 0;
        zip_t *in = zip_open(QFile::encodeName(kTemplate).constData(), ZIP_RDONLY, &code);
        if (!in) {
            *error = QStringLiteral("cannot read the default template");
            return false;
        }
        QList<QPair<QByteArray, QByteArray>> parts;
        for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(in, zip_uint64_t(i), 0, &st);
            QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t *f = zip_fopen_index(in, zip_uint64_t(i), 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            parts.append({QByteArray(st.name), bytes});
        }
        zip_discard(in);
        for (auto &[name, bytes] : parts) {
            if (name != "word/document.xml")
                continue;
            const qsizetype sections = bytes.count("w:name=\"可省略_");
            const qsizetype bookmarks = bytes.count("<w:bookmarkStart ");
            QByteArray opening;
            QByteArray closing;
            for (qsizetype i = 0; i < publish::kMaxSections - sections; ++i) {
                opening += "<w:bookmarkStart w:id=\"" + QByteArray::number(10000 + i)
                    + "\" w:name=\"可省略_段" + QByteArray::number(i) + "\"/>";
                closing.prepend("<w:bookmarkEnd w:id=\"" + QByteArray::number(10000 + i) + "\"/>");
            }
            QByteArray points;
            for (qsizetype i = 0;
                 i < DocxLimits::kMaxBookmarks - publish::kMaxSections - (bookmarks - sections); ++i)
                points += "<w:bookmarkStart w:id=\"" + QByteArray::number(20000 + i) + "\" w:name=\"点"
                    + QByteArray::number(i) + "\"/><w:bookmarkEnd w:id=\"" + QByteArray::number(20000 + i)
                    + "\"/>";
            const qsizetype body = bytes.indexOf("<w:body>") + 8;
            const qsizetype sectPr = bytes.lastIndexOf("<w:sectPr");
            const qsizetype heading = bytes.indexOf("<w:pStyle w:val=\"Heading2\"/></w:pPr>");
            if (body < 8 || sectPr < body || heading < body) {
                *error = QStringLiteral("the default template is not as expected");
                return false;
            }
            // The day block made as large as the published story allows: each day's copy adds its
            // paragraphs, so that the 31 days with the bookmarks above come near the bound.
            const qsizetype dayBlock = bytes.indexOf("w:name=\"行程模板\"");
            const qsizetype dayParagraphEnd = dayBlock < 0 ? -1 : bytes.indexOf("</w:p>", dayBlock);
            if (dayParagraphEnd < 0) {
                *error = QStringLiteral("the default template is not as expected");
                return false;
            }
            bytes.insert(sectPr, closing);
            bytes.insert(dayParagraphEnd + 6,
                         QByteArray("<w:p><w:r><w:t>行</w:t></w:r></w:p>").repeated(kDayPadding));
            bytes.insert(heading + qsizetype(sizeof "<w:pStyle w:val=\"Heading2\"/></w:pPr>") - 1, points);
            bytes.insert(body, opening);
        }
        heaviest = work.filePath(QStringLiteral("heaviest.docx"));
        zip_t *out = zip_open(QFile::encodeName(heaviest).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!out) {
            *error = QStringLiteral("cannot write the heaviest template");
            return false;
        }
        for (const auto &[name, bytes] : std::as_const(parts))
            zip_file_add(out, name.constData(),
                         zip_source_buffer(out, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
        if (zip_close(out) != 0) {
            *error = QStringLiteral("cannot write the heaviest template");
            return false;
        }
        return true;
    }
    QString heaviest;

    // A photo of 2400 x 1600 pixels for each day: noise over colour gradients, which JPEG packs about as
    // it packs a photo of a landscape; each day's its own file and colours.
    static constexpr int kPhotoWidth = 2400;
    static constexpr int kPhotoHeight = 1600;
    bool writePhotos(QString *error)
    {
        QImage base(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < base.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(base.scanLine(y));
            for (int x = 0; x < base.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 27);
                line[x] = qRgb((x / 10 + n) & 255, (y / 7 + n) & 255, ((x + y) / 16 + n) & 255);
            }
        }
        for (int day = 1; day <= kDays; ++day) {
            QImage photo = base;
            QPainter painter(&photo);
            painter.fillRect(QRect(day * 60, day * 40, 400, 300), QColor::fromHsv(day * 11, 160, 220));
            painter.end();
            const QString file = work.filePath(photoName(day));
            if (!photo.save(file, "JPEG", 90)) {
                *error = QStringLiteral("cannot write the photos");
                return false;
            }
            photoBytes += QFileInfo(file).size();
        }
        return true;
    }
    static QString photoName(int day) { return QStringLiteral("photo%1.jpg").arg(day); }

    qint64 photoBytes = 0;
};

Scene *scene = nullptr;

int publishOnce()
{
    QFile::remove(scene->target);
    FileDialogRecorder dialogs;
    dialogs.answer(scene->target);
    MessageRecorder messages;
    OpenerRecorder opener;
    return outputWord(*scene->doc, {});
}

void BM_Publish(benchmark::State &state)
{
    for (auto _ : state) {
        if (publishOnce() != 1) {
            state.SkipWithError("publishing failed");
            return;
        }
    }
    state.counters["bytes"] = double(QFileInfo(scene->target).size());
}

// The document with its photo on every day.
void BM_PublishDayPhotos(benchmark::State &state)
{
    Table &days = *scene->doc->dw_orv_bjd_rc_data();
    QStringList pictures;
    for (int day = 1; day <= days.rowCount(); ++day) {
        pictures << days.text(day, col::rctp);
        days.setValue(day, col::rctp, Scene::photoName(day));
    }
    for (auto _ : state) {
        if (publishOnce() != 1) {
            state.SkipWithError("publishing failed");
            break;
        }
    }
    for (int day = 1; day <= days.rowCount(); ++day)
        days.setValue(day, col::rctp, pictures.at(day - 1));
    state.counters["bytes"] = double(QFileInfo(scene->target).size());
    state.counters["photo_bytes"] = double(scene->photoBytes) / kDays;
    // The yardstick below repacks the file of the document as it was.
    QFile::remove(scene->target);
}

// The elements of a published file's main story.
qint64 publishedElements(const QString &path)
{
    int code = 0;
    zip_t *in = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!in)
        return -1;
    QByteArray story;
    zip_stat_t st;
    if (zip_stat(in, "word/document.xml", 0, &st) == 0) {
        story.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(in, "word/document.xml", 0);
        if (!f || zip_fread(f, story.data(), st.size) != zip_int64_t(st.size))
            story.clear();
        if (f)
            zip_fclose(f);
    }
    zip_discard(in);
    pugi::xml_document document;
    if (story.isEmpty() || !document.load_buffer(story.constData(), size_t(story.size())))
        return -1;
    qint64 count = 0;
    struct Counter : pugi::xml_tree_walker
    {
        qint64 *count;
        bool for_each(pugi::xml_node &node) override
        {
            if (node.type() == pugi::node_element)
                ++*count;
            return true;
        }
    } counter;
    counter.count = &count;
    document.traverse(counter);
    return count + 1; // the root
}

// The document through the heaviest template the bounds admit, from its working folder.
void BM_PublishHeaviestTemplate(benchmark::State &state)
{
    Table &header = *scene->doc->dw_orv_bjd_data();
    header.setValue(scene->doc->titleRow(), col::scmb, QFileInfo(scene->heaviest).fileName());
    for (auto _ : state) {
        if (publishOnce() != 1) {
            state.SkipWithError("publishing failed");
            break;
        }
    }
    header.setValue(scene->doc->titleRow(), col::scmb, QString());
    state.counters["bytes"] = double(QFileInfo(scene->target).size());
    state.counters["elements"] = double(publishedElements(scene->target));
    QFile::remove(scene->target);
}

// The same document on the screen: its sheet shown at a desktop's size and scrolled through from the
// first day to the last, as the operator looks at every day's photo. Counters: the pixels the sheet
// keeps decoded for drawing (kept_mpixels) against those the photos hold (photo_mpixels).
void BM_SheetOfDayPhotos(benchmark::State &state)
{
    Table &days = *scene->doc->dw_orv_bjd_rc_data();
    QStringList pictures;
    for (int day = 1; day <= days.rowCount(); ++day) {
        pictures << days.text(day, col::rctp);
        days.setValue(day, col::rctp, Scene::photoName(day));
    }
    double kept = 0;
    for (auto _ : state) {
        QuotationSheet sheet(*scene->doc);
        sheet.resize(1600, 1000);
        sheet.show();
        (void)untilScreenDone();
        for (int day = 1; day <= days.rowCount(); ++day) {
            sheet.uf_scrolltorow(day);
            (void)untilScreenDone();
        }
        state.PauseTiming();
        kept = 0;
        const auto *dayList = qobject_cast<SheetView *>(sheet.part(QuotationSheet::PartKind::dw_rc));
        for (const QSize &size : dayList->keptPictureSizes())
            kept += double(size.width()) * size.height();
        state.ResumeTiming();
    }
    for (int day = 1; day <= days.rowCount(); ++day)
        days.setValue(day, col::rctp, pictures.at(day - 1));
    state.counters["kept_mpixels"] = kept / 1e6;
    state.counters["photo_mpixels"] = double(Scene::kPhotoWidth) * Scene::kPhotoHeight * kDays / 1e6;
}

// Unpacks every part, parses the main story, writes it again and packs everything into a new archive.
bool repack(const QString &path, const QString &to)
{
    int code = 0;
    zip_t *in = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!in)
        return false;
    std::vector<std::pair<std::string, std::string>> parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(in, zip_uint64_t(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t *f = zip_fopen_index(in, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        if (std::string(st.name) == "word/document.xml") {
            pugi::xml_document document;
            document.load_buffer(bytes.data(), bytes.size());
            std::ostringstream written;
            document.save(written, "", pugi::format_raw);
            bytes = written.str();
        }
        parts.emplace_back(st.name, std::move(bytes));
    }
    zip_discard(in);
    zip_t *out = zip_open(QFile::encodeName(to).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!out)
        return false;
    for (const auto &[name, bytes] : parts)
        zip_file_add(out, name.c_str(), zip_source_buffer(out, bytes.data(), bytes.size(), 0), 0);
    return zip_close(out) == 0;
}

void BM_YardstickTemplate(benchmark::State &state)
{
    const QString to = scene->out.filePath(QStringLiteral("template-repacked.docx"));
    for (auto _ : state) {
        if (!repack(kTemplate, to)) {
            state.SkipWithError("repacking failed");
            return;
        }
    }
}

void BM_YardstickPublished(benchmark::State &state)
{
    if (!QFileInfo::exists(scene->target))
        publishOnce();
    const QString to = scene->out.filePath(QStringLiteral("published-repacked.docx"));
    for (auto _ : state) {
        if (!repack(scene->target, to)) {
            state.SkipWithError("repacking failed");
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Scene theScene;
    QString error;
    if (!theScene.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the document: %s\n", qPrintable(error));
        return 1;
    }
    scene = &theScene;
    registerAll({
        {"BM_Publish", BM_Publish},
        {"BM_PublishDayPhotos", BM_PublishDayPhotos},
        {"BM_PublishHeaviestTemplate", BM_PublishHeaviestTemplate},
        {"BM_SheetOfDayPhotos", BM_SheetOfDayPhotos},
        {"BM_YardstickTemplate", BM_YardstickTemplate},
        {"BM_YardstickPublished", BM_YardstickPublished},
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\ndocument: %d days, %d items, %d interfaces\n", theScene.doc->dw_rc()->rowCount(),
                theScene.doc->dw_orv_bjd_rc_jindian_data()->rowCount(),
                theScene.doc->dw_orv_bjd_sq_data()->rowCount());
    return 0;
}
