/*
 * Names, finds, judges, keeps and deletes the hidden archives that stopped saves leave beside a
 * document. interruptedSaves() sorts them into complete and partial by name alone;
 * newerInterruptedSave() then tests the complete ones by time and by a trial unpacking, and
 * keepInterruptedSave() can rename the one it picks. Since removeInterruptedSaves() deletes
 * whatever still lies at the listed paths, an archive worth keeping must be renamed before that
 * call.
 */
#include "interruptedsave.h"

#include "documentfile.h"
#include "runtime/ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace orv::docfile {

namespace {

// Both the name builder and the search pattern use this ending; changing it would leave archives
// already written under the old one unfound.
const QString kSavingSuffix = QStringLiteral(".saving");

bool unpacksAsDocument(const QString &archive)
{
    // The trial unpacks into a scratch folder that is deleted with `out` on every return.
    QTemporaryDir out;
    if (!out.isValid())
        return false;
    const ZipArchive::ExtractResult result = ZipArchive::extractAll(archive, out.path(), {}, isDocumentEntry);
    if (!result.ok)
        return false;
    for (const QString &name : requiredNames()) {
        if (!result.extracted.contains(name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

QString temporaryArchivePath(const QString &document)
{
    const QFileInfo info(document);
    QString path;
    do {
        // The number is padded with zeros to eight digits (0xbeef gives "0000beef"), because
        // interruptedSaves() matches exactly eight.
        path = info.dir().filePath(QStringLiteral(".%1.%2%3")
                                       .arg(info.fileName())
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))
                                       .arg(kSavingSuffix));
    } while (QFileInfo::exists(path));
    return path;
}

InterruptedSaves interruptedSaves(const QString &document)
{
    InterruptedSaves saves;
    const QFileInfo info(document);
    // The document's own name is matched literally: it may hold any character a pattern gives meaning to.
    const QRegularExpression name(
        QStringLiteral("^\\.%1\\.[0-9a-f]{8}%2(\\..+)?$")
            .arg(QRegularExpression::escape(info.fileName()), QRegularExpression::escape(kSavingSuffix)));
    const QDir dir = info.dir();
    const QFileInfoList entries
        = dir.entryInfoList({QStringLiteral(".*") + kSavingSuffix + QStringLiteral("*")},
                            QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The wildcard above only narrows the listing; this match decides. For "a.x",
        // ".a.x.0000beef.saving" has no tail and is complete, while ".a.x.0000beef.saving.tmp"
        // captures ".tmp" and is partial.
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        (match.capturedLength(1) > 0 ? saves.partial : saves.complete).append(entry.filePath());
    }
    return saves;
}

QString newerInterruptedSave(const InterruptedSaves &saves, const QString &document)
{
    const QFileInfo current(document);
    QString newest;
    QDateTime newestTime;
    for (const QString &path : saves.complete) {
        const QDateTime time = QFileInfo(path).lastModified();
        // An archive as old as the document counts as not newer.
        if (current.exists() && time <= current.lastModified())
            continue;
        if (!newest.isEmpty() && time <= newestTime)
            continue;
        // Unpacking costs the most, so it comes last. An archive that fails leaves newestTime
        // alone, and an older sound one can still win.
        if (!unpacksAsDocument(path))
            continue;
        newest = path;
        newestTime = time;
    }
    return newest;
}

QString keepInterruptedSave(const QString &newer, const QString &document)
{
    const QFileInfo info(document);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size());
    for (int number = 1; number < 1000; ++number) {
        const QString mark = number == 1 ? QStringLiteral("（中断保存的较新版本）")
                                         : QStringLiteral("（中断保存的较新版本 %1）").arg(number);
        const QString kept = info.dir().filePath(base + mark + suffix);
        // exists() follows links and is false for a dangling one, hence the separate link test.
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        // Never over a file made meanwhile: QFile::rename does not replace one.
        if (!QFile::rename(newer, kept))
            return {};
        return kept;
    }
    return {};
}

bool removeInterruptedSaves(const InterruptedSaves &saves)
{
    bool ok = true;
    for (const QString &path : saves.complete + saves.partial) {
        // A file that is already gone counts as removed, and one failure does not stop the rest.
        if (!QFile::remove(path) && QFileInfo::exists(path))
            ok = false;
    }
    return ok;
}

} // namespace orv::docfile
