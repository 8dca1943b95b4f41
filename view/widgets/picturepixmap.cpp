/*
 * Decodes a picture file for a box counted in device pixels and marks the pixmap with the ratio.
 */
#include "picturepixmap.h"

#include "runtime/picturereader.h"

#include <QImage>

namespace orv {

QPixmap picturePixmap(const QString &path, const QSize &box, qreal ratio)
{
    const QSize bound = box.isEmpty() ? QSize() : (QSizeF(box) * ratio).toSize();
    QImage image = PictureReader(path).read(bound);
    if (image.isNull())
        return {};
    // Enlarged only when both sides are short: 50 x 100 under a bound of 100 x 100 stays as read.
    if (!bound.isEmpty() && image.width() < bound.width() && image.height() < bound.height())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(bound.isEmpty() ? 1 : ratio);
    return pixmap;
}

} // namespace orv
