/*
 * Writes an HTML page to disk in GBK and shows it from there in a text browser held to local
 * files. showPage writes, checks that the file exists and then loads it; doSetSource and
 * loadResource turn away addresses that are not local, and clicks go to followLink instead of
 * navigating.
 */
#include "helppanel.h"

#include "app/orvanta.h"
#include "runtime/atomicsave.h"
#include "runtime/opener.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

namespace orv {

namespace {

const QString kHelpFolder = QStringLiteral("data/help");

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QString helpPagePath(const QString &appPath, const QString &fileName)
{
    return QDir(appPath).filePath(kHelpFolder + QLatin1Char('/') + fileName);
}

bool writeHelpPage(const QString &path, const QString &html)
{
    QStringEncoder encoder("GBK");
    // The encoder is invalid when Qt has no GBK codec.
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(html);
    // Known only after encode() has run, and tested before the old file is touched.
    if (encoder.hasError())
        return false;
    return writeFileAtomically(path, bytes);
}

HelpPanel::HelpPanel(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("ole_webhelp"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // A click now only emits anchorClicked; otherwise the browser would try to load the link into
    // the panel itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The pages are sized for the panel; a scroll bar would take half of its width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpPanel::followLink);
}

bool HelpPanel::showPage(const QString &path, const QString &html)
{
    if (!writeHelpPage(path, html) || !QFileInfo(path).isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // The same address again would only scroll; the page is read anew.
    if (source() == url)
        reload();
    else
        setSource(url);
    return true;
}

bool HelpPanel::showRightHelp()
{
    return showPage(helpPagePath(globals().as_apppath, kRightHelpFile), righthelpPage(makerWebAddress()));
}

void HelpPanel::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (!name.isLocalFile())
        return;
    QTextBrowser::doSetSource(name, type);
}

QVariant HelpPanel::loadResource(int type, const QUrl &name)
{
    // Relative names resolve against the page shown: a.gif beside righthelp.html becomes a local
    // file and loads, while an http picture stays http and gets an empty QVariant.
    const QUrl resolved = source().resolved(name);
    if (!resolved.isLocalFile())
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void HelpPanel::followLink(const QUrl &link)
{
    if (isWebAddress(link))
        Opener::report(Opener::openWebAddress(link.toString()));
}

} // namespace orv
