#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A scratch program folder: a temporary copy of the built data/ folder, with
// ORVANTA_APP_ROOT pointing at it for as long as the object lives.
class ScratchAppRoot
{
public:
    ScratchAppRoot();
    ~ScratchAppRoot();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A private instance-registry folder: ORVANTA_RUNTIME_DIR points at a temporary folder for as long as
// the object lives, so that windows of other tests and programs on the machine are never seen.
class ScratchRuntimeDir
{
public:
    ScratchRuntimeDir();
    ~ScratchRuntimeDir();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// The saves of files in `folder` meet the system error `code` (orv::simulateWriteFailure: ENOSPC for a
// full disk, EROFS for a read-only one, EACCES for a folder the user may not write, which a test run as
// root could not make otherwise) for as long as the object lives.
class SimulatedWriteFailure
{
public:
    SimulatedWriteFailure(const QString &folder, int code);
    ~SimulatedWriteFailure();
    SimulatedWriteFailure(const SimulatedWriteFailure &) = delete;
    SimulatedWriteFailure &operator=(const SimulatedWriteFailure &) = delete;
};

// Path of a file under tests/fixtures.
QString fixturePath(const QString &name);

// Whole content of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString &path);

// Writes a file in one go; returns false on failure.
bool writeAll(const QString &path, const QByteArray &data);

} // namespace testsupport
