#pragma once

#include <QColor>
#include <QRect>

class QFrame;
class QLabel;
class QWidget;

namespace orv {

// The pieces of a window's button band: the band picture beside a row of buttons and the lines under
// the row. Positions are the caller's, in window units for the picture; the lines get their geometry
// from the caller's layout, which moves them when the window is resized.

// The picture "Resource\bandtitle.jpg" of the program folder, stretched over `units`.
QLabel *bandPicture(QWidget *parent, const QRect &units);

// A line of one colour, one pixel high until the caller places it.
QFrame *bandLine(QWidget *parent, const QColor &colour);

} // namespace orv
