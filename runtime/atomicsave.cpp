#include "atomicsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orv {

namespace {

bool fail(WriteError *error, int code, const QString &reason)
{
    if (error)
        *error = {code, reason};
    return false;
}

bool failWith(WriteError *error, int code)
{
    return fail(error, code, systemErrorText(code));
}

// The simulated disk of simulateWriteFailure(); the working copy saves from a thread of its own.
struct SimulatedFailure
{
    QMutex lock;
    QString folder;
    int code = 0;
};

SimulatedFailure &simulated()
{
    static SimulatedFailure failure;
    return failure;
}

int simulatedCode(const QString &folder)
{
    SimulatedFailure &failure = simulated();
    const QMutexLocker locker(&failure.lock);
    if (failure.code == 0)
        return 0;
    const QString clean = QDir::cleanPath(folder);
    return clean == failure.folder || clean.startsWith(failure.folder + u'/') ? failure.code : 0;
}

bool failsAtWrite(int code)
{
    return code == ENOSPC || code == EDQUOT || code == EFBIG || code == EIO;
}

// The temporary file as the writer sees it: writes go straight to its descriptor, and the system's error
// number of one that fails is kept.
class TemporaryFile : public QIODevice
{
public:
    TemporaryFile(int fd, int simulatedCode) : m_fd(fd), m_simulated(simulatedCode)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    int code() const { return m_code; }

    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        struct stat st = {};
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : pos();
    }
    bool seek(qint64 at) override
    {
        if (::lseek(m_fd, off_t(at), SEEK_SET) < 0) {
            keep(errno);
            return false;
        }
        return QIODevice::seek(at);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_simulated != 0 && length > 0) {
            keep(m_simulated);
            return -1;
        }
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::write(m_fd, data + done, size_t(length - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                keep(errno);
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    void keep(int code)
    {
        if (m_code == 0)
            m_code = code;
        setErrorString(systemErrorText(code));
    }

    int m_fd;
    int m_simulated;
    int m_code = 0;
};

// The file a save replaces: the end of a chain of symlinks at `path`, or `path` itself.
QString finalTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Creates a new file beside `target` under its name followed by "." and six random characters (the form
// the archive library gives its own temporary files). -1, with the system's error number in *code, when
// it cannot.
int createTemporary(const QString &target, mode_t mode, QByteArray *name, int *code)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray base = QFile::encodeName(target) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = base;
        for (int i = 0; i < 6; ++i)
            name->append(kDigits[QRandomGenerator::global()->bounded(int(sizeof kDigits) - 1)]);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        *code = fd < 0 ? errno : 0;
        if (fd >= 0 || *code != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, WriteError *error)
{
    return writeFileAtomically(
        path, [&bytes](QIODevice &out, QString *) { return out.write(bytes) == bytes.size(); }, error);
}

bool writeFileAtomically(const QString &path, const AtomicWriter &write, WriteError *error)
{
    const QString target = finalTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing = {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;
    // The rename would fail on a folder only after all was written.
    if (exists && S_ISDIR(existing.st_mode))
        return failWith(error, EISDIR);
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return failWith(error, errno);

    const int simulatedFailure = simulatedCode(QFileInfo(target).absolutePath());
    if (simulatedFailure != 0 && !failsAtWrite(simulatedFailure))
        return failWith(error, simulatedFailure);
    // A new file gets what the process's umask leaves of 0666; an existing one's permissions are given
    // once the temporary file is there, which until then only the owner can open.
    QByteArray temporary;
    int code = 0;
    int fd = createTemporary(target, exists ? 0600 : 0666, &temporary, &code);
    if (fd < 0)
        return failWith(error, code);
    auto discard = qScopeGuard([&] {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
    });
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return failWith(error, errno);

    {
        TemporaryFile file(fd, failsAtWrite(simulatedFailure) ? simulatedFailure : 0);
        QString reason;
        const bool written = write(file, &reason);
        if (!written || file.code() != 0) {
            if (reason.isEmpty())
                reason = file.code() != 0 ? file.errorString() : QStringLiteral("Writing was given up");
            return fail(error, file.code(), reason);
        }
    }
    // On the disk before the rename, so that a crash cannot leave an empty or partial file at the target.
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        return failWith(error, errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return failWith(error, errno);
    if (::rename(temporary.constData(), targetName.constData()) != 0)
        return failWith(error, errno);
    discard.dismiss();
    return true;
}

void simulateWriteFailure(const QString &folder, int code)
{
    SimulatedFailure &failure = simulated();
    const QMutexLocker locker(&failure.lock);
    failure.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    failure.code = code;
}

} // namespace orv
