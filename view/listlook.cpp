/*
 * Changes a list's look through its palette and its vertical header alone.
 */
#include "listlook.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace orv {

void applyCurrentRowColour(QAbstractItemView *list, const QColor &colour)
{
    QPalette palette = list->palette();
    // Given no colour group, setColor sets active, inactive and disabled alike.
    palette.setColor(QPalette::Highlight, colour);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    list->setPalette(palette);
}

void fitRowsToText(QTableView *list)
{
    QHeaderView *rows = list->verticalHeader();
    // A font 14 pixels high gives a minimum of 16 and rows of 20.
    rows->setMinimumSectionSize(list->fontMetrics().height() + 2);
    rows->setDefaultSectionSize(list->fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace orv
