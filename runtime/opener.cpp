#include "opener.h"

#include "messageservice.h"
#include "postqueue.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <utility>

namespace orv {

namespace {

Opener::Backend &currentBackend()
{
    static Opener::Backend backend;
    return backend;
}

// xdg-open answers with its exit status whether an application took the target (Qt's own call only
// tells that xdg-open started). It may take seconds to give up (the generic desktop tries one
// program after another), and on some desktops it runs as long as the application: nothing waits
// for it, its verdict comes whenever it ends. Without xdg-open, Qt's other launchers are tried, and
// xdg-open is named as what is missing.
OpenResult::Failure desktopOpen(const QUrl &url, const Opener::LateAnswer &later)
{
    const QString program = QStandardPaths::findExecutable(kDesktopOpener);
    if (program.isEmpty())
        return QDesktopServices::openUrl(url) ? OpenResult::None : OpenResult::NoOpener;
    // No parent: the process object outlives every window, and an opener still running when the
    // program ends is left running with the application it started.
    auto *process = new QProcess;
    process->setProgram(program);
    // A file goes as its absolute path, never as something that could read as an option.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    const auto answer = [process, later, answered](OpenResult::Failure failure) {
        if (std::exchange(*answered, true))
            return;
        process->deleteLater();
        later(failure);
    };
    QObject::connect(process, &QProcess::finished, process, [answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0 ? OpenResult::None : OpenResult::NotOpened);
    });
    // A crash also ends in finished(); only a start that failed ends here alone.
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(OpenResult::NotOpened);
    });
    process->start();
    return OpenResult::None;
}

OpenResult refuse(const QString &text)
{
    return {OpenResult::Refused, text, {}};
}

// What the user reads when the desktop did not open the target. `target` is the file path or the
// address as the user knows it.
OpenResult notOpened(OpenResult::Failure failure, const QUrl &url, const QString &target, bool isFile)
{
    if (failure == OpenResult::NoOpener)
        return {
            OpenResult::NoOpener,
            QStringLiteral("%1 is not installed; %2 not opened").arg(kDesktopOpener, url.toDisplayString()),
            missingOpenerMessage(QStringLiteral("“") + target + QStringLiteral("”"))};
    const QString message = isFile
        ? QStringLiteral("没有程序能打开“") + target + QStringLiteral("”，请为这类文件设置默认程序。")
        : QStringLiteral("没有程序能打开网址“") + target + QStringLiteral("”，请设置默认的网页浏览器。");
    return {OpenResult::NotOpened, QStringLiteral("No application could open %1").arg(url.toDisplayString()),
            message};
}

OpenResult hand(const QUrl &url, const QString &target, bool isFile, Opener::LateFailure lateFailure)
{
    // The verdict may come from inside the backend's call (a start that failed at once): posted, it
    // reaches the caller's handler only after the caller has had its answer.
    const Opener::LateAnswer later
        = [url, target, isFile, lateFailure = std::move(lateFailure)](OpenResult::Failure failure) {
              if (failure == OpenResult::None)
                  return;
              const OpenResult result = notOpened(failure, url, target, isFile);
              PostQueue::post(nullptr, [lateFailure, result] {
                  if (lateFailure) {
                      qWarning("Not opened: %s", qUtf8Printable(result.errorString));
                      lateFailure(result);
                  } else {
                      Opener::report(result);
                  }
              });
          };
    const Opener::Backend &backend = currentBackend();
    const OpenResult::Failure failure = backend ? backend(url, later) : desktopOpen(url, later);
    if (failure == OpenResult::None)
        return {OpenResult::None, {}, {}};
    return notOpened(failure == OpenResult::Refused ? OpenResult::NotOpened : failure, url, target, isFile);
}

bool extensionAllowed(const QString &suffix, const QStringList &allowedExtensions)
{
    if (suffix.isEmpty())
        return false;
    for (QString allowed : allowedExtensions) {
        if (allowed.startsWith(QLatin1Char('.')))
            allowed.remove(0, 1);
        if (!allowed.isEmpty() && suffix.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

OpenResult Opener::openFile(const QString &path, const QStringList &allowedExtensions,
                            LateFailure lateFailure)
{
    if (path.isEmpty())
        return refuse(QStringLiteral("No file to open"));
    const QFileInfo info(path);
    // A link could point anywhere, including at a program the desktop would run.
    if (info.isSymLink())
        return refuse(QStringLiteral("%1 is a symbolic link").arg(path));
    if (!info.exists())
        return refuse(QStringLiteral("%1 does not exist").arg(path));
    if (!info.isFile())
        return refuse(QStringLiteral("%1 is not a regular file").arg(path));
    if (!extensionAllowed(info.suffix(), allowedExtensions))
        return refuse(QStringLiteral("%1 is not a kind of file that may be opened").arg(path));
    return hand(QUrl::fromLocalFile(info.absoluteFilePath()), QDir::toNativeSeparators(path), true,
                std::move(lateFailure));
}

OpenResult Opener::openWebAddress(const QString &address, LateFailure lateFailure)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("No web address to open"));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return refuse(QStringLiteral("%1 is not an http or https address").arg(trimmed));
    return hand(url, trimmed, false, std::move(lateFailure));
}

void Opener::report(const OpenResult &result)
{
    if (result)
        return;
    qWarning("Not opened: %s", qUtf8Printable(result.errorString));
    if (!result.message.isEmpty())
        MessageService::error(result.message);
}

Opener::Backend Opener::setBackend(Backend backend)
{
    return std::exchange(currentBackend(), std::move(backend));
}

QString missingOpenerMessage(const QString &target)
{
    return QStringLiteral("未找到打开文件和网址的程序 ") + kDesktopOpener
        + QStringLiteral("，无法用默认程序打开") + target + QStringLiteral("。请安装 ")
        + kDesktopOpenerPackage + QStringLiteral("。");
}

QString fileLocationLine(const QString &path)
{
    return QStringLiteral("文件位置：") + QDir::toNativeSeparators(path);
}

OpenerRecorder::OpenerRecorder()
{
    m_previous = Opener::setBackend([this](const QUrl &url, const Opener::LateAnswer &later) {
        m_urls.append(url);
        if (m_answer == OpenResult::None)
            m_waiting.append(later);
        return m_answer;
    });
}

OpenerRecorder::~OpenerRecorder()
{
    Opener::setBackend(std::move(m_previous));
}

void OpenerRecorder::answerLater(OpenResult::Failure answer)
{
    for (const Opener::LateAnswer &later : std::exchange(m_waiting, {}))
        later(answer);
}

} // namespace orv
