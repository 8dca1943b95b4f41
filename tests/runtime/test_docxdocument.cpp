#include "runtime/docxdocument.h"
#include "runtime/ziparchive.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace {

using testsupport::wml::end;
using testsupport::wml::para;
using testsupport::wml::run;
using testsupport::wml::start;
using testsupport::wml::table;

// An inline picture already in a template, with its alternative text.
QString picture(int id, const QString &alt, int cx = 1270000, int cy = 762000, bool floating = false,
                const QString &wrap = QStringLiteral("<wp:wrapSquare wrapText=\"bothSides\"/>"))
{
    const QString graphic
        = QStringLiteral("<wp:docPr id=\"%1\" name=\"p%1\" descr=\"%2\"/><a:graphic><a:graphicData "
                         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                         "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>"
                         "</pic:spPr></pic:pic></a:graphicData></a:graphic>")
              .arg(id)
              .arg(alt)
              .arg(cx)
              .arg(cy);
    if (floating)
        return QStringLiteral(
                   "<w:r><w:drawing><wp:anchor behindDoc=\"0\" relativeHeight=\"5\"><wp:simplePos x=\"0\" "
                   "y=\"0\"/><wp:positionH "
                   "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
                   "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
                   "<wp:extent cx=\"%1\" cy=\"%2\"/>%3%4</wp:anchor></w:drawing></w:r>")
            .arg(cx)
            .arg(cy)
            .arg(wrap)
            .arg(graphic);
    return QStringLiteral(
               "<w:r><w:drawing><wp:inline><wp:extent cx=\"%1\" cy=\"%2\"/>%3</wp:inline></w:drawing></w:r>")
        .arg(cx)
        .arg(cy)
        .arg(graphic);
}

class Docx : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the template and loads it.
    void open(const QString &body, const QList<QPair<QString, QByteArray>> &parts = {})
    {
        ASSERT_TRUE(testsupport::writeDocx(path(QStringLiteral("t.docx")), body, parts));
        QString error;
        ASSERT_TRUE(doc.load(path(QStringLiteral("t.docx")), &error)) << error.toStdString();
    }
    // Saves and reads the result back into a fresh document.
    std::unique_ptr<DocxDocument> roundTrip()
    {
        QString error;
        EXPECT_TRUE(doc.save(path(QStringLiteral("out.docx")), &error)) << error.toStdString();
        auto again = std::make_unique<DocxDocument>();
        EXPECT_TRUE(again->load(path(QStringLiteral("out.docx")), &error)) << error.toStdString();
        return again;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString xml() const { return QString::fromUtf8(doc.documentXml()); }

    QTemporaryDir dir;
    DocxDocument doc;
};

TEST_F(Docx, AValueReplacesTheBookmarkWhereverItsMarkersStand)
{
    struct Case
    {
        const char *what;
        QString body;
        QString expected; // the main story's text afterwards
    };
    const QList<Case> cases = {
        {"in one paragraph",
         para(run("前") + start(1, "Val") + run("old", "<w:b/>") + run("er") + end(1) + run("后")),
         "前abc后"},
        {"across paragraphs",
         para(run("前") + start(1, "Val") + run("old", "<w:b/>")) + para(run("mid"))
             + para(run("er") + end(1) + run("后")),
         "前abc后"},
        {"between paragraphs",
         para(run("上")) + start(1, "Val") + para(run("old", "<w:b/>")) + para(run("two")) + end(1)
             + para(run("下")),
         "上\nabc\n下"},
        {"in a table cell",
         "<w:tbl><w:tr><w:tc>" + para(run("A")) + "</w:tc><w:tc>"
             + para(start(1, "Val") + run("old", "<w:b/>") + end(1)) + "</w:tc></w:tr></w:tbl>",
         "A\nabc"},
        {"empty", para(run("前") + start(1, "Val") + end(1) + run("后")), "前abc后"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        // The name is matched without regard to case.
        ASSERT_TRUE(doc.hasBookmark(QStringLiteral("VAL")));
        ASSERT_TRUE(doc.setText(QStringLiteral("val"), QStringLiteral("abc")));
        EXPECT_EQ(doc.text(), c.expected);
        // The bookmark holds exactly the value: the next value replaces it and nothing else.
        ASSERT_TRUE(doc.setText(QStringLiteral("Val"), QStringLiteral("xy")));
        EXPECT_EQ(doc.text(), QString(c.expected).replace(QStringLiteral("abc"), QStringLiteral("xy")));
        if (!c.body.contains(QStringLiteral("Val\"/>"
                                            "<w:bookmarkEnd"))) {
            EXPECT_EQ(doc.formatAt(QStringLiteral("Val")), QByteArray("<w:rPr><w:b/></w:rPr>"));
        }
        // Written and read back, the value and the bookmark are still there.
        auto again = roundTrip();
        EXPECT_EQ(again->text(), QString(c.expected).replace(QStringLiteral("abc"), QStringLiteral("xy")));
        EXPECT_TRUE(again->hasBookmark(QStringLiteral("Val")));
    }
}

TEST_F(Docx, LineBreaksAndTabsOfAValueBecomeBreaksOfItsRun)
{
    open(para(start(1, "V") + end(1)));
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QStringLiteral("一\r\n二\n三\t四\x01")));
    EXPECT_EQ(doc.text(), QStringLiteral("一\n二\n三\t四"));
    EXPECT_EQ(xml().count(QStringLiteral("<w:br/>")), 2);
    EXPECT_EQ(xml().count(QStringLiteral("<w:r>")), 1);
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QString()));
    EXPECT_EQ(doc.text(), QString());
    EXPECT_TRUE(doc.hasBookmark(QStringLiteral("V")));
}

TEST_F(Docx, BookmarksWordCouldNotHoldAreRecognised)
{
    // An end just in front of its start (as some writers put an empty bookmark) is an empty bookmark.
    open(para(end(1) + run("x") + start(1, "Backwards")) + para(start(2, "NoEnd") + run("y"))
         + para(start(3, "Good") + end(3)) + para(run("a") + end(4) + start(4, "Flipped") + run("b"))
         + para(start(5, "Twice") + start(6, "twice") + end(6)));
    EXPECT_TRUE(doc.hasBookmark(QStringLiteral("Twice")));
    EXPECT_TRUE(doc.setText(QStringLiteral("Flipped"), QStringLiteral("v")));
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Backwards")).exists, true);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Backwards")).valid, false);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("NoEnd")).valid, false);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Good")).valid, true);
    EXPECT_EQ(doc.bookmarkState(QStringLiteral("Missing")).exists, false);
    EXPECT_FALSE(doc.setText(QStringLiteral("Backwards"), QStringLiteral("v")));
    EXPECT_EQ(doc.text(), QStringLiteral("x\ny\n\navb\n"));
}

TEST_F(Docx, ABookmarkSplitByLibreOfficeEndsAtTheNextEndOfItsName)
{
    struct Case
    {
        const char *what;
        QString body;
        DocxDocument::BookmarkState state;
        QString afterRemoval; // the text once the bookmark's range is removed
    };
    const QList<Case> cases = {
        {"a start without end beside a later pair",
         para(run("留")) + para(start(1, "容器") + run("图") + start(2, "样式") + end(2))
             + para(start(3, "容器") + run("示例") + end(3)) + para(run("尾")),
         {true, true, true, false},
         "留\n尾"},
        {"a start without end across two cells of a row",
         table({para(run("头"))}).replace("</w:tbl>", QString()) + "<w:tr><w:tc>"
             + para(start(1, "容器") + run("9")) + "</w:tc><w:tc>"
             + para(start(2, "容器") + run("示例") + end(2)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         {true, true, true, false},
         "头\n尾"},
        {"a start that no end follows",
         para(run("a")) + para(run("b") + start(1, "容器") + run("c")),
         {true, false, false, false},
         "a\nbc"},
        {"a point", para(run("a") + start(1, "容器") + end(1) + run("b")), {true, true, true, true}, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        const DocxDocument::BookmarkState state = doc.bookmarkState(QStringLiteral("容器"));
        EXPECT_EQ(state.exists, c.state.exists);
        EXPECT_EQ(state.valid, c.state.valid);
        EXPECT_EQ(state.ended, c.state.ended);
        EXPECT_EQ(state.point, c.state.point);
        doc.removeRange(QStringLiteral("容器"));
        EXPECT_EQ(doc.text(), c.afterRemoval);
    }
}

TEST_F(Docx, KeptTextLeavesTheOtherCharactersOutOfTheirRuns)
{
    // Keeps what is not between "<" and ">": a tag split over runs of two formats, one in a single run.
    open(para(run("甲<o", "<w:b/>") + run("rv:x>乙", "<w:i/>") + run("丙<y>")) + para(run("无标记")));
    const int changed = doc.keepText(QStringLiteral("<"), [](const QString &text) {
        QList<qsizetype> kept;
        bool inTag = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'<')
                inTag = true;
            if (!inTag)
                kept.append(i);
            if (text.at(i) == u'>')
                inTag = false;
        }
        return kept;
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(doc.text(), QStringLiteral("甲乙丙\n无标记"));
    const QString story = xml();
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">甲</w:t>")));
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">乙</w:t>")));
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("甲乙丙\n无标记"));
}

TEST_F(Docx, BadPackagesAreRefusedWithAReason)
{
    ASSERT_TRUE(testsupport::writeAll(path("text.docx"), "just some text, renamed"));
    ASSERT_TRUE(testsupport::writeDocx(path("good.docx"), para(run("x"))));
    QByteArray damaged = testsupport::readAll(path("good.docx"));
    damaged.truncate(damaged.size() / 2);
    ASSERT_TRUE(testsupport::writeAll(path("damaged.docx"), damaged));
    ASSERT_TRUE(testsupport::writeAll(path("readme.txt"), "a zip archive, but no Word package"));
    ASSERT_TRUE(ZipArchive::create(path("nomain.docx"), {path("readme.txt")}));
    ASSERT_TRUE(testsupport::writeDocx(path("broken.docx"), "<w:p><w:r>"));
    for (const char *name : {"text.docx", "damaged.docx", "nomain.docx", "broken.docx", "missing.docx"}) {
        SCOPED_TRACE(name);
        DocxDocument bad;
        QString error;
        EXPECT_FALSE(bad.load(path(QString::fromLatin1(name)), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(Docx, OtherPartsAreCopiedByteForByte)
{
    const QByteArray styles = "<?xml version=\"1.0\"?><w:styles xmlns:w=\"x\">  keep   this   </w:styles>";
    const QByteArray custom(3000, 'z');
    open(para(start(1, "V") + end(1)), {{"word/styles.xml", styles}, {"customXml/item1.xml", custom}});
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QStringLiteral("值")));
    ASSERT_TRUE(doc.save(path("out.docx")));
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "word/styles.xml"), styles);
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "customXml/item1.xml"), custom);
    EXPECT_EQ(testsupport::packageParts(path("out.docx")), testsupport::packageParts(path("t.docx")));
    EXPECT_TRUE(
        QString::fromUtf8(testsupport::packagePart(path("out.docx"), "word/document.xml")).contains("值"));
}

TEST_F(Docx, APictureGoesIntoItsBookmarkWithItsOwnAltTextSizeAndParts)
{
    ASSERT_TRUE(testsupport::writePng(path("a.png"), 40, 30));
    ASSERT_TRUE(testsupport::writeAll(path("not.png"), "no picture at all"));
    // Another picture follows the bookmark: its alternative text stays its own.
    open(para(start(1, "Pic") + run("placeholder") + end(1)) + para(picture(7, "其它")));
    QString error;
    EXPECT_FALSE(doc.setPicture(QStringLiteral("Pic"), path("not.png"), QStringLiteral("图"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(doc.text(), QStringLiteral("placeholder\n"));
    ASSERT_TRUE(
        doc.setPicture(QStringLiteral("pic"), path("a.png"), QStringLiteral("行程图片"), {90, 60}, &error));
    // The next row's picture replaces the first; one media part serves both.
    ASSERT_TRUE(
        doc.setPicture(QStringLiteral("Pic"), path("a.png"), QStringLiteral("行程图片"), {90, 60}, &error));
    EXPECT_EQ(doc.placeholder(QStringLiteral("Pic")).kind, DocxPlaceholder::Kind::Inline);
    EXPECT_EQ(doc.placeholder(QStringLiteral("Pic")).size, (DocxSize {90, 60}));
    const QString story = xml();
    EXPECT_EQ(story.count(QStringLiteral("<wp:inline")), 2);
    EXPECT_TRUE(story.contains(QStringLiteral("descr=\"其它\"")));
    EXPECT_EQ(story.count(QStringLiteral("descr=\"行程图片\"")), 1);
    EXPECT_TRUE(story.contains(QStringLiteral("cx=\"1143000\" cy=\"762000\"")));
    // Drawing ids stay unique.
    static const QRegularExpression ids(QStringLiteral("docPr id=\"(\\d+)\""));
    QSet<QString> seen;
    for (auto it = ids.globalMatch(story); it.hasNext();)
        EXPECT_FALSE(seen.contains(it.next().captured(1))) << "duplicate drawing id";
    ASSERT_TRUE(doc.save(path("out.docx")));
    const QList<QString> parts = testsupport::packageParts(path("out.docx"));
    EXPECT_EQ(parts.count(QStringLiteral("word/media/orv_image1.png")), 1);
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "word/media/orv_image1.png"),
              testsupport::readAll(path("a.png")));
    EXPECT_TRUE(testsupport::packagePart(path("out.docx"), "word/_rels/document.xml.rels")
                    .contains("media/orv_image1.png"));
    EXPECT_TRUE(
        testsupport::packagePart(path("out.docx"), "[Content_Types].xml").contains("Extension=\"png\""));
}

TEST_F(Docx, BlocksOfParagraphsOrRowsAreCopiedInOrderWithoutBookmarks)
{
    ASSERT_TRUE(testsupport::writePng(path("a.png"), 4, 3));
    struct Case
    {
        const char *what;
        QString body;
        QString expected;
    };
    const QList<Case> cases = {
        {"paragraphs",
         para(run("标题")) + para(start(1, "List") + end(1)) + start(2, "Block")
             + para(run("第") + start(3, "F") + run("x") + end(3)) + para(start(4, "P") + end(4)) + end(2)
             + para(run("尾")),
         "标题\n第1\n\n第2\n\n第3\n\n尾"},
        {"table rows",
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>" + para(run("头")) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4) + end(2)) + "</w:tc></w:tr><w:tr><w:tc>"
             + para(start(1, "List") + end(1)) + "</w:tc></w:tr></w:tbl>" + para(run("尾")),
         "头\n第1\n\n第2\n\n第3\n\n尾"},
        {"rows at a paragraph",
         para(start(1, "List") + end(1)) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4)) + "</w:tc></w:tr>" + end(2) + "</w:tbl>" + para(run("尾")),
         "第1\n\n第2\n\n第3\n\n尾"},
        {"paragraphs at an anchor behind text",
         para(run("一、行程安排：") + start(1, "List") + run("【插入处】") + end(1) + run("完"))
             + start(2, "Block") + para(run("第") + start(3, "F") + end(3)) + para(start(4, "P") + end(4))
             + end(2),
         "一、行程安排：\n第1\n\n第2\n\n第3\n\n完"},
        {"rows at an anchor behind text",
         para(run("一、行程安排：") + start(1, "List") + end(1)) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>"
             + para(start(2, "Block") + run("第") + start(3, "F") + end(3)) + "</w:tc><w:tc>"
             + para(start(4, "P") + end(4)) + "</w:tc></w:tr>" + end(2) + "</w:tbl>" + para(run("尾")),
         "一、行程安排：\n第1\n\n第2\n\n第3\n\n尾"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.body);
        for (int row = 1; row <= 3; ++row) {
            ASSERT_TRUE(doc.setText(QStringLiteral("F"), QString::number(row)));
            ASSERT_TRUE(doc.setPicture(QStringLiteral("P"), path("a.png"), QStringLiteral("图"), {}));
            ASSERT_TRUE(doc.insertBlockCopy(QStringLiteral("block"), QStringLiteral("LIST")));
        }
        doc.finishBlockCopies(QStringLiteral("List"));
        ASSERT_TRUE(doc.removeRange(QStringLiteral("Block")));
        EXPECT_FALSE(doc.hasBookmark(QStringLiteral("List")));
        EXPECT_FALSE(doc.hasBookmark(QStringLiteral("F")));
        EXPECT_EQ(doc.text(), c.expected);
        const QString story = xml();
        EXPECT_EQ(story.count(QStringLiteral("<w:bookmarkStart")), 0);
        EXPECT_EQ(story.count(QStringLiteral("descr=\"图\"")), 3);
        static const QRegularExpression ids(QStringLiteral("docPr id=\"(\\d+)\""));
        QSet<QString> seen;
        for (auto it = ids.globalMatch(story); it.hasNext();) {
            const QString id = it.next().captured(1);
            EXPECT_FALSE(seen.contains(id)) << "duplicate drawing id " << id.toStdString();
            seen.insert(id);
        }
        EXPECT_EQ(roundTrip()->text(), c.expected);
    }
}

TEST_F(Docx, AnAnchorInsideItsBlockGetsCopiesInFrontOfTheBlockOnly)
{
    for (const QString &anchor : {QStringLiteral("List"), QStringLiteral("Block")}) {
        SCOPED_TRACE(anchor.toStdString());
        open(para(run("头")) + start(2, "Block") + para(run("第") + start(3, "F") + end(3))
             + para(start(1, "List") + end(1)) + end(2) + para(run("尾")));
        for (int row = 1; row <= 20; ++row) {
            ASSERT_TRUE(doc.setText(QStringLiteral("F"), QString::number(row)));
            ASSERT_TRUE(doc.insertBlockCopy(QStringLiteral("Block"), anchor));
        }
        ASSERT_TRUE(doc.removeBlocks(QStringLiteral("Block")));
        doc.finishBlockCopies(anchor);
        // One copy per row, not one more copy of every earlier copy.
        EXPECT_EQ(doc.text().count(QStringLiteral("第")), 20);
        EXPECT_TRUE(doc.text().startsWith(QStringLiteral("头\n第1\n\n第2\n")));
        EXPECT_TRUE(doc.text().endsWith(QStringLiteral("第20\n\n尾")));
    }
}

TEST_F(Docx, MarkedValuesTakeTheSampleFormatOverTheirWholeLength)
{
    const QString sample = para(start(9, "Sample") + run("样", "<w:b/><w:color w:val=\"FF0000\"/>") + end(9));
    open(para(run("甲<orv名称>一二</orv>乙")) + para(run("<orv说明>上") + run("行</orv>尾", "<w:i/>"))
         + para(run("<orv名称>跨") + "<w:r><w:br/></w:r>" + run("行")) + para(run("续</orv>完"))
         + para(run("<orv别的>留</orv>")) + sample);
    const std::optional<QByteArray> bold = doc.formatAt(QStringLiteral("sample"));
    ASSERT_TRUE(bold.has_value());
    const int unmarked
        = doc.applyMarkedFormats({{QStringLiteral("名称"), bold}, {QStringLiteral("说明"), std::nullopt}});
    EXPECT_EQ(unmarked, 3);
    EXPECT_EQ(doc.text(), QStringLiteral("甲一二乙\n上行尾\n跨\n行\n续完\n<orv别的>留</orv>\n样"));
    const QString story = xml();
    // 一二, 跨, the break, 行 and 续 bold and red; 上 and 行 of 说明 keep their own format.
    EXPECT_EQ(story.count(QStringLiteral("<w:color w:val=\"FF0000\"/>")), 6);
    EXPECT_TRUE(story.contains(QStringLiteral(
        "<w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t xml:space=\"preserve\">一二</w:t>")));
    EXPECT_TRUE(story.contains(QStringLiteral("<w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">行</w:t>")));
}

TEST_F(Docx, PlaceholdersAreMeasuredAndPicturesPlacedOnceEach)
{
    open(para(start(1, "Inline") + picture(1, "x", 1524000, 1016000) + end(1))
         + para(start(2, "Float") + picture(2, "y", 1270000, 635000, true)
                + picture(3, "z", 100, 100, true, "<wp:wrapTopAndBottom/>") + end(2))
         + para(start(3, "Empty") + end(3))
         + para(picture(4, "行程图片") + picture(5, "别的") + picture(6, "行程图片2")));
    const DocxPlaceholder inlineOne = doc.placeholder(QStringLiteral("Inline"));
    EXPECT_EQ(inlineOne.kind, DocxPlaceholder::Kind::Inline);
    EXPECT_EQ(inlineOne.size, (DocxSize {120, 80}));
    const DocxPlaceholder floating = doc.placeholder(QStringLiteral("Float"));
    EXPECT_EQ(floating.kind, DocxPlaceholder::Kind::Floating);
    EXPECT_EQ(floating.size, (DocxSize {100, 50}));
    EXPECT_EQ(floating.wrap, DocxWrap::TopBottom); // the last one's wrap
    EXPECT_EQ(doc.placeholder(QStringLiteral("Empty")).kind, DocxPlaceholder::Kind::None);
    EXPECT_EQ(doc.placeholder(QStringLiteral("Missing")).kind, DocxPlaceholder::Kind::None);

    EXPECT_EQ(doc.resizeInlinePictures(QStringLiteral("图片2"), {30, 20}), 1);
    EXPECT_EQ(doc.resizeInlinePictures(QString(), {30, 20}), 0);
    EXPECT_EQ(doc.floatInlinePictures(QStringLiteral("行程图片"), {100, 50}, DocxWrap::Tight), 2);
    // Converted pictures are no inline pictures any more: a second pass finds none.
    EXPECT_EQ(doc.floatInlinePictures(QStringLiteral("行程图片"), {100, 50}, DocxWrap::Tight), 0);
    const QString story = xml();
    EXPECT_EQ(story.count(QStringLiteral("<wp:anchor")), 4);
    EXPECT_EQ(story.count(QStringLiteral("<wp:wrapTight")), 2);
    EXPECT_EQ(story.count(QStringLiteral("<wp:positionV relativeFrom=\"paragraph\">")), 4);
    EXPECT_EQ(story.count(QStringLiteral("cx=\"1270000\" cy=\"635000\"")), 2 * 2 + 2);
    EXPECT_TRUE(story.contains(QStringLiteral("descr=\"别的\"")));
    EXPECT_EQ(roundTrip()->placeholder(QStringLiteral("Float")).kind, DocxPlaceholder::Kind::Floating);
}

TEST_F(Docx, RemovingARangeTakesWholeBlocksOrTheContentOfItsParagraph)
{
    open(para(run("留")) + start(1, "容器及样式") + para(run("样式")) + "<w:tbl><w:tr><w:tc>"
         + para(run("占位")) + "</w:tc></w:tr></w:tbl>" + para(run("末") + end(1))
         + para(run("前") + start(2, "In") + run("中") + end(2) + run("后")));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("容器及样式")));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("in")));
    EXPECT_EQ(doc.text(), QStringLiteral("留\n前后"));
    EXPECT_FALSE(doc.hasBookmark(QStringLiteral("In")));
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("留\n前后"));
}

// A story whose last paragraphs went with a range ends in a paragraph again, not in a table: readers
// show a table at the very end as a row that no template has.
TEST_F(Docx, AStoryEndsInAParagraphWhateverWasRemoved)
{
    open(para(run("前")) + table({para(run("报价"))}) + start(1, "容器及样式") + para(run("样式"))
         + para(run("末") + end(1)));
    ASSERT_TRUE(doc.removeRange(QStringLiteral("容器及样式")));
    // In front of the section properties the test's packages carry.
    EXPECT_TRUE(xml().contains(QStringLiteral("</w:tbl><w:p/><w:sectPr/></w:body>"))) << xml().toStdString();
    EXPECT_EQ(roundTrip()->text(), QStringLiteral("前\n报价\n"));
}

} // namespace
