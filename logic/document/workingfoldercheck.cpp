/*
 * Decides by canonical paths whether a folder is a working folder, or whether a file would lie
 * among them. isValidWorkingFolder() adds the ini test to isWorkingFolderPath(), while
 * isAmongWorkingFolders() accepts any depth. All three answer false when the root is unset or does
 * not exist.
 */
#include "workingfoldercheck.h"

#include "app/orvanta.h"
#include "documentfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orv {

QString workingFoldersRoot()
{
    const QString documents = globals().as_mydocuments;
    if (documents.trimmed().isEmpty())
        return {};
    return QDir(documents).filePath(QStringLiteral("Orvanta/Temp"));
}

namespace {

// workingFoldersRoot() with links resolved; empty when it is not set or does not exist.
QString canonicalWorkingFoldersRoot()
{
    const QString root = workingFoldersRoot();
    return root.isEmpty() ? QString() : QFileInfo(root).canonicalFilePath();
}

} // namespace

bool isWorkingFolderPath(const QString &path)
{
    // Twelve digits are the date and time WorkingFolder::create() uses; fourteen include the two
    // it appends when that name is taken.
    static const QRegularExpression kName(QStringLiteral("^orv(?:[0-9]{12}|[0-9]{14})$"));

    if (path.trimmed().isEmpty())
        return false;
    QString cleaned = QDir::cleanPath(path);
    // The size test keeps a lone "/" from being chopped to nothing.
    while (cleaned.size() > 1 && cleaned.endsWith(u'/'))
        cleaned.chop(1);
    const QFileInfo info(cleaned);
    if (info.isSymLink() || !info.isDir())
        return false;

    const QString root = canonicalWorkingFoldersRoot();
    const QString canonical = info.canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty())
        return false;
    const QFileInfo canonicalInfo(canonical);
    // Comparing the parent for equality refuses a folder nested inside a working folder, even if
    // its own name fits.
    return canonicalInfo.absolutePath() == root && kName.match(canonicalInfo.fileName()).hasMatch();
}

bool isValidWorkingFolder(const QString &path)
{
    if (!isWorkingFolderPath(path))
        return false;
    const QFileInfo ini(docfile::findFile(path, docfile::kConfigFile));
    // isFile() follows links, so a linked ini needs its own test to be refused.
    return ini.isFile() && !ini.isSymLink();
}

bool isAmongWorkingFolders(const QString &path)
{
    const QString root = canonicalWorkingFoldersRoot();
    // The file need not exist yet; its folder must, or nothing can be written there anyway.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty())
        return false;
    // The added slash keeps a sibling such as "Temp2" from passing as a folder below "Temp".
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace orv
