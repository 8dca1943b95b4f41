#include "opener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace orv {

namespace {

Opener::Backend &currentBackend()
{
    static Opener::Backend backend;
    return backend;
}

bool fail(QString *errorString, const QString &text)
{
    if (errorString)
        *errorString = text;
    return false;
}

bool hand(const QUrl &url, QString *errorString)
{
    const Opener::Backend &backend = currentBackend();
    const bool opened = backend ? backend(url) : QDesktopServices::openUrl(url);
    if (!opened)
        return fail(errorString, QStringLiteral("No application could open %1").arg(url.toDisplayString()));
    if (errorString)
        errorString->clear();
    return true;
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

bool Opener::openFile(const QString &path, const QStringList &allowedExtensions, QString *errorString)
{
    if (path.isEmpty())
        return fail(errorString, QStringLiteral("No file to open"));
    const QFileInfo info(path);
    // A link could point anywhere, including at a program the desktop would run.
    if (info.isSymLink())
        return fail(errorString, QStringLiteral("%1 is a symbolic link").arg(path));
    if (!info.exists())
        return fail(errorString, QStringLiteral("%1 does not exist").arg(path));
    if (!info.isFile())
        return fail(errorString, QStringLiteral("%1 is not a regular file").arg(path));
    if (!extensionAllowed(info.suffix(), allowedExtensions))
        return fail(errorString, QStringLiteral("%1 is not a kind of file that may be opened").arg(path));
    return hand(QUrl::fromLocalFile(info.absoluteFilePath()), errorString);
}

bool Opener::openWebAddress(const QString &address, QString *errorString)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return fail(errorString, QStringLiteral("No web address to open"));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return fail(errorString, QStringLiteral("%1 is not an http or https address").arg(trimmed));
    return hand(url, errorString);
}

Opener::Backend Opener::setBackend(Backend backend)
{
    return std::exchange(currentBackend(), std::move(backend));
}

OpenerRecorder::OpenerRecorder()
{
    m_previous = Opener::setBackend([this](const QUrl &url) {
        m_urls.append(url);
        return m_opened;
    });
}

OpenerRecorder::~OpenerRecorder()
{
    Opener::setBackend(std::move(m_previous));
}

} // namespace orv
