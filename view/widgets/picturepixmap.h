#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace orv {

// A picture file as the screen shows it, read through the program's one picture reader: upright, and
// for a box, decoded at the box's size in the screen's pixels (`ratio` of them a point), its
// proportions kept, a smaller picture enlarged to fill it. A null pixmap when the file is no picture
// this program reads. Without a box, the picture at its own size.
QPixmap picturePixmap(const QString &path, const QSize &box = QSize(), qreal ratio = 1);

} // namespace orv
