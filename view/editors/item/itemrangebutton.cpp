/*
 * Fits a range text into whatever width the button has. The full text stays in m_range, because
 * the button's own text may already be cut, and every resize shortens it afresh from there.
 */
#include "itemrangebutton.h"

#include <QResizeEvent>

#include <algorithm>

namespace orv {

void ItemRangeButton::setRange(const QString &range)
{
    m_range = range;
    setToolTip(range);
    showRange();
}

QSize ItemRangeButton::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("MM第99天…")),
                 QPushButton::sizeHint().height());
}

void ItemRangeButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    showRange();
}

void ItemRangeButton::showRange()
{
    // The button's frame and padding take about a character on either side.
    const int room = width() - 2 * fontMetrics().horizontalAdvance(QLatin1Char('M'));
    setText(fontMetrics().elidedText(m_range, Qt::ElideRight, std::max(room, 0)));
}

} // namespace orv
