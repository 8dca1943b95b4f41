#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

// What the program asks to start: a program file and its arguments, each argument passed to the
// program as it is (no shell ever reads them), and an optional working folder.
struct ProcessStartRequest
{
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the started program inherits this process's current folder
};

struct ProcessStartResult
{
    bool started = false;
    qint64 pid = 0; // process id of the started program; 0 when not started or not known
    QString errorString;

    explicit operator bool() const { return started; }
};

// Starts other programs detached from this process: they keep running after it ends.
// The default backend is QProcess::startDetached; tests replace it with ProcessStarterRecorder.
class ProcessStarter
{
public:
    using Backend = std::function<ProcessStartResult(const ProcessStartRequest &)>;

    // Starts `program` with `arguments`. Fails without calling the backend when `program` is empty.
    [[nodiscard]] static ProcessStartResult start(const QString &program, const QStringList &arguments = {},
                                                  const QString &workingDirectory = {});
    [[nodiscard]] static ProcessStartResult start(const ProcessStartRequest &request);

    // Replaces the backend; returns the previous one. An empty backend restores the real one.
    static Backend setBackend(Backend backend);
};

// Installs a recording backend for its lifetime: every request is recorded and answered with the
// result set by setStarted() (started by default, pid 0). Nothing is really started.
class ProcessStarterRecorder
{
public:
    ProcessStarterRecorder();
    ~ProcessStarterRecorder();
    ProcessStarterRecorder(const ProcessStarterRecorder &) = delete;
    ProcessStarterRecorder &operator=(const ProcessStarterRecorder &) = delete;

    void setStarted(bool started) { m_started = started; }
    const QList<ProcessStartRequest> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    QList<ProcessStartRequest> m_requests;
    bool m_started = true;
    ProcessStarter::Backend m_previous;
};

} // namespace orv
