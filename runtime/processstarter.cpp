/*
 * Starts detached programs through one replaceable, process-wide backend. Both forms of start()
 * end in the same check for an empty program, then go to the installed backend or, without one, to
 * QProcess. A recorder installs itself as the backend and hands the earlier one back when
 * destroyed, so nested recorders must end in reverse order.
 */
#include "processstarter.h"

#include <QProcess>

namespace orv {

namespace {

ProcessStartResult startReally(const ProcessStartRequest &request)
{
    ProcessStartResult result;
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        process.setWorkingDirectory(request.workingDirectory);
    // A detached program lives on its own: holding our standard channels would keep whoever reads
    // our output (a launcher, a terminal, a pipe) waiting for it after we have ended.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    result.started = process.startDetached(&result.pid);
    if (!result.started) {
        // QProcess reports -1 as the pid of a failed start, whereas a result promises 0.
        result.pid = 0;
        result.errorString = process.errorString();
    }
    return result;
}

ProcessStarter::Backend &currentBackend()
{
    static ProcessStarter::Backend backend;
    return backend;
}

} // namespace

ProcessStartResult ProcessStarter::start(const QString &program, const QStringList &arguments,
                                         const QString &workingDirectory)
{
    return start(ProcessStartRequest {program, arguments, workingDirectory});
}

ProcessStartResult ProcessStarter::start(const ProcessStartRequest &request)
{
    if (request.program.isEmpty())
        return {false, 0, QStringLiteral("No program to start")};
    const Backend &backend = currentBackend();
    // An empty std::function tests false, so the real start needs no registration.
    return backend ? backend(request) : startReally(request);
}

ProcessStarter::Backend ProcessStarter::setBackend(Backend backend)
{
    return std::exchange(currentBackend(), std::move(backend));
}

ProcessStarterRecorder::ProcessStarterRecorder()
{
    // The backend captures this and reads m_started at each call, so setStarted() changes the
    // answers to later requests only.
    m_previous = ProcessStarter::setBackend([this](const ProcessStartRequest &request) {
        m_requests.append(request);
        ProcessStartResult result;
        result.started = m_started;
        if (!m_started)
            result.errorString = QStringLiteral("Start refused by the recorder");
        return result;
    });
}

ProcessStarterRecorder::~ProcessStarterRecorder()
{
    // Takes the backend holding this out of use before the members it writes to are destroyed.
    ProcessStarter::setBackend(std::move(m_previous));
}

} // namespace orv
