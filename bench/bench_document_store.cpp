// Opening and saving a large quotation document, beside what the libraries underneath need for the same
// files: unpacking the archive with libzip and parsing the four table files with pugixml (open), writing
// the four table files with pugixml and packing the folder with libzip (save). The figure to watch is the
// ratio printed at the end; opening and saving should stay within twice their yardstick.
//
// Like the program, the packing yardstick stores pictures, Office files and archives without deflating
// them again. It does not sync anything to the disk, while a save syncs its table files and the archive:
// CPU time compares the work, real time includes that wait.
//
// Run: <build>/bench/bin/bench_document_store [--benchmark_repetitions=5 ...]

#include "app/orvanta.h"
#include "runtime/decimal.h"
#include "runtime/heaptuning.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "view/document/doctables.h"
#include "view/document/documentfile.h"
#include "view/document/uo_bjd.h"
#include "view/document/workingfoldercheck.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace orv;

// Size of the document.
constexpr int kDays = 31;
constexpr int kPlainItemsPerDay = 10;
constexpr int kSubItemsPerDay = 3;
constexpr int kPackageMembers = 5; // a package on every other day
constexpr int kInterfaces = 80;
constexpr int kPictures = 5;
constexpr qint64 kPictureBytes = 200 * 1024;
constexpr int kTemplates = 2;
constexpr qint64 kTemplateBytes = 100 * 1024;

const QString kDocumentName = QStringLiteral("华东五市三十一日深度游");

const std::array<QString, 4> kTableFiles
    = {docfile::kHeaderFile, docfile::kDaysFile, docfile::kItemsFile, docfile::kInterfacesFile};

const QStringList kCities
    = {QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("无锡"), QStringLiteral("杭州"),
       QStringLiteral("南京"), QStringLiteral("黄山"), QStringLiteral("乌镇"), QStringLiteral("宁波")};
const QStringList kItemKinds
    = {kind::kSight,   kind::kMeal,  kind::kLodging, kind::kTransport, kind::kShopping,
       kind::kService, kind::kLunch, kind::kDinner,  kind::kBreakfast, kind::kOther};

Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A few lines of itinerary prose, CR LF between lines as texts are held in memory.
QString prose(int seed, int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        const QString city = kCities.at((seed + i) % kCities.size());
        out << QStringLiteral("第%1段：早餐后前往%2，游览老街与园林（约%3小时），午餐品尝当地风味；"
                              "下午自由活动，晚上入住%2市区酒店。注意：景区周一闭馆 & 需携带身份证 <原件>。")
                   .arg(i + 1)
                   .arg(city)
                   .arg(2 + (seed + i) % 3);
    }
    return out.join(QStringLiteral("\r\n"));
}

QByteArray randomBytes(std::mt19937_64 &random, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i + 8 <= size; i += 8) {
        const quint64 word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Fills the live tables of a fresh document: the header, 31 days, about 500 items (plain items,
// sub-items, packages with their members) and 80 interfaces.
void fillDocument(uo_bjd &doc)
{
    Table &header = *doc.dw_orv_bjd_data();
    Table &days = *doc.dw_orv_bjd_rc_data();
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    Table &interfaces = *doc.dw_orv_bjd_sq_data();
    days.reset();
    items.reset();
    interfaces.reset();

    const int h = doc.titleRow();
    header.setValue(h, col::bjdmc, kDocumentName);
    header.setValue(h, col::renshu, 24);
    header.setValue(h, col::ksrq, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    header.setValue(h, col::zk, money("0.95"));
    header.setValue(h, col::zbj, money("186430.50"));
    header.setValue(h, col::FTDYF, money("3100"));
    header.setValue(h, col::zkbj, money("177109"));
    header.setValue(h, col::hsbj, money("7379.54"));
    header.setValue(h, col::scmb, QStringLiteral("标准报价模板.docx"));
    const QStringList standards
        = {col::rcjtbz, col::zsbz,   col::dybz,   col::cybz,   col::mpbz,   col::bxbz,
           col::qtfybz, col::jdsm,   col::zsbzsm, col::dybzsm, col::cybzsm, col::mpbzsm,
           col::bxbzsm, col::qtfysm, col::wxts,   col::zysx,   col::bz};
    for (int i = 0; i < standards.size(); ++i)
        header.setValue(h, standards.at(i), prose(i, 6));

    int jdid = 0;
    for (int day = 1; day <= kDays; ++day) {
        const QString city = kCities.at(day % kCities.size());
        const int d = days.appendRow();
        days.setValue(d, col::rcid, day);
        days.setValue(d, col::ssts, day);
        days.setValue(d, col::rcmc,
                      QStringLiteral("第%1天 %2—%3").arg(day).arg(city, kCities.at((day + 1) % 8)));
        days.setValue(d, col::guo, QStringLiteral("中国"));
        days.setValue(d, col::sheng, day % 2 ? QStringLiteral("江苏") : QStringLiteral("浙江"));
        days.setValue(d, col::sscs, city);
        days.setValue(d, col::ccjl, QStringLiteral("约%1公里").arg(80 + day * 7));
        days.setValue(d, col::wxts, prose(day, 2));
        days.setValue(d, col::tbts, prose(day + 1, 1));
        days.setValue(d, col::bz, day % 3 ? QString() : QStringLiteral("  备注 \n 单独换行 "));
        for (const QString &c : {col::ifjt, col::dy, col::ifzs, col::zc, col::wc, col::yc})
            days.setValue(d, c, day % 2);
        days.setValue(d, col::zs, QStringLiteral("%1国际大酒店（或同级）").arg(city));
        days.setValue(d, col::zcsm, QStringLiteral("酒店自助早餐"));
        days.setValue(d, col::wcsm, QStringLiteral("%1特色午餐（十菜一汤）").arg(city));
        days.setValue(d, col::ycsm, QStringLiteral("自理"));
        days.setValue(d, col::rcsmcode, QStringLiteral("<rc%1>").arg(day));
        days.setValue(d, col::rcsm, prose(day * 3, 8));
        days.setValue(d, col::rcsmflag, QStringLiteral("1"));
        days.setValue(d, col::rctp, QStringLiteral("picture%1.jpg").arg(day % kPictures + 1));
        days.setValue(d, col::id, 1000 + day);

        QStringList xcap;
        const auto addItem = [&](int tc, int tcid, int ssjdid, const QString &lx, int sx) {
            const int r = items.appendRow();
            ++jdid;
            const QString name = QStringLiteral("%1%2号%3").arg(city).arg(jdid).arg(lx);
            items.setValue(r, col::jdid, jdid);
            items.setValue(r, col::sx, sx);
            items.setValue(r, col::rcid, day);
            items.setValue(r, col::ssjdid, ssjdid);
            items.setValue(r, col::tc, tc);
            items.setValue(r, col::tcid, tcid < 0 ? jdid : tcid);
            items.setValue(r, col::lx, lx);
            items.setValue(r, col::jdmc, name);
            items.setValue(r, col::guo, QStringLiteral("中国"));
            items.setValue(r, col::sheng, day % 2 ? QStringLiteral("江苏") : QStringLiteral("浙江"));
            items.setValue(r, col::sscs, city);
            items.setValue(r, col::jdjb, QStringLiteral("AAAA"));
            items.setValue(r, col::xh1, QStringLiteral("标准间"));
            items.setValue(r, col::ylsj, money("1.5"));
            items.setValue(r, col::sjdw, QStringLiteral("小时"));
            items.setValue(r, col::mpjg, Decimal(80 + jdid % 200));
            items.setValue(r, col::dw, QStringLiteral("人"));
            items.setValue(r, col::ifzf, jdid % 7 == 0 ? 1 : 0);
            items.setValue(r, col::ifsx, 1);
            items.setValue(r, col::sl, 24);
            items.setValue(r, col::zxsl, 1);
            items.setValue(r, col::jsfs, jdid % 5);
            items.setValue(r, col::jsff, QStringLiteral("<%1>").arg(day));
            items.setValue(r, col::jsffz, ssjdid > 0 ? QStringLiteral("<%1>").arg(day) : QString());
            items.setValue(r, col::zxfw, QStringLiteral("第%1天").arg(day));
            items.setValue(r, col::xmje, Decimal(1920 + jdid));
            items.setValue(r, col::ysf, QStringLiteral("%1地接社").arg(city));
            items.setValue(r, col::jdsm, QStringLiteral("<项目名称>：<门票价格>元/人"));
            items.setValue(r, col::xmsm, prose(jdid, 2));
            items.setValue(r, col::xmsmflag, QStringLiteral("1"));
            items.setValue(r, col::xmsmscfw, 1);
            items.setValue(r, col::bz, jdid % 4 ? QString() : QStringLiteral("含讲解\r\n不含小费"));
            items.setValue(r, col::jdtp, QStringLiteral("picture%1.jpg").arg(jdid % kPictures + 1));
            items.setValue(r, col::tcxmsl, tc == 2 ? kPackageMembers : 0);
            items.setValue(r, col::id, 5000 + jdid);
            xcap << QStringList {QString::number(day), QString::number(jdid), name, QString::number(sx)}.join(
                kXcapFieldSep);
            return jdid;
        };

        int sx = 0;
        QList<int> mains;
        for (int i = 0; i < kPlainItemsPerDay; ++i)
            mains << addItem(0, 0, 0, kItemKinds.at(i % kItemKinds.size()), ++sx);
        for (int i = 0; i < kSubItemsPerDay; ++i)
            addItem(0, 0, mains.at(i * 3), kind::kService, ++sx);
        if (day % 2) {
            const int package = addItem(2, -1, 0, kind::kPackage, ++sx);
            for (int i = 0; i < kPackageMembers; ++i)
                addItem(1, package, 0, kItemKinds.at(i), ++sx);
        }
        days.setValue(d, col::xcap, xcap.join(kXcapEntrySep));
    }

    for (int i = 1; i <= kInterfaces; ++i) {
        const int r = interfaces.appendRow();
        interfaces.setValue(r, col::sqid, i);
        interfaces.setValue(r, col::id, i);
        interfaces.setValue(r, col::sssqid, i > 40 ? i - 40 : 0);
        interfaces.setValue(r, col::sqmc, QStringLiteral("接口书签%1").arg(i));
        interfaces.setValue(r, col::sjy, i % 2 ? QStringLiteral("行程列表") : QStringLiteral("项目列表"));
        interfaces.setValue(r, col::sjlx, QStringLiteral("列表"));
        interfaces.setValue(r, col::mbsq, QStringLiteral("模板书签%1").arg(i));
        interfaces.setValue(r, col::zdmc, QStringLiteral("jdmc"));
        interfaces.setValue(r, col::xz, i % 3);
        interfaces.setValue(r, col::xt, 1);
        interfaces.setValue(r, col::sx, i);
        interfaces.setValue(r, col::czdlb, QStringLiteral("jdmc<sxt>xmje<sxt>mpjg<sxt>sl<sxt>dw"));
        interfaces.setValue(r, col::filtlb, QStringLiteral("lx = '景点' and ifzf = 0"));
        interfaces.setValue(r, col::bz, prose(i, 1));
        interfaces.setValue(r, col::lx, kItemKinds.at(i % kItemKinds.size()));
        for (const QString &c : {col::tc, col::ifzf, col::ifsx, col::ifzs, col::ifzc, col::ifwc, col::ifyc})
            interfaces.setValue(r, c, i % 2);
    }
}

// ---------------------------------------------------------------- yardsticks

// Unpacks every entry of the archive into the folder with libzip and plain file writes.
bool rawUnpack(const QString &archive, const QString &folder)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        return false;
    bool ok = true;
    std::vector<char> buffer(64 * 1024);
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        const char *name = zip_get_name(za, zip_uint64_t(i), 0);
        if (!name || std::strchr(name, '/') || std::strcmp(name, "..") == 0) {
            ok = false;
            break;
        }
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        const QByteArray target = QFile::encodeName(folder) + '/' + name;
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ok = zf && fd >= 0;
        for (zip_int64_t n; ok && (n = zip_fread(zf, buffer.data(), buffer.size())) != 0;)
            ok = n > 0 && ::write(fd, buffer.data(), size_t(n)) == n;
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        if (zf)
            zip_fclose(zf);
    }
    zip_discard(za);
    return ok;
}

// Files the program stores in a document without deflating them, being compressed already; the yardstick
// does the same, so that both pack the same bytes the same way.
bool isCompressedAlready(const QString &file)
{
    static const QStringList extensions = {"jpg",  "jpeg", "png", "gif", "webp", "docx", "xlsx",
                                           "pptx", "zip",  "7z",  "rar", "gz",   "mp3",  "mp4"};
    return extensions.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive);
}

// Packs the files under their bare names into a new archive replacing the target, with libzip's defaults
// but for the files that are compressed already, which are stored.
bool rawPack(const QString &archive, const QStringList &files)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const QString &file : files) {
        zip_source_t *source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index = source
            ? zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
            : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(za);
            return false;
        }
        if (isCompressedAlready(file)
            && zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// ---------------------------------------------------------------- the scene

// A program folder, a documents folder with the working folders, and the document built once and saved
// by the program as the file that every open reads.
class Scene
{
public:
    bool prepare(QString *error);

    QString nextWorkingFolder();
    void dropWorkingFolder(const QString &path);
    QString scratch(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    uo_bjd &openDoc() { return *m_openDoc; }
    uo_bjd &saveDoc() { return *m_saveDoc; }
    MessageRecorder &messages() { return m_messages; }

    QString sourceFile; // the document every open reads
    QString savedFile; // the document every save replaces
    QString saveFolder; // working folder of the document that is saved
    QStringList packedFiles; // the files a save packs, as the save leaves them
    std::array<pugi::xml_document, 4> parsedTables; // the four table files, for the XML writing yardstick
    qint64 archiveBytes = 0;
    qint64 tableBytes = 0;
    std::array<int, 4> rowCounts {};

private:
    QTemporaryDir m_root;
    MessageRecorder m_messages;
    std::unique_ptr<uo_bjd> m_openDoc;
    std::unique_ptr<uo_bjd> m_saveDoc;
    QString m_savePath;
    int m_folderNumber = 0;
};

QString Scene::nextWorkingFolder()
{
    const QString path = QDir(workingFoldersRoot())
                             .filePath(QStringLiteral("orv%1").arg(++m_folderNumber, 12, 10, QChar(u'0')));
    QDir().mkpath(path);
    return path;
}

void Scene::dropWorkingFolder(const QString &path)
{
    QDir::setCurrent(m_root.path());
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

bool Scene::prepare(QString *error)
{
    const auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    if (!m_root.isValid())
        return fail(QStringLiteral("no temporary folder"));
    resetGlobals();
    GlobalState &g = globals();
    g.as_appname = kAppName;
    g.as_apppath = scratch(QStringLiteral("program"));
    g.as_mydocuments = scratch(QStringLiteral("documents"));
    g.as_currentpath = g.as_mydocuments;
    QDir().mkpath(g.as_apppath);
    QDir().mkpath(workingFoldersRoot());

    // Built and saved through the program itself, pictures and templates lying in its working folder.
    const QString folder = nextWorkingFolder();
    g.as_tempname = folder;
    g.as_orvprofile = QDir(folder).filePath(docfile::kConfigFile);
    if (!IniFile::writeString(g.as_orvprofile, docfile::kConfigSection, docfile::kVersionKey, kDataVersion))
        return fail(QStringLiteral("cannot write the working folder's ini"));
    std::mt19937_64 random(20240501);
    for (int i = 1; i <= kPictures; ++i) {
        if (!writeFile(QDir(folder).filePath(QStringLiteral("picture%1.jpg").arg(i)),
                       randomBytes(random, kPictureBytes)))
            return fail(QStringLiteral("cannot write a picture"));
    }
    for (int i = 1; i <= kTemplates; ++i) {
        if (!writeFile(QDir(folder).filePath(QStringLiteral("报价模板%1.docx").arg(i)),
                       randomBytes(random, kTemplateBytes)))
            return fail(QStringLiteral("cannot write a template"));
    }

    sourceFile = scratch(kDocumentName + docfile::kExtension);
    savedFile = scratch(QStringLiteral("saved") + docfile::kExtension);
    m_savePath = sourceFile;
    const auto answerDialog = [this](const SaveFileDialogRequest &) {
        return SaveFileDialogAnswer {1, m_savePath, QFileInfo(m_savePath).fileName()};
    };

    uo_bjd builder;
    builder.setSaveFileDialog(answerDialog);
    builder.ue_newfile();
    PostQueue::drain();
    fillDocument(builder);
    if (builder.ue_savefile(0) != 1)
        return fail(QStringLiteral("building the document failed: ") + m_messages.texts().join('|'));
    PostQueue::drain();
    archiveBytes = QFileInfo(sourceFile).size();

    // The document that is saved again and again: opened like any other, then saved once through the
    // dialog onto an existing file (which asks whether to replace it), so that its folder holds exactly
    // what every later save writes and packs.
    if (!QFile::copy(sourceFile, savedFile))
        return fail(QStringLiteral("cannot copy the document"));
    m_saveDoc = std::make_unique<uo_bjd>();
    m_saveDoc->setSaveFileDialog(answerDialog);
    saveFolder = nextWorkingFolder();
    g.as_tempname = saveFolder;
    g.as_pathfile = sourceFile;
    g.as_filename = QFileInfo(sourceFile).fileName();
    g.as_bjdmc.clear();
    if (m_saveDoc->ue_openfile() != 1)
        return fail(QStringLiteral("opening the document failed: ") + m_messages.texts().join('|'));
    PostQueue::drain();
    m_savePath = savedFile;
    if (m_saveDoc->ue_savefile(1) != 1)
        return fail(QStringLiteral("saving the document failed: ") + m_messages.texts().join('|'));
    PostQueue::drain();
    // The one box expected: whether to replace the existing file (answered Yes by default).
    if (m_messages.messages().size() != 1
        || !m_messages.texts().constFirst().contains(QStringLiteral("是否覆盖")))
        return fail(QStringLiteral("unexpected boxes: ") + m_messages.texts().join('|'));
    m_messages.clear();
    packedFiles = docfile::packableFiles(saveFolder);

    rowCounts
        = {m_saveDoc->dw_orv_bjd_data()->rowCount(), m_saveDoc->dw_orv_bjd_rc_data()->rowCount(),
           m_saveDoc->dw_orv_bjd_rc_jindian_data()->rowCount(), m_saveDoc->dw_orv_bjd_sq_data()->rowCount()};
    for (size_t i = 0; i < kTableFiles.size(); ++i) {
        const QString path = QDir(saveFolder).filePath(kTableFiles.at(i));
        tableBytes += QFileInfo(path).size();
        if (!parsedTables.at(i).load_file(QFile::encodeName(path).constData()))
            return fail(QStringLiteral("pugixml cannot parse ") + path);
    }

    m_openDoc = std::make_unique<uo_bjd>();
    m_openDoc->setSaveFileDialog(answerDialog);
    return m_messages.messages().isEmpty()
        ? true
        : fail(QStringLiteral("unexpected boxes: ") + m_messages.texts().join('|'));
}

Scene *scene = nullptr;

bool boxesShown(benchmark::State &state)
{
    if (scene->messages().messages().isEmpty())
        return false;
    state.SkipWithError(
        ("a message box came up: " + scene->messages().texts().join('|')).toStdString().c_str());
    return true;
}

// ---------------------------------------------------------------- benchmarks

// ue_openfile into a fresh working folder, with the calls it posts drained.
void BM_Open(benchmark::State &state)
{
    GlobalState &g = globals();
    QString folder;
    for (auto _ : state) {
        state.PauseTiming();
        scene->dropWorkingFolder(folder);
        folder = scene->nextWorkingFolder();
        g.as_tempname = folder;
        g.as_pathfile = scene->sourceFile;
        g.as_filename = QFileInfo(scene->sourceFile).fileName();
        g.as_bjdmc.clear();
        state.ResumeTiming();

        const int result = scene->openDoc().ue_openfile();
        PostQueue::drain();

        if (result != 1 || boxesShown(state)) {
            state.SkipWithError("the document did not open");
            break;
        }
    }
    scene->dropWorkingFolder(folder);
    if (scene->openDoc().dw_orv_bjd_rc_jindian_data()->rowCount() != scene->rowCounts[2]
        || scene->openDoc().dw_orv_bjd_sq_data()->rowCount() != scene->rowCounts[3])
        state.SkipWithError("the document opened incomplete");
    state.SetBytesProcessed(state.iterations() * scene->archiveBytes);
}

// ue_savefile(0) of the opened document onto its existing file.
void BM_Save(benchmark::State &state)
{
    GlobalState &g = globals();
    g.as_tempname = scene->saveFolder;
    g.as_pathfile = scene->savedFile;
    g.as_filename = QFileInfo(scene->savedFile).fileName();
    g.as_bjdmc = QFileInfo(scene->savedFile).completeBaseName();
    g.as_currentpath = scene->saveFolder;
    for (auto _ : state) {
        const int result = scene->saveDoc().ue_savefile(0);
        if (result != 1 || boxesShown(state)) {
            state.SkipWithError("the document was not saved");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * scene->archiveBytes);
}

// libzip alone: the document's archive unpacked into a fresh folder.
void BM_FloorUnpack(benchmark::State &state)
{
    QString folder;
    for (auto _ : state) {
        state.PauseTiming();
        scene->dropWorkingFolder(folder);
        folder = scene->nextWorkingFolder();
        state.ResumeTiming();
        if (!rawUnpack(scene->sourceFile, folder)) {
            state.SkipWithError("libzip could not unpack the document");
            break;
        }
    }
    scene->dropWorkingFolder(folder);
}

// pugixml alone: the four table files parsed from disk.
void BM_FloorParse(benchmark::State &state)
{
    std::array<QByteArray, 4> paths;
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = QFile::encodeName(QDir(scene->saveFolder).filePath(kTableFiles.at(i)));
    for (auto _ : state) {
        for (const QByteArray &path : paths) {
            pugi::xml_document doc;
            if (!doc.load_file(path.constData())) {
                state.SkipWithError("pugixml could not parse a table file");
                return;
            }
            benchmark::DoNotOptimize(doc.first_child());
        }
    }
}

// pugixml alone: the four table files written from parsed trees.
void BM_FloorXmlWrite(benchmark::State &state)
{
    const QString folder = scene->scratch(QStringLiteral("xmlwrite"));
    QDir().mkpath(folder);
    std::array<QByteArray, 4> paths;
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i] = QFile::encodeName(QDir(folder).filePath(kTableFiles.at(i)));
    for (auto _ : state) {
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!scene->parsedTables.at(i).save_file(paths[i].constData(), " ")) {
                state.SkipWithError("pugixml could not write a table file");
                return;
            }
        }
    }
}

// libzip alone: the files of the saved document's folder packed onto an existing archive.
void BM_FloorPack(benchmark::State &state)
{
    const QString target = scene->scratch(QStringLiteral("packed.zip"));
    for (auto _ : state) {
        if (!rawPack(target, scene->packedFiles)) {
            state.SkipWithError("libzip could not pack the folder");
            break;
        }
    }
}

// Prints the usual table and keeps the median real and CPU time per iteration of every benchmark, in
// seconds.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Times &times = m_times[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration) {
                times.real.push_back(run.GetAdjustedRealTime() / unit);
                times.cpu.push_back(run.GetAdjustedCPUTime() / unit);
            } else if (run.aggregate_name == "median") {
                times.medianReal = run.GetAdjustedRealTime() / unit;
                times.medianCpu = run.GetAdjustedCPUTime() / unit;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median seconds per iteration, or a negative number when the benchmark did not run.
    double seconds(const std::string &name, bool cpu = false) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            return -1;
        // With repetitions the library's own median is there (and alone with aggregates only).
        const double median = cpu ? it->second.medianCpu : it->second.medianReal;
        if (median >= 0)
            return median;
        std::vector<double> times = cpu ? it->second.cpu : it->second.real;
        if (times.empty())
            return -1;
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

private:
    struct Times
    {
        std::vector<double> real;
        std::vector<double> cpu;
        double medianReal = -1;
        double medianCpu = -1;
    };
    std::map<std::string, Times> m_times;
};

void printSummary(const RatioReporter &reporter)
{
    std::printf("\ndocument: %d header row, %d days, %d items, %d interfaces; %lld files packed, "
                "archive %.1f KB, table files %.1f KB\n",
                scene->rowCounts[0], scene->rowCounts[1], scene->rowCounts[2], scene->rowCounts[3],
                static_cast<long long>(scene->packedFiles.size()), double(scene->archiveBytes) / 1024.0,
                double(scene->tableBytes) / 1024.0);

    // Real time is what the user waits for; CPU time leaves out waiting for the disk.
    for (const bool cpu : {false, true}) {
        const double open = reporter.seconds("BM_Open", cpu);
        const double save = reporter.seconds("BM_Save", cpu);
        const double unpack = reporter.seconds("BM_FloorUnpack", cpu);
        const double parse = reporter.seconds("BM_FloorParse", cpu);
        const double xmlWrite = reporter.seconds("BM_FloorXmlWrite", cpu);
        const double pack = reporter.seconds("BM_FloorPack", cpu);
        const char *kind = cpu ? "cpu" : "real";
        std::printf("%s time, median per run:\n", cpu ? "CPU" : "Real");
        if (open > 0 && unpack > 0 && parse > 0) {
            const double floor = unpack + parse;
            std::printf("  open: %8.2f ms   floor %8.2f ms (libzip unpack %.2f + pugixml parse %.2f)\n",
                        open * 1e3, floor * 1e3, unpack * 1e3, parse * 1e3);
            std::printf("  open/floor ratio (%s): %.2f\n", kind, open / floor);
        }
        if (save > 0 && pack > 0 && xmlWrite > 0) {
            const double floor = xmlWrite + pack;
            std::printf("  save: %8.2f ms   floor %8.2f ms (pugixml write %.2f + libzip pack %.2f)\n",
                        save * 1e3, floor * 1e3, xmlWrite * 1e3, pack * 1e3);
            std::printf("  save/floor ratio (%s): %.2f   save/pack-only ratio: %.2f\n", kind, save / floor,
                        save / pack);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The process is set up as the program's own start-up sets it up.
    orv::keepFreedHeap();
    benchmark::Initialize(&argc, argv);
    // uo_bjd posts calls through the event loop; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

    for (const auto &[name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>> {
             {"BM_Open", BM_Open},
             {"BM_FloorUnpack", BM_FloorUnpack},
             {"BM_FloorParse", BM_FloorParse},
             {"BM_Save", BM_Save},
             {"BM_FloorXmlWrite", BM_FloorXmlWrite},
             {"BM_FloorPack", BM_FloorPack},
         })
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    scene = nullptr;
    resetGlobals();
    return 0;
}
