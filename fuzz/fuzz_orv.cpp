// Opening a document file: extraction into a working folder, the data-version check, the four table
// files and the refresh of the loaded document. The first byte chooses the form of the input: even, the
// rest is the file as it is; odd, the rest holds the ini and the four table files (in that order,
// separated by a line "--8<--"), packed here into a document, so that the loading behind the archive is
// reached as often as the archive itself.
//
// The parsers are under test, not the disk: the document and the working folder lie in the scratch folder
// (in memory where the system has one), and nothing is synced: the document is packed here without a
// sync, and the control keeps no working copy of what it loaded.

#include "fuzzsupport.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/documentfile.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstdlib>
#include <memory>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A zip archive of the files (name, content) made in memory, as a document file holds them. The files are
// stored as they are: deflating them would cost each input more than reading it, and inflating is reached
// by the inputs that are archives themselves.
QByteArray packed(const QList<QPair<QByteArray, QByteArray>> &files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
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
    QByteArray bytes;
    if (added && zip_close(archive) == 0) {
        zip_stat_t st;
        if (zip_source_stat(memory, &st) == 0 && zip_source_open(memory) == 0) {
            bytes.resize(qsizetype(st.size));
            if (zip_source_read(memory, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
            zip_source_close(memory);
        }
    } else {
        zip_discard(archive);
    }
    zip_source_free(memory);
    return bytes;
}

// The document file for the input; false when the input cannot make one.
bool makeDocument(const QByteArray &input, const QString &path)
{
    if (input.isEmpty())
        return false;
    const QByteArray rest = input.mid(1);
    if ((input.at(0) & 1) == 0)
        return writeFile(path, rest);
    const QStringList names = orv::docfile::requiredNames();
    const QList<QByteArray> parts = rest.split('\n');
    QList<QPair<QByteArray, QByteArray>> files;
    for (const QString &name : names)
        files.append({name.toUtf8(), QByteArray()});
    qsizetype at = 0;
    for (const QByteArray &line : parts) {
        if (line == "--8<--") {
            if (++at >= files.size())
                break;
            continue;
        }
        files[at].second += line + '\n';
    }
    const QByteArray archive = packed(files);
    return !archive.isEmpty() && writeFile(path, archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    // Opening makes the working folder the current folder; the fuzzer's own paths may be relative.
    const QString current = QDir::currentPath();
    fuzzing::beginInput();
    const QString document = fuzzing::scratchFile(QStringLiteral("fuzz.orv"));
    if (!makeDocument(fuzzing::bytes(data, size), document))
        return 0;

    const QString folder
        = QDir(fuzzing::documentsFolder()).filePath(QStringLiteral("Orvanta/Temp/orv240101000000"));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        std::abort();

    orv::GlobalState &g = orv::globals();
    g.as_tempname = folder;
    g.as_pathfile = document;
    g.as_filename = QFileInfo(document).fileName();
    g.as_bjdmc.clear();
    {
        auto doc = std::make_unique<orv::uo_bjd>();
        doc->setKeepsWorkingCopy(false);
        (void)doc->ue_openfile();
        orv::PostQueue::drain();
    }
    // Whatever the file held, nothing was written beside the working folder.
    const QStringList beside
        = QDir(QFileInfo(folder).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (beside != QStringList({QStringLiteral("orv240101000000")}))
        std::abort();
    QDir::setCurrent(current);
    return 0;
}
