#include "picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace orv {

namespace {

constexpr double kDefaultPpi = 96;
constexpr double kMetresPerInch = 0.0254;

// Pixels an inch across and down that a PNG claims in its pHYs chunk, which stands in front of the
// pixel data; nothing where it claims none in metres.
std::optional<QSizeF> pngClaim(QIODevice &device)
{
    constexpr qint64 kSignature = 8;
    constexpr qint64 kChunkFrame = 12; // length, type, checksum
    for (qint64 at = kSignature; device.seek(at);) {
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            break;
        const qint64 length = qFromBigEndian<quint32>(head.constData());
        const QByteArrayView type(head.constData() + 4, 4);
        if (type == "IDAT" || type == "IEND")
            break;
        if (type == "pHYs" && length == 9) {
            const QByteArray data = device.read(9);
            if (data.size() == 9 && data.at(8) == 1)
                return QSizeF(qFromBigEndian<quint32>(data.constData()) * kMetresPerInch,
                              qFromBigEndian<quint32>(data.constData() + 4) * kMetresPerInch);
            break;
        }
        at += kChunkFrame + length;
    }
    return std::nullopt;
}

// What a JPEG claims in its JFIF segment, in front of the first scan: dots an inch or a centimetre; a
// density without a unit states only the pixels' aspect, which is no claim.
std::optional<QSizeF> jpegClaim(QIODevice &device)
{
    if (!device.seek(2))
        return std::nullopt;
    for (int segments = 0; segments < 64; ++segments) {
        const QByteArray head = device.read(4);
        if (head.size() < 4 || quint8(head.at(0)) != 0xFF)
            break;
        const quint8 marker = quint8(head.at(1));
        const qint64 length = qFromBigEndian<quint16>(head.constData() + 2);
        if (marker == 0xDA || marker == 0xD9 || length < 2)
            break;
        if (marker == 0xE0 && length >= 16) {
            const QByteArray data = device.read(14);
            if (data.size() == 14 && data.startsWith(QByteArrayView("JFIF\0", 5))) {
                const int unit = quint8(data.at(7));
                const double x = qFromBigEndian<quint16>(data.constData() + 8);
                const double y = qFromBigEndian<quint16>(data.constData() + 10);
                if (unit == 1)
                    return QSizeF(x, y);
                if (unit == 2)
                    return QSizeF(x * 2.54, y * 2.54);
            }
            break;
        }
        if (!device.seek(device.pos() - 2 + length))
            break;
    }
    return std::nullopt;
}

// Pixels a metre that a BMP's information header claims.
std::optional<QSizeF> bmpClaim(QIODevice &device)
{
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray head = device.read(46);
    if (head.size() < 46 || qFromLittleEndian<quint32>(head.constData() + 14) < 40)
        return std::nullopt;
    return QSizeF(qFromLittleEndian<qint32>(head.constData() + 38) * kMetresPerInch,
                  qFromLittleEndian<qint32>(head.constData() + 42) * kMetresPerInch);
}

// The resolution that decides a picture's natural size: the claim when it is sane and square.
double pixelsAnInch(const QByteArray &format, QIODevice &device)
{
    std::optional<QSizeF> claim;
    if (format == "png")
        claim = pngClaim(device);
    else if (format == "jpeg")
        claim = jpegClaim(device);
    else if (format == "bmp")
        claim = bmpClaim(device);
    if (!claim)
        return kDefaultPpi;
    const double x = claim->width();
    const double y = claim->height();
    const auto sane = [](double ppi) { return ppi >= 10 && ppi <= 10000; };
    // Both directions stated in whole units of their own may differ by a rounding.
    if (!sane(x) || !sane(y) || std::abs(x - y) > 0.01 * std::max(x, y))
        return kDefaultPpi;
    return (x + y) / 2;
}

} // namespace

struct PictureReader::Private
{
    QString path;
    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader;
    bool measured = false;
    QSize stored;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;
    QByteArray format;
    bool consumed = false;
    QString error;

    void measure()
    {
        if (measured)
            return;
        measured = true;
        // The kind from the bytes, not from the name: a PNG called .jpg is a PNG.
        format = reader.canRead() ? reader.format() : QByteArray();
        if (format.isEmpty())
            return;
        stored = reader.size();
        transformation = reader.transformation();
        if (!stored.isValid() || stored.isEmpty()) {
            stored = QSize();
            format.clear();
        }
    }
    bool quarterTurn() const { return transformation.testFlag(QImageIOHandler::TransformationRotate90); }
    // A fresh device over the picture's bytes, for reading what its header claims.
    std::unique_ptr<QIODevice> openAgain() const
    {
        std::unique_ptr<QIODevice> device;
        if (path.isEmpty()) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(bytes);
            device = std::move(buffer);
        } else {
            device = std::make_unique<QFile>(path);
        }
        if (!device->open(QIODevice::ReadOnly))
            return {};
        return device;
    }
};

PictureReader::PictureReader(const QString &path) : d(std::make_unique<Private>())
{
    d->path = path;
    d->reader.setFileName(path);
    d->reader.setDecideFormatFromContent(true);
}

PictureReader::PictureReader(const QByteArray &bytes) : d(std::make_unique<Private>())
{
    d->bytes = bytes;
    d->buffer.setBuffer(&d->bytes);
    d->buffer.open(QIODevice::ReadOnly);
    d->reader.setDevice(&d->buffer);
    d->reader.setDecideFormatFromContent(true);
}

PictureReader::~PictureReader() = default;

QByteArray PictureReader::format() const
{
    d->measure();
    return d->format;
}

QSize PictureReader::storedSize() const
{
    d->measure();
    return d->stored;
}

QSize PictureReader::size() const
{
    d->measure();
    return d->quarterTurn() ? d->stored.transposed() : d->stored;
}

bool PictureReader::isTurned() const
{
    d->measure();
    return d->transformation != QImageIOHandler::TransformationNone;
}

QSizeF PictureReader::naturalSize() const
{
    const QSize pixels = size();
    if (pixels.isEmpty())
        return {};
    const std::unique_ptr<QIODevice> device = d->openAgain();
    const double ppi = device ? pixelsAnInch(d->format, *device) : kDefaultPpi;
    return QSizeF(pixels.width() * 72.0 / ppi, pixels.height() * 72.0 / ppi);
}

QImage PictureReader::read(const QSize &bound)
{
    const QSize shown = size();
    if (d->consumed) {
        d->error = QStringLiteral("the picture was read already");
        return {};
    }
    d->consumed = true;
    if (shown.isEmpty()) {
        d->error = d->reader.errorString();
        return {};
    }
    d->reader.setAutoTransform(true);
    // The reader scales the pixels as stored and turns them afterwards.
    const QSize wanted = fittedInto(shown, bound);
    if (wanted != shown)
        d->reader.setScaledSize(d->quarterTurn() ? wanted.transposed() : wanted);
    QImage image = d->reader.read();
    if (image.isNull())
        d->error = d->reader.errorString();
    return image;
}

QString PictureReader::errorString() const
{
    return d->error;
}

QSize PictureReader::fittedInto(const QSize &size, const QSize &bound)
{
    if (bound.isEmpty() || size.isEmpty()
        || (size.width() <= bound.width() && size.height() <= bound.height()))
        return size;
    const double scale
        = std::min(double(bound.width()) / size.width(), double(bound.height()) / size.height());
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

} // namespace orv
