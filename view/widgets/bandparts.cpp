/*
 * Builds the two child widgets of a button band, a label that stretches its picture and a frame
 * filled with one colour; the parent owns both.
 */
#include "bandparts.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "picturepixmap.h"
#include "uo_picbutton2.h"

#include <QFrame>
#include <QLabel>

namespace orv {

QLabel *bandPicture(QWidget *parent, const QRect &units)
{
    auto *band = new QLabel(parent);
    band->setGeometry(unitsRect(units.x(), units.y(), units.width(), units.height()));
    band->setPixmap(picturePixmap(
        uo_picbutton2::pictureFile(globals().as_apppath + QStringLiteral("\\Resource\\bandtitle.jpg"))));
    band->setScaledContents(true);
    return band;
}

QFrame *bandLine(QWidget *parent, const QColor &colour)
{
    auto *line = new QFrame(parent);
    // The frame has no shape to draw, so its colour shows only because the widget fills itself
    // from the palette's Window role.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->resize(1, 1);
    return line;
}

} // namespace orv
