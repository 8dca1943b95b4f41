// Pictures: embedded into bookmarks, measured in placeholders, resized and made floating.

#include "docxtest.h"

#include "support/testsupport.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using namespace docxtest;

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

class DocxPictures : public DocxTest
{
};

TEST_F(DocxPictures, APictureGoesIntoItsBookmarkWithItsOwnAltTextSizeAndParts)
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

TEST_F(DocxPictures, PlaceholdersAreMeasuredAndPicturesPlacedOnceEach)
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

} // namespace
