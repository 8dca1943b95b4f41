#include "officeconverter.h"

#include "runtime/postqueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

#include <utility>

namespace orv {

namespace {

QString &programOverride()
{
    static QString path;
    return path;
}

// The filter names LibreOffice writes each format with.
QString filterOf(const QString &format)
{
    if (format == u"doc")
        return QStringLiteral("doc:MS Word 97");
    if (format == u"docx")
        return QStringLiteral("docx:MS Word 2007 XML");
    return {};
}

// Waits up to `timeoutMs` for the process to end; true when it ended. A conversion takes seconds: on
// the program's main thread the wait keeps delivering paints and timers, so that the windows stay drawn
// and a busy bar moves, but it takes no user input (the caller reads the document it works on) and runs
// no call posted before it (the caller has not finished).
bool waitForEnd(QProcess &process, int timeoutMs)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return process.waitForFinished(timeoutMs);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    const PostQueue::NestedLoopGuard hold;
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.state() == QProcess::NotRunning;
}

} // namespace

QString OfficeConverter::program()
{
    if (!programOverride().isEmpty())
        return QFileInfo(programOverride()).isExecutable() ? programOverride() : QString();
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString OfficeConverter::setProgram(const QString &path)
{
    return std::exchange(programOverride(), path);
}

QString OfficeConverter::convert(const QString &input, const QString &format, const QString &folder,
                                 QString *error, int timeoutMs)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString office = program();
    if (office.isEmpty())
        return fail(QStringLiteral("LibreOffice is not installed"));
    const QString filter = filterOf(format);
    if (filter.isEmpty())
        return fail(QStringLiteral("unknown format %1").arg(format));
    QTemporaryDir profile;
    if (!profile.isValid())
        return fail(profile.errorString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), profile.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    // A group of its own, so that a time-out can end every process LibreOffice started.
    process.setChildProcessModifier([] { ::setsid(); });
    // An absolute input path: a name from a document can never read as an option.
    const QString source = QFileInfo(input).absoluteFilePath();
    process.start(office,
                  {QStringLiteral("-env:UserInstallation=")
                       + QUrl::fromLocalFile(profile.filePath(QStringLiteral("profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), folder, source});
    if (!process.waitForStarted())
        return fail(process.errorString());
    if (!waitForEnd(process, timeoutMs)) {
        // LibreOffice runs as a launcher and its office process: the whole group goes.
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished();
        return fail(QStringLiteral("LibreOffice did not finish in time"));
    }
    const QString output = QDir(folder).filePath(QFileInfo(source).completeBaseName() + u'.' + format);
    if (process.exitStatus() != QProcess::NormalExit || !QFileInfo(output).isFile())
        return fail(QStringLiteral("LibreOffice could not convert the file: %1")
                        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return output;
}

} // namespace orv
