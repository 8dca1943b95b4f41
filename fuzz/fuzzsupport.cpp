/*
 * Builds the shared surroundings of the fuzz targets once per process and packs or unpacks zip
 * archives in memory. initialise() has to run first: beginInput() and the folder functions
 * dereference members of one static Scratch object that only it fills. The archive functions need
 * no such setup; wordPackage() feeds a story and two constant parts through storedArchive(). A
 * failure in either direction yields an empty result, never part of one.
 */
#include "fuzzsupport.h"

#include "app/orvanta.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/processstarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

#include <zip.h>

namespace {

const char kContentTypes[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
      "Types>";
const char kRels[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";

} // namespace

namespace fuzzing {

namespace {

// Owns what lasts for the whole process; one instance, reached through scratch().
struct Scratch
{
    // Null until initialise() has started, so it doubles as the mark that the setup ran.
    QGuiApplication *app = nullptr;
    std::unique_ptr<QTemporaryDir> program;
    std::unique_ptr<QTemporaryDir> documents;
    std::unique_ptr<orv::MessageRecorder> messages;
    // Nothing an input leads to may open a file or an address, start a program or wait for a dialog.
    std::unique_ptr<orv::OpenerRecorder> opener;
    std::unique_ptr<orv::ProcessStarterRecorder> starter;
    std::unique_ptr<orv::FileDialogRecorder> dialogs;
};

// The instance is built on first use and destroyed at exit, when its QTemporaryDir members remove
// their folders with all that inputs left there.
Scratch &scratch()
{
    static Scratch s;
    return s;
}

// A scratch folder in memory where the system has one (/dev/shm), so that what an input writes never
// waits for a disk; the temporary folder otherwise.
std::unique_ptr<QTemporaryDir> scratchFolder()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable()) {
        auto folder = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/orvanta-fuzz-XXXXXX"));
        // Creation can fail although the folder looked writable, for example when it is full; the
        // ordinary temporary folder is then used.
        if (folder->isValid())
            return folder;
    }
    return std::make_unique<QTemporaryDir>();
}

} // namespace

void initialise()
{
    Scratch &s = scratch();
    if (s.app)
        return;
    // Qt reads the platform name while the application object is constructed, so this has to come
    // before it; otherwise a machine without a display could not run the targets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static rather than locals of this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives to the end of the process on purpose: destroyed by the exit handlers, it would outlive
    // globals of Qt's own that it still uses.
    s.app = new QGuiApplication(argc, argv);
    s.program = scratchFolder();
    s.documents = scratchFolder();
    // The error report and every other program file go to the scratch program folder.
    qputenv("ORVANTA_APP_ROOT", s.program->path().toLocal8Bit());
    s.messages = std::make_unique<orv::MessageRecorder>();
    s.opener = std::make_unique<orv::OpenerRecorder>();
    s.starter = std::make_unique<orv::ProcessStarterRecorder>();
    s.dialogs = std::make_unique<orv::FileDialogRecorder>();
    orv::resetGlobals();
    orv::GlobalState &g = orv::globals();
    g.as_appname = QStringLiteral("Orvanta澜帆计调");
    g.as_apppath = s.program->path();
    g.as_mydocuments = s.documents->path();
    g.as_currentpath = s.documents->path();
}

// Needs initialise() before it, since the recorders are null until then. Emptying them keeps the
// records from growing over a long run.
void beginInput()
{
    Scratch &s = scratch();
    s.messages->clear();
    s.opener->clear();
    s.starter->clear();
}

QString programFolder()
{
    return scratch().program->path();
}

QString documentsFolder()
{
    return scratch().documents->path();
}

QString scratchFile(const QString &name)
{
    return QDir(documentsFolder()).filePath(name);
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    // Kept by the callers only for the call; a raw view would let Qt read past the input.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The content buffers are handed to libzip without a copy and are read only in zip_close(), so
// `files` has to stay unchanged until then; the const reference held by the caller sees to that.
QByteArray storedArchive(const QList<QPair<QByteArray, QByteArray>> &files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    // A failed open does not take over the source, so it is freed here; freeing null is allowed
    // when the source itself could not be made.
    if (!archive) {
        zip_source_free(memory);
        return {};
    }
    // The archive's source outlives zip_close(), which writes the archive into it.
    zip_source_keep(memory);
    bool added = true;
    for (const auto &[name, content] : files) {
        zip_source_t *source
            = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index
            = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : zip_int64_t(-1);
        // zip_file_add() takes ownership only on success, so a source it refused is still ours to
        // free.
        if (index < 0) {
            zip_source_free(source);
            added = false;
            break;
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            added = false;
            break;
        }
    }
    QByteArray packedBytes;
    // A successful zip_close() frees the archive handle; after a failed one, or when a file was
    // not added, the handle still exists and zip_discard() has to release it.
    if (added && zip_close(archive) == 0) {
        zip_stat_t st;
        if (zip_source_stat(memory, &st) == 0 && zip_source_open(memory) == 0) {
            packedBytes.resize(qsizetype(st.size));
            // A short read or an error (-1) differs from the expected size and empties the result,
            // so no half-written archive is returned.
            if (zip_source_read(memory, packedBytes.data(), st.size) != zip_int64_t(st.size))
                packedBytes.clear();
            zip_source_close(memory);
        }
    } else {
        zip_discard(archive);
    }
    // Gives back the reference taken by zip_source_keep() above; the archive has already dropped
    // its own.
    zip_source_free(memory);
    return packedBytes;
}

// The source reads straight from `archive` without a copy, so the array has to outlive the zip
// handle, which is discarded before the return.
QList<QPair<QByteArray, QByteArray>> archiveFiles(const QByteArray &archive)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory
        = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t *zip = memory ? zip_open_from_source(memory, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(memory);
        return {};
    }
    QList<QPair<QByteArray, QByteArray>> files;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_file_t *file = zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0
            ? zip_fopen_index(zip, zip_uint64_t(i), 0)
            : nullptr;
        // One unreadable entry empties the whole list: if the third of five fails, the two already
        // read are dropped as well.
        if (!file) {
            files.clear();
            break;
        }
        QByteArray content(qsizetype(st.size), Qt::Uninitialized);
        const bool read = zip_fread(file, content.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(file);
        if (!read) {
            files.clear();
            break;
        }
        // The name belongs to the zip handle, so it is copied into a byte array before the handle
        // is discarded.
        files.append({QByteArray(st.name), content});
    }
    // The archive frees its source.
    zip_discard(zip);
    return files;
}

QByteArray wordPackage(const QByteArray &story)
{
    return storedArchive({{"[Content_Types].xml", QByteArray(kContentTypes)},
                          {"_rels/.rels", QByteArray(kRels)},
                          {"word/document.xml", story}});
}

} // namespace fuzzing
