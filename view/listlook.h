#pragma once

#include <QColor>

class QAbstractItemView;
class QTableView;

namespace orv {

// Paints the current row of a list in `colour` (text stays black), whether or not the list has the
// focus, and every other row as the list paints it.
void applyCurrentRowColour(QAbstractItemView *list, const QColor &colour);

// Rows as high as one line of the list's text needs, so that a list shows as many rows as its height
// holds.
void fitRowsToText(QTableView *list);

} // namespace orv
