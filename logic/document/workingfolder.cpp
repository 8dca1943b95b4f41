#include "workingfolder.h"

#include "app/orvanta.h"
#include "documentfile.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "workingfoldercheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace orv {

namespace {

const QString kProgramFolder = QStringLiteral("Orvanta");
const QString kTempFolder = QStringLiteral("Temp");
const QString kNamePrefix = QStringLiteral("orv");
// Subfolders that hold unpacked referenced documents; they go with the working folder.
const QString kReferenceFolderSuffix = QStringLiteral(".orvc");

const QString kProgramFolderFailed = QStringLiteral("创建程序目录出错！");
const QString kTempFolderFailed = QStringLiteral("创建缓存目录出错！");
const QString kWorkingFolderFailed = QStringLiteral("创建文件缓存目录出错！");

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

// "yymmdd"
QString shortDate(const QDate &date)
{
    return twoDigits(date.year()) + twoDigits(date.month()) + twoDigits(date.day());
}

// "hhmmss", hours 00 to 23
QString timeOfDay(const QTime &time)
{
    return twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second());
}

bool ensureFolder(const QString &path)
{
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

// Removes the entry itself: a file or a symbolic link (never what it points to).
bool removeEntry(const QFileInfo &entry)
{
    return QFile::remove(entry.absoluteFilePath());
}

const QDir::Filters kEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

void clearReferenceFolder(const QString &path)
{
    const QFileInfoList entries = QDir(path).entryInfoList(kEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            (void)removeEntry(entry);
    }
    (void)QDir().rmdir(path);
}

} // namespace

int WorkingFolder::create(const Clock &clock)
{
    const auto now = [&clock] { return clock ? clock() : QDateTime::currentDateTime(); };
    GlobalState &g = globals();

    if (g.as_mydocuments.trimmed().isEmpty()) {
        MessageService::error(kProgramFolderFailed);
        return -1;
    }
    const QString program = QDir(g.as_mydocuments).filePath(kProgramFolder);
    if (!ensureFolder(program)) {
        MessageService::error(kProgramFolderFailed);
        return -1;
    }
    const QString temp = QDir(program).filePath(kTempFolder);
    if (!ensureFolder(temp)) {
        MessageService::error(kTempFolderFailed);
        return -1;
    }

    // Date and time are read one after the other, as two clock readings.
    const QString date = shortDate(now().date());
    const QString base = QDir(temp).filePath(kNamePrefix + date + timeOfDay(now().time()));
    // The name of the second, then that name with the seconds again; instances started together (a file
    // manager opens a selection of documents at once) take the next free two digits after it. Making the
    // folder is what takes a name, so two instances never share one.
    QStringList names {base, base + twoDigits(now().time().second())};
    for (int suffix = 0; suffix < 100; ++suffix)
        names.append(base + twoDigits(suffix));
    QString path;
    for (const QString &name : std::as_const(names)) {
        if (QDir().mkdir(name)) {
            path = name;
            break;
        }
        // Anything but a name taken meanwhile is a folder that cannot be made at all.
        if (!QFileInfo::exists(name))
            break;
    }
    if (path.isEmpty()) {
        MessageService::error(kWorkingFolderFailed);
        return -1;
    }

    const QString profile = QDir(path).filePath(docfile::kConfigFile);
    if (!IniFile::writeString(profile, docfile::kConfigSection, docfile::kVersionKey, kDataVersion)) {
        QFile::remove(profile);
        (void)QDir().rmdir(path);
        MessageService::error(kWorkingFolderFailed);
        return -1;
    }
    g.as_tempname = path;
    g.as_orvprofile = profile;
    return 0;
}

bool WorkingFolder::remove(const QString &path)
{
    if (!isValidWorkingFolder(path))
        return false;
    const QString folder = QFileInfo(path).canonicalFilePath();
    const QFileInfoList entries = QDir(folder).entryInfoList(kEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            (void)removeEntry(entry);
        else if (entry.fileName().endsWith(kReferenceFolderSuffix))
            clearReferenceFolder(entry.absoluteFilePath());
    }
    (void)QDir().rmdir(folder);
    return !QFileInfo::exists(folder);
}

} // namespace orv
