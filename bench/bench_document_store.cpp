// Opening and saving a large quotation document, beside what the libraries underneath need for the same
// files: unpacking the archive with libzip and parsing the four table files with pugixml (open), writing
// the four table files with pugixml and packing the folder with libzip (save). The figure to watch is the
// ratio printed at the end; opening and saving should stay within twice their yardstick.
//
// Like the program, the packing yardstick stores pictures, Office files and archives without deflating
// them again. The plain yardsticks do not sync anything to the disk, while a save syncs its table files
// and the archive: CPU time compares the work, real time includes that wait, which the synced yardstick
// has too.
//
// Run: <build>/bench/bin/bench_document_store [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/decimal.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"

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

using namespace benchdoc;

// The files the document store writes beside the tables.
constexpr qint64 kPictureBytes = 200 * 1024;
constexpr int kTemplates = 2;
constexpr qint64 kTemplateBytes = 100 * 1024;

const std::array<QString, 4> kTableFiles
    = {docfile::kHeaderFile, docfile::kDaysFile, docfile::kItemsFile, docfile::kInterfacesFile};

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
    // The program opens a document in a window of its own (at most in place of an untouched new
    // document), never over another one: every open starts from a fresh document control.
    void renewOpenDoc()
    {
        m_openDoc = std::make_unique<uo_bjd>();
        PostQueue::drain();
    }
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
    FileDialogRecorder m_dialogs;
    std::unique_ptr<uo_bjd> m_openDoc;
    std::unique_ptr<uo_bjd> m_saveDoc;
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
    uo_bjd builder;
    builder.ue_newfile();
    PostQueue::drain();
    fillDocument(builder);
    m_dialogs.answer(sourceFile);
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
    saveFolder = nextWorkingFolder();
    g.as_tempname = saveFolder;
    g.as_pathfile = sourceFile;
    g.as_filename = QFileInfo(sourceFile).fileName();
    g.as_bjdmc.clear();
    if (m_saveDoc->ue_openfile() != 1)
        return fail(QStringLiteral("opening the document failed: ") + m_messages.texts().join('|'));
    PostQueue::drain();
    m_dialogs.answer(savedFile);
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

    renewOpenDoc();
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
        scene->renewOpenDoc();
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

// A folder of its own for each iteration of a write yardstick: writing over the files of the iteration
// before costs more than writing new ones, and the save writes its table files anew each time.
class FreshFolders
{
public:
    explicit FreshFolders(const QString &prefix) : m_prefix(prefix) { }
    ~FreshFolders() { drop(); }
    QString next()
    {
        drop();
        m_current = scene->scratch(QStringLiteral("%1%2").arg(m_prefix).arg(++m_number));
        QDir().mkpath(m_current);
        return m_current;
    }

private:
    void drop()
    {
        if (!m_current.isEmpty())
            QDir(m_current).removeRecursively();
    }
    QString m_prefix;
    QString m_current;
    int m_number = 0;
};

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// pugixml alone: the four table files written from parsed trees, into new files; `sync` also syncs
// each to the disk, as the save does.
bool writeTables(const QString &folder, bool sync)
{
    for (size_t i = 0; i < kTableFiles.size(); ++i) {
        const QString path = QDir(folder).filePath(kTableFiles.at(i));
        if (!scene->parsedTables.at(i).save_file(QFile::encodeName(path).constData(), " "))
            return false;
        if (sync && !syncFile(path))
            return false;
    }
    return true;
}

void BM_FloorXmlWrite(benchmark::State &state)
{
    FreshFolders folders(QStringLiteral("xmlwrite"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = folders.next();
        state.ResumeTiming();
        if (!writeTables(folder, false)) {
            state.SkipWithError("pugixml could not write a table file");
            return;
        }
    }
}

// libzip alone: the files of the saved document's folder packed into a new archive.
void BM_FloorPack(benchmark::State &state)
{
    FreshFolders folders(QStringLiteral("pack"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = QDir(folders.next()).filePath(QStringLiteral("packed.zip"));
        state.ResumeTiming();
        if (!rawPack(target, scene->packedFiles)) {
            state.SkipWithError("libzip could not pack the folder");
            break;
        }
    }
}

// Both yardsticks of the save together with the waits the save has: the table files and the archive
// synced to the disk.
void BM_FloorSyncedSave(benchmark::State &state)
{
    FreshFolders folders(QStringLiteral("synced"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = folders.next();
        state.ResumeTiming();
        const QString target = QDir(folder).filePath(QStringLiteral("packed.zip"));
        if (!writeTables(folder, true) || !rawPack(target, scene->packedFiles) || !syncFile(target)) {
            state.SkipWithError("the synced yardstick failed");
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

    // Real time is what the user waits for; CPU time, of all threads together, leaves out waiting for the
    // disk.
    for (const bool cpu : {false, true}) {
        const double open = reporter.seconds("BM_Open", cpu);
        const double save = reporter.seconds("BM_Save", cpu);
        const double unpack = reporter.seconds("BM_FloorUnpack", cpu);
        const double parse = reporter.seconds("BM_FloorParse", cpu);
        const double xmlWrite = reporter.seconds("BM_FloorXmlWrite", cpu);
        const double pack = reporter.seconds("BM_FloorPack", cpu);
        const double synced = reporter.seconds("BM_FloorSyncedSave", cpu);
        const char *kind = cpu ? "cpu" : "real";
        std::printf("%s time, median per run:\n", cpu ? "CPU (all threads)" : "Real");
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
        if (save > 0 && synced > 0)
            std::printf("  save/synced floor ratio (%s): %.2f (synced floor %.2f ms)\n", kind, save / synced,
                        synced * 1e3);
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
        {"BM_Open", BM_Open},
        {"BM_FloorUnpack", BM_FloorUnpack},
        {"BM_FloorParse", BM_FloorParse},
        {"BM_Save", BM_Save},
        {"BM_FloorXmlWrite", BM_FloorXmlWrite},
        {"BM_FloorPack", BM_FloorPack},
        {"BM_FloorSyncedSave", BM_FloorSyncedSave},
    });

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    scene = nullptr;
    resetGlobals();
    return 0;
}
