// Publishing the large quotation document through the program's default Word template, beside what
// libzip and pugixml need for the packages alone: unpacking, parsing and repacking the template, and
// the same for the published file (a package of the size publishing writes). The goal: publishing
// under a second, and within three times the yardstick of the package it writes.
//
// Run: <build>/bench/bin/bench_publish [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishword.h"
#include "logic/settings/refdata.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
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
        return true;
    }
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
