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

#include <cstdlib>
#include <memory>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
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
    const QByteArray archive = fuzzing::storedArchive(files);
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
