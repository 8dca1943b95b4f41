#pragma once

#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

// Finds the next item of tv_tree that matches data, walking depth first (each item before its
// children, collapsed branches included) from the item after tvibegin; after the last item of the tree
// it goes on with the first top-level item, and it gives up on arriving back at tvibegin. The start
// item itself is never compared. A null tvibegin means the first top-level item.
//
// What is compared (always case-sensitive):
// - findby false: the item's label, the text of column 0, against data as text;
// - findby true: the item's data, the Qt::UserRole value of column 0, against data.
// bylike false asks for equality; true asks that the text of data occurs in the label (or in the data
// taken as text). An empty text is contained in nothing.
//
// Returns the matching item, or nullptr when none matches, when the tree is empty or when tvibegin does
// not belong to tv_tree. The tree is not changed and nothing is selected.
QTreeWidgetItem *gf_findtvi(QTreeWidget *tv_tree, bool findby, const QVariant &data, bool bylike,
                            QTreeWidgetItem *tvibegin);

} // namespace orv
