#include "opener.h"

#include "messageservice.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orv {

namespace {

Opener::Backend &currentBackend()
{
    static Opener::Backend backend;
    return backend;
}

// How long xdg-open is given to say that it found no application. Most desktops hand the file on and
// return at once; the generic fallback waits for the application, which still running means opened.
constexpr int kOpenerAnswerMs = 3000;

// xdg-open answers with its exit status whether an application took the target (Qt's own call only
// tells that xdg-open started). Without xdg-open, Qt's other launchers are tried, and xdg-open is
// named as what is missing.
OpenResult::Failure desktopOpen(const QUrl &url)
{
    const QString program = QStandardPaths::findExecutable(kDesktopOpener);
    if (program.isEmpty())
        return QDesktopServices::openUrl(url) ? OpenResult::None : OpenResult::NoOpener;
    auto *process = new QProcess;
    process->setProgram(program);
    // A file goes as its absolute path, never as something that could read as an option.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return OpenResult::NotOpened;
    }
    if (!process->waitForFinished(kOpenerAnswerMs)) {
        // The application runs in the opener's place: opened. The process object goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return OpenResult::None;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened ? OpenResult::None : OpenResult::NotOpened;
}

OpenResult refuse(const QString &text)
{
    return {OpenResult::Refused, text, {}};
}

// `target` is the file path or the address as the user knows it.
OpenResult hand(const QUrl &url, const QString &target, bool isFile)
{
    const Opener::Backend &backend = currentBackend();
    const OpenResult::Failure failure = backend ? backend(url) : desktopOpen(url);
    switch (failure) {
    case OpenResult::None:
        return {OpenResult::None, {}, {}};
    case OpenResult::NoOpener:
        return {
            OpenResult::NoOpener,
            QStringLiteral("%1 is not installed; %2 not opened").arg(kDesktopOpener, url.toDisplayString()),
            missingOpenerMessage(QStringLiteral("“") + target + QStringLiteral("”"))};
    case OpenResult::Refused:
    case OpenResult::NotOpened:
        break;
    }
    const QString message = isFile
        ? QStringLiteral("没有程序能打开“") + target + QStringLiteral("”，请为这类文件设置默认程序。")
        : QStringLiteral("没有程序能打开网址“") + target + QStringLiteral("”，请设置默认的网页浏览器。");
    return {OpenResult::NotOpened, QStringLiteral("No application could open %1").arg(url.toDisplayString()),
            message};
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

OpenResult Opener::openFile(const QString &path, const QStringList &allowedExtensions)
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
    return hand(QUrl::fromLocalFile(info.absoluteFilePath()), QDir::toNativeSeparators(path), true);
}

OpenResult Opener::openWebAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("No web address to open"));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return refuse(QStringLiteral("%1 is not an http or https address").arg(trimmed));
    return hand(url, trimmed, false);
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

OpenerRecorder::OpenerRecorder()
{
    m_previous = Opener::setBackend([this](const QUrl &url) {
        m_urls.append(url);
        return m_answer;
    });
}

OpenerRecorder::~OpenerRecorder()
{
    Opener::setBackend(std::move(m_previous));
}

} // namespace orv
