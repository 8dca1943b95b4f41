/*
 * Checks the built-in help pages from writing to display: their GBK bytes on disk, the panel that
 * writes a page and then loads it, and the about window that holds such a panel. The fixture tests
 * share the program globals, a scratch application root and a recorder that catches message boxes.
 * They open the about window, drain the post queue and only then look at its page. The web address
 * travels from the settings global into the links of both pages, and clicked web links go on to a
 * recording opener.
 */
#include "app/orvanta.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "view/mainwin/helppanel.h"
#include "view/mainwin/w_about.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Gives the bytes a page file is expected to hold. The encoder is asked for by name because GBK
// has no entry in Qt's own list of encodings; whether it exists depends on how Qt was built.
QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

TEST(HelpPages, AreWrittenInGbkAndReadBack)
{
    QTemporaryDir dir;
    for (const QString &page :
         {righthelpPage(kDefaultMakerWebAddress), abouthelpPage(kDefaultMakerWebAddress)}) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("page.html"));
        ASSERT_TRUE(writeHelpPage(path, page));
        const QByteArray bytes = testsupport::readAll(path);

        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
        EXPECT_NE(bytes, page.toUtf8());
        EXPECT_TRUE(bytes.contains("charset=gb2312"));
        // The decoder is picked from the charset the bytes themselves declare, as an HTML reader
        // would do it, so this fails if the declared charset and the written encoding disagree.
        QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
        ASSERT_TRUE(declared.isValid());
        EXPECT_EQ(QString(declared.decode(bytes)), page);
    }
}

TEST(HelpPages, ReplaceAnyEarlierFileWhole)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(kRightHelpFile);
    ASSERT_TRUE(testsupport::writeAll(path, QByteArray(20000, 'x')));
    const QString page = righthelpPage(kDefaultMakerWebAddress);
    ASSERT_TRUE(writeHelpPage(path, page));
    EXPECT_EQ(testsupport::readAll(path), gbk(page));

    // A text that GBK cannot hold is refused, and the page stays as it was.
    EXPECT_FALSE(writeHelpPage(path, QStringLiteral("<html>\U0001F600</html>")));
    EXPECT_EQ(testsupport::readAll(path), gbk(page));
}

// Shared setup for the panel and the about window. The members are built before SetUp and
// destroyed after TearDown, so the scratch root and the message recorder still exist while the
// closing calls run.
class HelpPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        globals().as_apppath = root.path();
        globals().gl_color = QColor(247, 245, 230);
    }
    void TearDown() override
    {
        // A test may end with the about window open. It is closed and the queue drained before the
        // globals are reset, so that posted calls still find this test's values and do not run in
        // the next test.
        if (w_about::instance())
            w_about::instance()->close();
        PostQueue::drain();
        resetGlobals();
    }
    QString helpFile(const QString &name) const { return helpPagePath(root.path(), name); }

    testsupport::ScratchAppRoot root;
    MessageRecorder messages;
};

TEST_F(HelpPanelFixture, PanelRewritesAndShowsTheBuiltInPage)
{
    ASSERT_TRUE(testsupport::writeAll(helpFile(kRightHelpFile), "edited by the user"));
    HelpPanel panel;
    EXPECT_TRUE(panel.showRightHelp());
    EXPECT_EQ(testsupport::readAll(helpFile(kRightHelpFile)), gbk(righthelpPage(kDefaultMakerWebAddress)));
    EXPECT_TRUE(panel.source().isLocalFile());
    EXPECT_EQ(QFileInfo(panel.source().toLocalFile()).fileName(), kRightHelpFile);
    EXPECT_TRUE(panel.toPlainText().contains(QStringLiteral("在线客服")));

    // Shown again, the page is read anew.
    ASSERT_TRUE(testsupport::writeAll(helpFile(kRightHelpFile), "edited again"));
    EXPECT_TRUE(panel.showRightHelp());
    EXPECT_TRUE(panel.toPlainText().contains(QStringLiteral("在线客服")));
}

TEST_F(HelpPanelFixture, WithoutTheHelpFolderNothingShowsAndNothingIsSaid)
{
    ASSERT_TRUE(QDir(QDir(root.path()).filePath(QStringLiteral("data/help"))).removeRecursively());
    HelpPanel panel;
    EXPECT_FALSE(panel.showRightHelp());
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath(QStringLiteral("data/help"))));
    EXPECT_TRUE(panel.toPlainText().isEmpty());

    w_about *about = w_about::open();
    PostQueue::drain();
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->ole_webhelp()->toPlainText().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(HelpPanelFixture, AboutWindowShowsVersionAddressAndPage)
{
    // The label shows the setting as it stands, even empty, while both passes expect the page made
    // with the built-in address: an empty setting falls back on it.
    const QString addresses[] = {QStringLiteral("https://www.orvanta.com"), QString()};
    for (const QString &address : addresses) {
        globals().mrwz_web = address;
        // Written again on each pass, so the page left by the pass before cannot satisfy the
        // check.
        ASSERT_TRUE(testsupport::writeAll(helpFile(kAboutHelpFile), "stale"));
        w_about *about = w_about::open();
        EXPECT_EQ(about->windowTitle(), QStringLiteral("关于Orvanta澜帆计调"));
        EXPECT_EQ(about->st_ver()->text(), QStringLiteral("DB:202010 SOFT:2020.01"));
        EXPECT_EQ(about->st_web()->text(), address);
        EXPECT_FALSE(about->p_1()->pixmap().isNull()) << "the logo";

        PostQueue::drain();
        EXPECT_EQ(testsupport::readAll(helpFile(kAboutHelpFile)),
                  gbk(abouthelpPage(kDefaultMakerWebAddress)));
        EXPECT_TRUE(about->ole_webhelp()->toPlainText().contains(QStringLiteral("在线客服")));

        QTest::mouseClick(about->cb_1(), Qt::LeftButton);
        PostQueue::drain();
        // The window must be gone before the next pass, because open() hands back one that is
        // still open.
        EXPECT_EQ(w_about::instance(), nullptr);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(HelpPanelFixture, BrowserOpensOnlyLocalPagesAndHandsWebLinksOn)
{
    OpenerRecorder opener;
    w_about *about = w_about::open();
    EXPECT_EQ(w_about::open(), about) << "one about window at a time";
    PostQueue::drain();
    HelpPanel *browser = about->ole_webhelp();
    const QUrl page = browser->source();
    ASSERT_TRUE(page.isLocalFile());

    struct Link
    {
        QUrl url;
        bool handedOn;
    };
    const Link links[] = {
        {QUrl(QStringLiteral("https://www.orvanta.com/service/")), true},
        {QUrl(QStringLiteral("http://www.orvanta.com/help/")), true},
        {QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), false},
        {QUrl(QStringLiteral("ftp://www.orvanta.com/")), false},
        {QUrl(QStringLiteral("javascript:alert(1)")), false},
    };
    for (const Link &link : links) {
        opener.clear();
        // Emitting the signal runs the panel's link handling without a mouse position. The http
        // and https links give one opened URL each, the file, ftp and javascript ones none, and
        // the local file is not loaded into the panel either.
        emit browser->anchorClicked(link.url);
        EXPECT_EQ(opener.urls().size(), link.handedOn ? 1 : 0) << qPrintable(link.url.toString());
        EXPECT_EQ(browser->source(), page) << "the browser never follows a link itself";
    }

    EXPECT_TRUE(messages.messages().isEmpty());

    // A web link the desktop cannot open is reported, naming a missing opener.
    opener.setAnswer(OpenResult::NoOpener);
    emit browser->anchorClicked(QUrl(QStringLiteral("https://www.orvanta.com/help/")));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(kDesktopOpener));
    EXPECT_TRUE(messages.texts().first().contains(kDesktopOpenerPackage));

    browser->setSource(QUrl(QStringLiteral("https://www.orvanta.com/")));
    EXPECT_EQ(browser->source(), page);
    // loadResource() is virtual, so the call through the base pointer takes the same path as Qt
    // does when a page asks for an image. An invalid QVariant means that no image came back for
    // the web address.
    QTextBrowser *base = browser;
    EXPECT_FALSE(
        base->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("https://x.test/a.png")))
            .isValid());
}

TEST_F(HelpPanelFixture, PagesLinkToTheMakersAddressFromTheSettings)
{
    // Collects the href values in document order. The pattern stops at the first double quote, so
    // an unescaped quote in an address would cut its link short.
    const auto links = [](const QString &html) {
        QStringList out;
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        for (auto it = href.globalMatch(html); it.hasNext();)
            out << it.next().captured(1);
        return out;
    };
    const auto shown = [&](const QString &file) {
        QStringDecoder decoder("GBK");
        return links(decoder.decode(testsupport::readAll(helpFile(file))));
    };

    // The setting ends in a slash, yet the links expect a single one at the join: orvanta/ and
    // service/ give orvanta/service/.
    globals().mrwz_web = QStringLiteral("https://agency.example/orvanta/");
    HelpPanel panel;
    ASSERT_TRUE(panel.showRightHelp());
    EXPECT_EQ(shown(kRightHelpFile),
              QStringList({"https://agency.example/orvanta/service/", "https://agency.example/orvanta/help/",
                           "https://agency.example/orvanta/download/"}));
    w_about::open();
    PostQueue::drain();
    EXPECT_EQ(shown(kAboutHelpFile),
              QStringList({"https://agency.example/orvanta/service/", "https://agency.example/orvanta/help/",
                           "https://agency.example/orvanta/feedback/"}));

    // The panel shows the page it wrote.
    QString firstLink;
    // Links are kept as character formats on text fragments, so the search goes block by block and
    // fragment by fragment until one has a non-empty address.
    for (QTextBlock block = panel.document()->begin(); block.isValid() && firstLink.isEmpty();
         block = block.next())
        for (auto it = block.begin(); !it.atEnd() && firstLink.isEmpty(); ++it)
            firstLink = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(firstLink, "https://agency.example/orvanta/service/");

    // A blank setting falls back on the built-in address; markup in the setting stays inside its link.
    globals().mrwz_web = QStringLiteral("  ");
    ASSERT_TRUE(panel.showRightHelp());
    EXPECT_EQ(shown(kRightHelpFile).first(), kDefaultMakerWebAddress + "/service/");
    globals().mrwz_web = QStringLiteral("https://x.example/a\"><script>b</script>");
    ASSERT_TRUE(panel.showRightHelp());
    const QStringList odd = shown(kRightHelpFile);
    ASSERT_EQ(odd.size(), 3);
    // Latin-1 maps each byte to one character, which is enough to find ASCII markup in GBK bytes
    // without decoding them.
    EXPECT_FALSE(QString::fromLatin1(testsupport::readAll(helpFile(kRightHelpFile))).contains("<script>"));
    EXPECT_TRUE(odd.first().startsWith("https://x.example/"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
