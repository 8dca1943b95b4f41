/*
 * Works on a copy of the widget's palette and sets it back once all given roles are changed, so
 * the other roles keep their colours.
 */
#include "windowcolour.h"

#include "app/orvanta.h"

#include <QWidget>

namespace orv {

void applyWindowColour(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles)
{
    const QColor colour = globals().gl_color;
    if (!colour.isValid())
        return;
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace orv
