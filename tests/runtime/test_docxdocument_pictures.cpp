// Pictures: embedded into bookmarks, measured in placeholders, resized and made floating.

#include "docxtest.h"

#include "support/testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <optional>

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

// A picture file of the size in pixels, in the format ("PNG" or "JPEG") at the resolution in dots per
// metre across and down (0: it states none). `turned` tags a JPEG with the EXIF orientation of a camera
// held upright (its pixels to be turned a quarter clockwise), which neither Qt nor Word applies.
bool writePicture(const QString &path, const char *format, int width, int height, int dpmX = 0, int dpmY = 0,
                  bool turned = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (dpmX > 0) {
        image.setDotsPerMeterX(dpmX);
        image.setDotsPerMeterY(dpmY);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return false;
    if (turned) {
        // An APP1 segment behind the JFIF one: "Exif", a big-endian TIFF header and one IFD entry,
        // Orientation (0x0112) = 6.
        static const char exif[] = "\xFF\xE1\x00\x22"
                                   "Exif\0\0"
                                   "MM\0\x2A\0\0\0\x08"
                                   "\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0"
                                   "\0\0\0\0";
        const int app0 = 4 + ((quint8(bytes.at(4)) << 8) | quint8(bytes.at(5)));
        bytes.insert(app0, QByteArray(exif, sizeof exif - 1));
    }
    return testsupport::writeAll(path, bytes);
}

// The size in points of the picture whose alternative text is `alt`, as the XML writes it
// (wp:extent); nothing when no such picture is there.
std::optional<DocxSize> extentOf(const QString &xml, const QString &alt)
{
    QXmlStreamReader reader(xml);
    DocxSize extent;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() == u"wp:extent")
            extent = {reader.attributes().value(QStringLiteral("cx")).toDouble() / 12700,
                      reader.attributes().value(QStringLiteral("cy")).toDouble() / 12700};
        else if (reader.qualifiedName() == u"wp:docPr"
                 && reader.attributes().value(QStringLiteral("descr")) == alt)
            return extent;
    }
    return std::nullopt;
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
    // The 4:3 picture fits the 90 x 60 pt box at its own proportions.
    EXPECT_EQ(doc.placeholder(QStringLiteral("Pic")).size, (DocxSize {80, 60}));
    const QString story = xml();
    EXPECT_EQ(story.count(QStringLiteral("<wp:inline")), 2);
    EXPECT_TRUE(story.contains(QStringLiteral("descr=\"其它\"")));
    EXPECT_EQ(story.count(QStringLiteral("descr=\"行程图片\"")), 1);
    EXPECT_TRUE(story.contains(QStringLiteral("cx=\"1016000\" cy=\"762000\"")));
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
    // The placeholder keeps its size (extent and frame); the two pictures, drawn 5:3 without an image
    // to measure, keep that shape in the 100 x 50 pt box.
    EXPECT_EQ(story.count(QStringLiteral("cx=\"1270000\" cy=\"635000\"")), 2);
    EXPECT_EQ(story.count(QStringLiteral("cx=\"1058333\" cy=\"635000\"")), 2 * 2);
    EXPECT_TRUE(story.contains(QStringLiteral("descr=\"别的\"")));
    EXPECT_EQ(roundTrip()->placeholder(QStringLiteral("Float")).kind, DocxPlaceholder::Kind::Floating);
}

} // namespace

namespace {

using namespace docxtest;

void expectSize(const std::optional<DocxSize> &size, const DocxSize &expected, const char *where)
{
    ASSERT_TRUE(size) << where;
    EXPECT_NEAR(size->width, expected.width, 0.01) << where;
    EXPECT_NEAR(size->height, expected.height, 0.01) << where;
}

// Every picture keeps the proportions of its image (its pixels at its own resolution, across and down
// apart; stored as they are, whatever EXIF orientation a JPEG carries) and takes the largest size that
// fits the box: the default 90 x 60 pt it is inserted with, an inline placeholder's 160 x 110, the
// default again, and a floating placeholder's 100 x 150.
TEST_F(DocxPictures, APictureKeepsItsProportionsAndFitsItsBox)
{
    struct Shape
    {
        const char *name;
        const char *format;
        int width;
        int height;
        int dpmX;
        int dpmY;
        bool turned;
        DocxSize inDefault;
        DocxSize inInline;
        DocxSize inFloating;
    };
    const Shape shapes[] = {
        {"portrait 3:4", "PNG", 300, 400, 0, 0, false, {45, 60}, {82.5, 110}, {100, 133.333}},
        {"wide landscape 3:1", "JPEG", 900, 300, 0, 0, false, {90, 30}, {160, 53.333}, {100, 33.333}},
        {"photo 4:3", "JPEG", 400, 300, 0, 0, false, {80, 60}, {146.667, 110}, {100, 75}},
        {"banner 20:1", "PNG", 2000, 100, 0, 0, false, {90, 4.5}, {160, 8}, {100, 5}},
        {"square", "PNG", 200, 200, 0, 0, false, {60, 60}, {110, 110}, {100, 100}},
        {"square pixels at twice the resolution across",
         "PNG",
         200,
         200,
         10000,
         5000,
         false,
         {30, 60},
         {55, 110},
         {75, 150}},
        {"a JPEG at 300 x 150 dpi", "JPEG", 300, 300, 11811, 5906, false, {30, 60}, {55, 110}, {75, 150}},
        {"a JPEG 2:1 tagged as turned a quarter",
         "JPEG",
         400,
         200,
         0,
         0,
         true,
         {90, 45},
         {160, 80},
         {100, 50}},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QString file = path(QStringLiteral("shape.") + QString::fromLatin1(shape.format).toLower());
        ASSERT_TRUE(writePicture(file, shape.format, shape.width, shape.height, shape.dpmX, shape.dpmY,
                                 shape.turned));
        open(para(start(1, "Inline") + picture(1, "x", 2032000, 1397000) + end(1))
             + para(start(2, "Float") + picture(2, "y", 1270000, 1905000, true) + end(2))
             + para(start(3, "P") + run("图") + end(3)));
        ASSERT_TRUE(doc.setPicture(QStringLiteral("P"), file, QStringLiteral("行程图片"), {}));
        expectSize(extentOf(xml(), QStringLiteral("行程图片")), shape.inDefault, "inserted");
        const DocxPlaceholder inlineBox = doc.placeholder(QStringLiteral("Inline"));
        ASSERT_EQ(inlineBox.size, (DocxSize {160, 110}));
        EXPECT_EQ(doc.resizeInlinePictures(QStringLiteral("行程图片"), inlineBox.size), 1);
        expectSize(extentOf(xml(), QStringLiteral("行程图片")), shape.inInline, "inline placeholder");
        EXPECT_EQ(doc.resizeInlinePictures(QStringLiteral("行程图片"), {}), 1);
        expectSize(extentOf(xml(), QStringLiteral("行程图片")), shape.inDefault, "default box");
        const DocxPlaceholder floatingBox = doc.placeholder(QStringLiteral("Float"));
        ASSERT_EQ(floatingBox.size, (DocxSize {100, 150}));
        EXPECT_EQ(doc.floatInlinePictures(QStringLiteral("行程图片"), floatingBox.size, floatingBox.wrap), 1);
        const QString written = QString::fromUtf8(roundTrip()->documentXml());
        expectSize(extentOf(written, QStringLiteral("行程图片")), shape.inFloating, "floating placeholder");
        EXPECT_EQ(written.count(QStringLiteral("<wp:anchor")), 2);
    }
}

// A picture the template embeds fits its box by the image its package holds, whatever shape it is drawn
// in; one whose image no reader measures keeps the proportions it is drawn in.
TEST_F(DocxPictures, ATemplatesOwnPictureFitsByTheImageItEmbeds)
{
    ASSERT_TRUE(writePicture(path("tall.png"), "PNG", 100, 400));
    const QString drawn
        = picture(1, "样例", 1270000, 1270000)
              .replace(QStringLiteral("<pic:spPr>"),
                       QStringLiteral("<pic:blipFill><a:blip r:embed=\"rIdTall\"/></pic:blipFill>"
                                      "<pic:spPr>"));
    open(
        para(drawn) + para(picture(2, "样例二", 1270000, 635000)),
        {{"word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"rIdTall\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
          "Target=\"media/tall.png\"/></Relationships>"},
         {"word/media/tall.png", testsupport::readAll(path("tall.png"))}});
    EXPECT_EQ(doc.resizeInlinePictures(QStringLiteral("样例"), {160, 110}), 2);
    expectSize(extentOf(xml(), QStringLiteral("样例")), {27.5, 110}, "the embedded image");
    expectSize(extentOf(xml(), QStringLiteral("样例二")), {160, 80}, "drawn proportions");
}

// Pictures go into the package as they are (stored: they are compressed already), the XML parts
// deflated; LibreOffice reads the text and both pictures of the file.
TEST_F(DocxPictures, PicturesAreStoredAsTheyAreAndTheXmlDeflated)
{
    ASSERT_TRUE(writePicture(path("photo.jpg"), "JPEG", 400, 300));
    ASSERT_TRUE(writePicture(path("plan.png"), "PNG", 300, 400));
    open(para(run("行程照片")) + para(start(1, "A") + end(1)) + para(start(2, "B") + end(2)));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("A"), path("photo.jpg"), QStringLiteral("照片"), {}));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("B"), path("plan.png"), QStringLiteral("平面图"), {}));
    const QString file = path(QStringLiteral("out.docx"));
    ASSERT_TRUE(doc.save(file));
    EXPECT_EQ(testsupport::packagePartMethod(file, "word/media/orv_image1.jpeg"), ZIP_CM_STORE);
    EXPECT_EQ(testsupport::packagePartMethod(file, "word/media/orv_image2.png"), ZIP_CM_STORE);
    EXPECT_EQ(testsupport::packagePart(file, "word/media/orv_image1.jpeg"),
              testsupport::readAll(path("photo.jpg")));
    for (const char *part : {"word/document.xml", "word/_rels/document.xml.rels", "[Content_Types].xml"})
        EXPECT_EQ(testsupport::packagePartMethod(file, QString::fromLatin1(part)), ZIP_CM_DEFLATE) << part;

    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the file is not read back";
    const QString flat = QString::fromUtf8(
        testsupport::convertWithOffice(soffice, file, QStringLiteral("fodt"), QStringLiteral("fodt")));
    EXPECT_TRUE(flat.contains(QStringLiteral("行程照片")));
    EXPECT_EQ(flat.count(QStringLiteral("<office:binary-data>")), 2) << flat.toStdString();
}

} // namespace
