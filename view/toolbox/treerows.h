#pragma once

#include "logic/toolbox/documenttree.h"
#include "logic/toolbox/structuretree.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {
class Table;
}

namespace orv::treerows {

// The pictures of a tree's picture list (treepicture::documentTreePictures or
// referenceTreePictures), read from the program's resource folder; index n is picture n + 1.
QList<QIcon> pictures(const QStringList &files);

// Replaces the items of `tree` by the built rows: each row the last child of the last row one depth
// up, with its label, data, picture and expanded flag. The items are made before they join the tree,
// which takes them in one insertion. The tree's signals are blocked meanwhile, so no expand or collapse
// of the build reaches a listener.
void fill(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures);

// Brings the items of `tree` to the built rows, changing only what differs: a node found again under
// the same parent by its data keeps its item (and so its expansion, selection and current state) and
// takes the row's label and picture; nodes no longer built are removed and new ones made as fill()
// makes them. Signals are blocked as in fill(). Returns the number of items made.
int update(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures);

// Brings the items of `tree` to a part-by-part update (logic/toolbox/documenttree.h): the document
// node's row, and each listed node's children, a child without rows kept with everything below it and
// put in its place, a child with rows brought to them as update() does, a new one made with its branch
// opened as `expanded` says. Signals are blocked as in fill(). False when the tree lacks a node the
// update names, or for a whole update: then the caller builds the whole tree. `made` (when given) gets
// the number of items made.
bool follow(QTreeWidget &tree, const toolbox::TreeUpdate &update, const QList<QIcon> &pictures,
            const std::function<bool(const toolbox::TreeRow &)> &expanded, int *made = nullptr);

// A node's data and picture number as fill() stored them ("" and 0 for no item).
QString dataOf(const QTreeWidgetItem *item);
int pictureOf(const QTreeWidgetItem *item);

// Expand all: every node open, the root selected. Collapse all: every node but the root closed.
void expandAll(QTreeWidget &tree);
void collapseAll(QTreeWidget &tree);

// Keeps a searched text in a find box's history (FindHistory::record) and lists the history in the box,
// latest first, leaving the text in its edit field as it was.
void recordFindText(QComboBox &box, Table &history, const QString &text);

} // namespace orv::treerows
