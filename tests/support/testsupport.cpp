/*
 * Gives tests scratch folders, simulated save failures and plain file helpers. The constructors
 * change state of the whole process (an environment variable or the simulated failure) and the
 * destructors undo it. Objects of one class that overlap must therefore end in reverse order of
 * their creation, and child processes started with the inherited environment see the scratch
 * paths.
 */
#include "testsupport.h"

#include "runtime/atomicsave.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

// Rebuilds each entry under `to` by its path relative to `from`: dq/202010.xml below the source
// lands at dq/202010.xml below the target. The first failure ends the copy and leaves what was
// already written.
bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(from).relativeFilePath(it.filePath());
        const QString target = QDir(to).filePath(rel);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            // Plain read and write: QFile::copy syncs every file, which adds up over the picture folder.
            QFile in(it.filePath());
            QFile out(target);
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const QByteArray bytes = in.readAll();
            if (out.write(bytes) != bytes.size())
                return false;
            // A newly created file has default permissions, so the source's are carried over, such
            // as an executable bit.
            out.setPermissions(in.permissions());
        }
    }
    return true;
}

} // namespace

ScratchAppRoot::ScratchAppRoot() : m_previous(qgetenv("ORVANTA_APP_ROOT"))
{
    copyTree(QStringLiteral(ORVANTA_SOURCE_DIR "/data"), QDir(m_dir.path()).filePath("data"));
    qputenv("ORVANTA_APP_ROOT", m_dir.path().toLocal8Bit());
}

ScratchAppRoot::~ScratchAppRoot()
{
    // qgetenv gives an empty array for an unset variable and for an empty one, so both end up
    // unset here.
    if (m_previous.isEmpty())
        qunsetenv("ORVANTA_APP_ROOT");
    else
        qputenv("ORVANTA_APP_ROOT", m_previous);
}

SimulatedWriteFailure::SimulatedWriteFailure(const QString &folder, int code)
{
    orv::simulateWriteFailure(folder, code);
}

SimulatedWriteFailure::~SimulatedWriteFailure()
{
    // No earlier folder or code is remembered, so ending an inner object does not bring back an
    // outer one's failure.
    orv::simulateWriteFailure({}, 0);
}

ScratchRuntimeDir::ScratchRuntimeDir() : m_previous(qgetenv("ORVANTA_RUNTIME_DIR"))
{
    qputenv("ORVANTA_RUNTIME_DIR", m_dir.path().toLocal8Bit());
}

ScratchRuntimeDir::~ScratchRuntimeDir()
{
    if (m_previous.isEmpty())
        qunsetenv("ORVANTA_RUNTIME_DIR");
    else
        qputenv("ORVANTA_RUNTIME_DIR", m_previous);
}

QString fixturePath(const QString &name)
{
    return QDir(QStringLiteral(ORVANTA_FIXTURES_DIR)).filePath(name);
}

QByteArray readAll(const QString &path)
{
    // An empty file gives the same result as an unreadable one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

} // namespace testsupport
