// The one picture reader: photos upright whatever orientation their camera stored, read at the size
// they are wanted, and a natural size from a resolution claim only where the claim is sane.

#include "runtime/picturereader.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace orv;

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every EXIF orientation, the mirrored ones included, shows the picture as the camera saw it; at full
// size, at the size of a box (decoded at that size, the box taken upright), from a file and from bytes.
TEST(PictureReader, EveryOrientationShowsThePictureUpright)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const testsupport::Orientation &o : testsupport::kOrientations) {
        SCOPED_TRACE(o.tag);
        const QByteArray photo = testsupport::orientedJpeg(testsupport::quadrantPicture(80, 40), o.tag);
        const QSize upright = o.quarter ? QSize(40, 80) : QSize(80, 40);

        PictureReader reader(photo);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.storedSize(), QSize(80, 40));
        EXPECT_EQ(reader.size(), upright);
        EXPECT_EQ(reader.isTurned(), o.tag != 1);
        const QImage whole = reader.read();
        EXPECT_EQ(whole.size(), upright);
        EXPECT_EQ(testsupport::cornerColours(whole), QString::fromLatin1(o.corners));

        const QString file = QDir(dir.path()).filePath(QStringLiteral("photo%1.jpg").arg(o.tag));
        ASSERT_TRUE(testsupport::writeAll(file, photo));
        PictureReader fromFile(file);
        const QImage boxed = fromFile.read(QSize(30, 30));
        EXPECT_EQ(boxed.size(), o.quarter ? QSize(15, 30) : QSize(30, 15));
        EXPECT_EQ(testsupport::cornerColours(boxed.scaled(boxed.size() * 4)), QString::fromLatin1(o.corners));
    }
}

// Proportions come from the pixels; a resolution claim sets only the natural size, and only where it is
// sane and the same across and down. 400 x 300 pixels.
TEST(PictureReader, AResolutionClaimSetsOnlyTheNaturalSize)
{
    struct Case
    {
        const char *what;
        const char *format;
        int dpmX;
        int dpmY;
        QSizeF natural; // in points
    };
    const Case cases[] = {
        {"a PNG without a claim", "PNG", 0, 0, {300, 225}},
        {"a PNG at 300 pixels an inch", "PNG", 11811, 11811, {96, 72}},
        {"a JPEG at 300 pixels an inch", "JPEG", 11811, 11811, {96, 72}},
        {"a BMP at 300 pixels an inch", "BMP", 11811, 11811, {96, 72}},
        {"1 x 65,535 pixels a metre", "PNG", 1, 65535, {300, 225}},
        {"65,535 x 1 pixels a metre", "PNG", 65535, 1, {300, 225}},
        {"one pixel a metre both ways", "PNG", 1, 1, {300, 225}},
        {"the largest claim both ways", "PNG", 2147483647, 2147483647, {300, 225}},
        {"300 x 150 pixels an inch", "JPEG", 11811, 5906, {300, 225}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = testsupport::quadrantPicture(400, 300);
        if (c.dpmX > 0) {
            image.setDotsPerMeterX(c.dpmX);
            image.setDotsPerMeterY(c.dpmY);
        }
        const PictureReader reader(encoded(image, c.format));
        EXPECT_EQ(reader.size(), QSize(400, 300));
        const QSizeF natural = reader.naturalSize();
        EXPECT_NEAR(natural.width(), c.natural.width(), 0.1);
        EXPECT_NEAR(natural.height(), c.natural.height(), 0.1);
    }
    // A portrait photo turned upright has the natural size of its upright pixels.
    const PictureReader turned(testsupport::orientedJpeg(testsupport::quadrantPicture(400, 300), 6));
    EXPECT_EQ(turned.naturalSize(), QSizeF(225, 300));
}

TEST(PictureReader, WhatIsNoPictureReadsAsNothingWithAReason)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>";
    const QByteArray photo = testsupport::orientedJpeg(testsupport::quadrantPicture(80, 40), 1);
    for (const QByteArray &bytes : {QByteArray(), QByteArray("plain text"), photo.left(20)}) {
        PictureReader reader(bytes);
        EXPECT_TRUE(reader.format().isEmpty());
        EXPECT_TRUE(reader.size().isEmpty());
        EXPECT_TRUE(reader.naturalSize().isEmpty());
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_FALSE(reader.errorString().isEmpty());
    }
    // An SVG drawing reads only where Qt has its plug-in.
    PictureReader drawing(svg);
    EXPECT_TRUE(drawing.format().isEmpty() || drawing.format() == "svg");
    EXPECT_TRUE(PictureReader(QStringLiteral("/nonexistent/photo.jpg")).read().isNull());
}

TEST(PictureReader, ABoxFitsAtThePicturesProportionsAndNeverEnlarges)
{
    struct Case
    {
        QSize size;
        QSize bound;
        QSize fitted;
    };
    const Case cases[] = {
        {{4000, 3000}, {667, 458}, {611, 458}}, {{3000, 4000}, {667, 458}, {344, 458}},
        {{300, 200}, {667, 458}, {300, 200}},   {{4000, 3000}, {}, {4000, 3000}},
        {{20000, 10}, {100, 100}, {100, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PictureReader::fittedInto(c.size, c.bound), c.fitted)
            << c.size.width() << "x" << c.size.height();
}

} // namespace
