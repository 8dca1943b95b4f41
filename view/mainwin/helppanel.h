#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

namespace orv {

// The help pages the program writes under its data/help folder each time it shows one.
inline const QString kRightHelpFile = QStringLiteral("righthelp.html");
inline const QString kAboutHelpFile = QStringLiteral("abouthelp.html");

// The built-in pages: complete HTML documents declaring charset=gb2312, whose links lead to pages
// below the maker's web address `web`.
QString righthelpPage(const QString &web);
QString abouthelpPage(const QString &web);

// <appPath>/data/help/<fileName>.
QString helpPagePath(const QString &appPath, const QString &fileName);

// Writes `html` at `path` in GBK without a byte-order mark, replacing any earlier file whole (no
// tail of a longer file stays behind); a missing folder is not made. Returns false, with the file as
// it was, when the text cannot be encoded or the file cannot be written.
[[nodiscard]] bool writeHelpPage(const QString &path, const QString &html);

// The browser control ole_webhelp of the main window's help panel and of the about window. It shows
// local pages only and never fetches anything: a link to an http or https address goes to the
// user's web browser (a browser that cannot be started is reported), any other link does nothing.
class HelpPanel : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpPanel(QWidget *parent = nullptr);

    // Writes `html` at `path` and shows that file. Shows nothing, and reports nothing to the user,
    // when the file cannot be written or is not there afterwards; returns whether the page shows.
    bool showPage(const QString &path, const QString &html);
    // The main window's help page, under the program folder as_apppath, linking to the maker's web
    // address.
    bool showRightHelp();

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void followLink(const QUrl &link);
};

} // namespace orv
