#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace orv {

// Pictures as they were taken. Every picture file that the program draws or publishes is read here, so
// that a photo stands upright wherever it appears: a camera stores a portrait photo as the sensor's
// landscape pixels with an orientation (EXIF) that says how to turn them, and this reader turns them,
// the mirrored orientations included. A picture is decoded at the size it is wanted, not larger: a
// JPEG then decodes only a fraction of its pixels, and nothing larger than what is shown stays in memory.
//
// A reader reads its picture once; make another to read it again.
class PictureReader
{
public:
    // The picture in a file, or in bytes held in memory.
    explicit PictureReader(const QString &path);
    explicit PictureReader(const QByteArray &bytes);
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // The kind of picture as Qt names it ("jpeg", "png", "gif", "bmp"…), whatever the file is called;
    // empty when no reader of this program takes the data for a picture.
    QByteArray format() const;
    // Its pixels across and down as it shows, upright; empty when it is no picture this program reads.
    QSize size() const;
    // Its pixels across and down as the file stores them.
    QSize storedSize() const;
    // True when the file stores the picture other than upright (turned, mirrored or both).
    bool isTurned() const;
    // The size it shows at by itself, upright, in points: its pixels at the resolution the file claims
    // where that claim is sane (10 to 10,000 pixels an inch) and the same across and down, at 96 pixels
    // an inch otherwise. A claim never changes the picture's proportions: those are its pixels'.
    // Empty when it is no picture this program reads.
    QSizeF naturalSize() const;

    // The picture upright, scaled down at its proportions to fit `bound` (never up), decoded at about
    // that size; the whole picture for an empty bound. A null image when it cannot be read, with the
    // reason in errorString().
    QImage read(const QSize &bound = QSize());
    QString errorString() const;

    // The largest size of `size`'s proportions that fits `bound`, but never larger than `size`; at
    // least one pixel each way. `size` itself for an empty bound.
    static QSize fittedInto(const QSize &size, const QSize &bound);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace orv
