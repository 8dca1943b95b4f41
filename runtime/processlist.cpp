#include "processlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace orv {

std::optional<QList<ProcessInfo>> ProcessList::snapshot()
{
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return std::nullopt;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return std::nullopt;
    QList<ProcessInfo> result;
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        // Processes of other users (or that ended meanwhile) cannot be read; they are skipped.
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (exe.isEmpty())
            continue;
        // A process's folder belongs to the user it runs under.
        struct stat info = {};
        if (::stat(QFile::encodeName(proc.filePath(entry)).constData(), &info) != 0)
            continue;
        result.append({pid, exe, info.st_uid});
    }
    return result;
}

qint64 ProcessList::currentPid()
{
    return static_cast<qint64>(::getpid());
}

QString ProcessList::currentExecutable()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QCoreApplication::applicationFilePath() : exe;
}

} // namespace orv
