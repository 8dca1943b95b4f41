// Pictures: embedded into bookmarks, measured in placeholders, resized and made floating.

#include "docxtest.h"

#include "support/testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <cstring>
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
// metre across and down (0: it states none). `orientation`: a JPEG as a camera stores it, its pixels
// to be turned as that EXIF orientation says.
bool writePicture(const QString &path, const char *format, int width, int height, int dpmX = 0, int dpmY = 0,
                  int orientation = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (dpmX > 0) {
        image.setDotsPerMeterX(dpmX);
        image.setDotsPerMeterY(dpmY);
    }
    if (orientation > 0)
        return testsupport::writeAll(path, testsupport::orientedJpeg(image, orientation));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return false;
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

// Every picture keeps the proportions of its pixels as it shows upright (a photo's EXIF orientation
// applied; whatever resolution the file claims) and takes the largest size that fits the box: the
// default 90 x 60 pt it is inserted with, an inline placeholder's 160 x 110, the default again, and a
// floating placeholder's 100 x 150.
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
        int orientation;
        DocxSize inDefault;
        DocxSize inInline;
        DocxSize inFloating;
    };
    const Shape shapes[] = {
        {"portrait 3:4", "PNG", 300, 400, 0, 0, 0, {45, 60}, {82.5, 110}, {100, 133.333}},
        {"wide landscape 3:1", "JPEG", 900, 300, 0, 0, 0, {90, 30}, {160, 53.333}, {100, 33.333}},
        {"photo 4:3", "JPEG", 400, 300, 0, 0, 0, {80, 60}, {146.667, 110}, {100, 75}},
        {"banner 20:1", "PNG", 2000, 100, 0, 0, 0, {90, 4.5}, {160, 8}, {100, 5}},
        {"square", "PNG", 200, 200, 0, 0, 0, {60, 60}, {110, 110}, {100, 100}},
        {"square pixels claimed at twice the resolution across",
         "PNG",
         200,
         200,
         10000,
         5000,
         0,
         {60, 60},
         {110, 110},
         {100, 100}},
        {"a square JPEG claimed at 300 x 150 dpi",
         "JPEG",
         300,
         300,
         11811,
         5906,
         0,
         {60, 60},
         {110, 110},
         {100, 100}},
        {"a 4:3 PNG claimed at 1 x 65,535 pixels a metre",
         "PNG",
         400,
         300,
         1,
         65535,
         0,
         {80, 60},
         {146.667, 110},
         {100, 75}},
        {"a 4:3 PNG claimed at 65,535 x 1 pixels a metre",
         "PNG",
         400,
         300,
         65535,
         1,
         0,
         {80, 60},
         {146.667, 110},
         {100, 75}},
        {"a 4:3 PNG claimed at 1 pixel a metre",
         "PNG",
         400,
         300,
         1,
         1,
         0,
         {80, 60},
         {146.667, 110},
         {100, 75}},
        {"a phone's portrait photo: 2:1 pixels to be turned a quarter",
         "JPEG",
         400,
         200,
         0,
         0,
         6,
         {30, 60},
         {55, 110},
         {75, 150}},
        {"the same turned the other way", "JPEG", 400, 200, 0, 0, 8, {30, 60}, {55, 110}, {75, 150}},
        {"mirrored and turned a quarter", "JPEG", 400, 200, 0, 0, 5, {30, 60}, {55, 110}, {75, 150}},
        {"upside down", "JPEG", 400, 200, 0, 0, 3, {90, 45}, {160, 80}, {100, 50}},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QString file = path(QStringLiteral("shape.") + QString::fromLatin1(shape.format).toLower());
        ASSERT_TRUE(writePicture(file, shape.format, shape.width, shape.height, shape.dpmX, shape.dpmY,
                                 shape.orientation));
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

// Pictures no larger than they print go into the package as they are (stored: they are compressed
// already), the XML parts deflated; LibreOffice reads the text and both pictures of the file.
TEST_F(DocxPictures, PicturesAreStoredAsTheyAreAndTheXmlDeflated)
{
    ASSERT_TRUE(writePicture(path("photo.jpg"), "JPEG", 200, 150));
    ASSERT_TRUE(writePicture(path("plan.png"), "PNG", 150, 200));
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

// The picture parts the package at `file` stores for the pictures this program embedded, by name.
QList<QPair<QString, QByteArray>> storedPictures(const QString &file)
{
    QList<QPair<QString, QByteArray>> pictures;
    for (const QString &name : testsupport::packageParts(file)) {
        if (name.startsWith(QStringLiteral("word/media/orv_image")))
            pictures.append({name, testsupport::packagePart(file, name)});
    }
    return pictures;
}

// Pixels that 300 an inch of `points` take.
int printPixels(double points)
{
    return int(std::ceil(points / 72 * 300 - 1e-6));
}

// A phone's photo goes into the package with its pixels turned upright and no orientation but that
// one, in a box of its upright shape, whichever orientation its camera stored: a reader that ignores
// EXIF (as LibreOffice does) and one that honours it show the same. One stored upright already stays
// as it came.
TEST_F(DocxPictures, APhotoIsStoredUprightWithoutAnOrientation)
{
    for (const testsupport::Orientation &o : testsupport::kOrientations) {
        SCOPED_TRACE(o.tag);
        const QByteArray photo = testsupport::orientedJpeg(testsupport::quadrantPicture(80, 40), o.tag);
        ASSERT_TRUE(testsupport::writeAll(path("photo.jpg"), photo));
        open(para(start(1, "P") + end(1)));
        ASSERT_TRUE(
            doc.setPicture(QStringLiteral("P"), path("photo.jpg"), QStringLiteral("照片"), {160, 110}));
        expectSize(extentOf(xml(), QStringLiteral("照片")),
                   o.quarter ? DocxSize {55, 110} : DocxSize {160, 80}, "its box");
        const QString file = path(QStringLiteral("out.docx"));
        ASSERT_TRUE(doc.save(file));
        const QList<QPair<QString, QByteArray>> stored = storedPictures(file);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_TRUE(stored.first().first.endsWith(QStringLiteral(".jpeg")));
        // Read as stored, without any orientation applied.
        QBuffer buffer;
        buffer.setData(stored.first().second);
        buffer.open(QIODevice::ReadOnly);
        QImageReader raw(&buffer);
        raw.setAutoTransform(false);
        EXPECT_EQ(raw.transformation(), QImageIOHandler::TransformationNone);
        const QImage pixels = raw.read();
        EXPECT_EQ(pixels.size(), o.quarter ? QSize(40, 80) : QSize(80, 40));
        EXPECT_EQ(testsupport::cornerColours(pixels), QString::fromLatin1(o.corners));
        if (o.tag == 1) {
            EXPECT_EQ(stored.first().second, photo);
        }
    }
}

// A picture larger than it prints is stored with 300 pixels an inch of the largest box it is drawn in,
// its proportions kept: a photo as a JPEG, a picture with transparency as a PNG. One that would not get
// smaller (a drawing of two colours), or is that small already, is stored as it came. The files stay
// as they are.
TEST_F(DocxPictures, APictureLargerThanItPrintsIsStoredAtThePrintsResolution)
{
    const QImage photo = testsupport::quadrantPicture(4000, 3000);
    ASSERT_TRUE(testsupport::writeAll(path("photo.jpg"), testsupport::orientedJpeg(photo, 1)));
    QImage glass(2000, 1000, QImage::Format_ARGB32);
    glass.fill(QColor(0, 0, 255, 128));
    ASSERT_TRUE(glass.save(path("glass.png"), "PNG"));
    // Stripes of two colours, four pixels wide, shifted every five lines.
    QImage drawing(3000, 2000, QImage::Format_Mono);
    drawing.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < drawing.height(); ++y)
        std::memset(drawing.scanLine(y), (y / 5) % 2 ? 0xF0 : 0x0F, size_t(drawing.bytesPerLine()));
    ASSERT_TRUE(drawing.save(path("drawing.png"), "PNG"));
    const QByteArray photoBytes = testsupport::readAll(path("photo.jpg"));

    open(para(start(1, "A") + end(1)) + para(start(2, "B") + end(2)) + para(start(3, "C") + end(3))
         + para(start(4, "D") + end(4)));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("A"), path("photo.jpg"), QStringLiteral("小"), {160, 110}));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("B"), path("photo.jpg"), QStringLiteral("大"), {160, 110}));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("C"), path("glass.png"), QStringLiteral("透明"), {160, 110}));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("D"), path("drawing.png"), QStringLiteral("线图"), {160, 110}));
    // The same photo drawn larger elsewhere: it is stored for its largest box.
    EXPECT_EQ(doc.resizeInlinePictures(QStringLiteral("大"), {320, 220}), 1);
    const QString file = path(QStringLiteral("out.docx"));
    ASSERT_TRUE(doc.save(file));

    const QList<QPair<QString, QByteArray>> stored = storedPictures(file);
    ASSERT_EQ(stored.size(), 3);
    struct Expected
    {
        const char *what;
        const char *extension;
        DocxSize box; // as drawn, in points
    };
    const Expected expected[] = {
        {"the photo", ".jpeg", {293.333, 220}},
        {"the transparent picture", ".png", {160, 80}},
    };
    for (qsizetype i = 0; i < 2; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.what);
        EXPECT_TRUE(stored.at(i).first.endsWith(QString::fromLatin1(e.extension)))
            << stored.at(i).first.toStdString();
        const QImage image = QImage::fromData(stored.at(i).second);
        // 300 pixels an inch of the box each way, at least, by a pixel at most more.
        EXPECT_GE(image.width(), printPixels(e.box.width));
        EXPECT_LE(image.width(), printPixels(e.box.width) + 1);
        EXPECT_GE(image.height(), printPixels(e.box.height));
        EXPECT_LE(image.height(), printPixels(e.box.height) + 1);
        if (i == 0) {
            EXPECT_EQ(testsupport::cornerColours(image), QStringLiteral("RGBY"));
        } else {
            EXPECT_EQ(qAlpha(image.pixel(10, 10)), 128);
        }
    }
    EXPECT_LT(stored.at(0).second.size(), photoBytes.size() / 5);
    EXPECT_EQ(stored.at(2).second, testsupport::readAll(path("drawing.png")));
    EXPECT_EQ(testsupport::readAll(path("photo.jpg")), photoBytes);
    // The package names each picture's kind.
    const QByteArray types = testsupport::packagePart(file, QStringLiteral("[Content_Types].xml"));
    EXPECT_TRUE(types.contains("Extension=\"jpeg\"") && types.contains("Extension=\"png\""));
    const QByteArray rels = testsupport::packagePart(file, QStringLiteral("word/_rels/document.xml.rels"));
    for (const auto &[name, bytes] : stored)
        EXPECT_TRUE(rels.contains(name.mid(5).toUtf8())) << name.toStdString();
    // Saving again stores the same.
    ASSERT_TRUE(doc.save(path(QStringLiteral("again.docx"))));
    EXPECT_EQ(storedPictures(path(QStringLiteral("again.docx"))), stored);
}

// LibreOffice, which draws an embedded picture's pixels as they are stored, shows a phone's portrait
// photo upright in a portrait frame.
TEST_F(DocxPictures, LibreOfficeShowsAPhonesPortraitPhotoUpright)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the file is not read back";
    ASSERT_TRUE(testsupport::writeAll(path("phone.jpg"),
                                      testsupport::orientedJpeg(testsupport::quadrantPicture(80, 40), 6)));
    open(para(run("竖拍")) + para(start(1, "P") + end(1)));
    ASSERT_TRUE(doc.setPicture(QStringLiteral("P"), path("phone.jpg"), QStringLiteral("照片"), {160, 110}));
    const QString file = path(QStringLiteral("phone.docx"));
    ASSERT_TRUE(doc.save(file));
    const QString flat = QString::fromUtf8(
        testsupport::convertWithOffice(soffice, file, QStringLiteral("fodt"), QStringLiteral("fodt")));
    static const QRegularExpression frame(
        QStringLiteral("<draw:frame[^>]*svg:width=\"([0-9.]+)[a-z]+\"[^>]*svg:height=\"([0-9.]+)[a-z]+\""));
    const QRegularExpressionMatch size = frame.match(flat);
    ASSERT_TRUE(size.hasMatch()) << flat.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble() / size.captured(2).toDouble(), 0.5, 0.01);
    static const QRegularExpression data(QStringLiteral("<office:binary-data>([^<]*)</office:binary-data>"));
    const QRegularExpressionMatch image = data.match(flat);
    ASSERT_TRUE(image.hasMatch());
    const QImage shown = QImage::fromData(QByteArray::fromBase64(image.captured(1).toLatin1()));
    EXPECT_EQ(shown.size(), QSize(40, 80));
    EXPECT_EQ(testsupport::cornerColours(shown), QStringLiteral("BRYG"));
}

} // namespace
