#include "exclusiveopen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

bool isLockedOpen(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return true;

    bool locked = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        locked = true;

    if (!locked) {
        // Asking for a write lock finds any lock held through another open of the file, read locks
        // included; the open file description lock also sees locks held by this process.
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0;
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            locked = true;
    }
    ::close(fd);
    return locked;
}

// LibreOffice marks a document it has open with a lock file beside it instead of a lock on the document.
QString officeLockFile(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#');
}

bool entryExists(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The lock file names who opened the document (name, user, host, time, profile) but no process, so a
// lock that a crash left behind cannot be told from a live one, not even on this host: whatever it
// holds, it counts. LibreOffice itself offers to take over a stale one when the document is next opened
// there, and removes it when the document is closed.
bool markedOpenByOffice(const QString &path)
{
    if (entryExists(officeLockFile(path)))
        return true;
    // The office program may have opened the file a symlink leads to, under that file's own name.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical != QFileInfo(path).absoluteFilePath()
        && entryExists(officeLockFile(canonical));
}

} // namespace

bool canOpenExclusively(const QString &path)
{
    return !isLockedOpen(path) && !markedOpenByOffice(path);
}

} // namespace orv
