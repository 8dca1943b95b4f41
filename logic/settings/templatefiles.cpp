/*
 * Finds, lists, copies and opens Word template files while keeping plain names from leaving their
 * folder. A name becomes a path through pathInFolder, which relies on isBareFileName for the text
 * and on canonical paths for links. Listing and opening share the extensions of wordExtensions, so
 * both accept the same kinds. The functions keep no state; folders and settings come from the
 * caller or globals().
 */
#include "templatefiles.h"

#include "app/orvanta.h"
#include "logic/settings/refdata.h"
#include "runtime/atomicsave.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orv::templatefiles {

QStringList wordExtensions()
{
    return {QStringLiteral("doc"), QStringLiteral("docx")};
}

bool hasWordExtension(const QString &name)
{
    // suffix() takes what follows the last dot: "plan.v2.DOCX" gives "DOCX" and matches, while a
    // file named just "docx" has no suffix and does not.
    const QString suffix = QFileInfo(name).suffix();
    return wordExtensions().contains(suffix, Qt::CaseInsensitive);
}

bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

QString pathInFolder(const QString &folder, const QString &name)
{
    // An empty folder must stop here, because QDir reads an empty path as the process's current
    // folder.
    if (folder.isEmpty() || !isBareFileName(name))
        return {};
    const QString path = QDir(folder).filePath(name);
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() catches that case;
    // its canonical path is empty and the name is refused. A name with no file behind it passes,
    // which lets an import use it as a new target.
    if (info.exists() || info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || canonicalFolder.isEmpty()
            || QFileInfo(canonical).absolutePath() != canonicalFolder)
            return {};
    }
    return path;
}

QStringList listTemplates(const QString &folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isWritable() && hasWordExtension(entry.fileName()))
            names.append(entry.fileName());
    }
    // The exact comparison settles names that differ in case only: "A.doc" comes before "a.doc".
    // Without it their order would be unspecified, as std::sort is not stable.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

bool copyOver(const QString &source, const QString &target, WriteError *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = {0, why};
        return false;
    };
    // The canonical path of a missing file is empty. Without the isEmpty() test, a missing source
    // and a missing target would compare equal and count as copied.
    const QString from = QFileInfo(source).canonicalFilePath();
    if (!from.isEmpty() && from == QFileInfo(target).canonicalFilePath())
        return true;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    return writeFileAtomically(
        target,
        [&in](QIODevice &out, QString *why) {
            constexpr qint64 kChunk = 1 << 16;
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(kChunk);
                // An empty read can mean the end or an error, so the device's error state decides.
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
                    *why = in.errorString();
                    return false;
                }
                if (out.write(chunk) != chunk.size())
                    return false;
            }
            return true;
        },
        error);
}

QString defaultTemplateSetting()
{
    const SharedTable &config = globals().ds_config;
    if (!config)
        return {};
    const int row
        = config->find([](const Record &r) { return r.text(refcol::CONFIGID) == configid::kDMoBan; });
    return row > 0 ? config->text(row, refcol::configvalues) : QString();
}

QString programTemplateFolder()
{
    const GlobalState &g = globals();
    if (!g.as_dcmcpath.isEmpty())
        return g.as_dcmcpath;
    return QDir(g.as_apppath).filePath(QStringLiteral("data/template"));
}

QString chooseTemplateFile(const QString &startFolder)
{
    return FileDialogService::chooseOpen(text::kChooseTemplate, startFolder,
                                         {text::kFilterDoc, text::kFilterDocx}, QStringLiteral("doc"));
}

int openInWord(const QString &path)
{
    if (const OpenResult opened = Opener::openFile(path, wordExtensions()); !opened) {
        // A missing opener brings its own message; other failures show the Word connection text
        // with code -1.
        MessageService::error(opened.failure == OpenResult::NoOpener ? opened.message
                                                                     : text::wordConnectFailed(-1));
        return -1;
    }
    return 1;
}

} // namespace orv::templatefiles
