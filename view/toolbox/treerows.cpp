#include "treerows.h"

#include "app/orvanta.h"
#include "logic/editing/findhistory.h"
#include "view/widgets/uo_picbutton2.h"

#include <QComboBox>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace orv::treerows {

namespace {

// The data role is the one gf_findtvi compares when it searches by data.
constexpr int kDataRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

// The rows' tree: for each row, the rows of its children, in order (index -1 for the top level). The
// first row stands at the top level, whatever its depth: the rows of one part of a tree start deeper.
QHash<int, QList<int>> childrenOf(const QList<toolbox::TreeRow> &rows)
{
    QHash<int, QList<int>> children;
    QList<int> parents;
    const int top = rows.isEmpty() ? 1 : rows.constFirst().depth;
    for (int i = 0; i < rows.size(); ++i) {
        parents.resize(qMax(qMin(rows.at(i).depth - top, int(parents.size())), 0));
        children[parents.isEmpty() ? -1 : parents.last()].append(i);
        parents.append(i);
    }
    return children;
}

void setRow(QTreeWidgetItem &item, const toolbox::TreeRow &row, const QList<QIcon> &pictures)
{
    // Items are kept across updates, so unchanged values are not written again: each write redraws.
    if (item.text(0) != row.label)
        item.setText(0, row.label);
    if (item.data(0, kDataRole).toString() != row.data)
        item.setData(0, kDataRole, row.data);
    if (item.data(0, kPictureRole).toInt() != row.picture) {
        item.setData(0, kPictureRole, row.picture);
        item.setIcon(
            0, row.picture >= 1 && row.picture <= pictures.size() ? pictures.at(row.picture - 1) : QIcon());
    }
}

// A node made afresh with everything below it, built before it joins the tree: the tree takes the whole
// branch in one insertion instead of one per node.
struct Branch
{
    QTreeWidgetItem *top = nullptr;
    QList<QTreeWidgetItem *> open; // the nodes to open once the branch stands in the tree
    int made = 0;
};

class Reconciler
{
public:
    using Expanded = std::function<bool(const toolbox::TreeRow &)>;

    Reconciler(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures,
               Expanded expanded = {})
        : m_tree(tree), m_rows(rows), m_pictures(pictures), m_children(childrenOf(rows)),
          m_expanded(std::move(expanded))
    { }

    int run()
    {
        children(nullptr, childItems(nullptr), m_children.value(-1));
        return m_made;
    }

    // The rows' first row is `item`'s, the others lie below it: the item takes the row's label and
    // picture and its children become those of the rows.
    int reconcile(QTreeWidgetItem *item)
    {
        setRow(*item, m_rows.constFirst(), m_pictures);
        children(item, childItems(item), m_children.value(0));
        return m_made;
    }

    // A new branch of the rows' first row, placed under `parent` (null: the top level) at `index`.
    int insertBranch(QTreeWidgetItem *parent, int index)
    {
        place(parent, index, 0);
        return m_made;
    }

    // Puts a kept item at `index`; taking it out of the tree forgets which of its nodes were open,
    // selected and current.
    void move(QTreeWidgetItem *parent, int index, QTreeWidgetItem *item)
    {
        QList<QTreeWidgetItem *> open;
        QList<QTreeWidgetItem *> selected;
        QTreeWidgetItem *current = nullptr;
        for (QTreeWidgetItemIterator it(item); *it && (*it == item || isInside(*it, item)); ++it) {
            if ((*it)->isExpanded())
                open.append(*it);
            if ((*it)->isSelected())
                selected.append(*it);
            if (m_tree.currentItem() == *it)
                current = *it;
        }
        if (parent)
            parent->takeChild(parent->indexOfChild(item));
        else
            m_tree.takeTopLevelItem(m_tree.indexOfTopLevelItem(item));
        insert(parent, index, item);
        for (QTreeWidgetItem *node : std::as_const(open))
            node->setExpanded(true);
        if (current)
            m_tree.setCurrentItem(current);
        for (QTreeWidgetItem *node : std::as_const(selected))
            node->setSelected(true);
    }

private:
    QList<QTreeWidgetItem *> childItems(QTreeWidgetItem *parent) const
    {
        QList<QTreeWidgetItem *> items;
        const int count = parent ? parent->childCount() : m_tree.topLevelItemCount();
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items.append(parent ? parent->child(i) : m_tree.topLevelItem(i));
        return items;
    }

    QTreeWidgetItem *child(QTreeWidgetItem *parent, int index) const
    {
        return parent ? parent->child(index) : m_tree.topLevelItem(index);
    }

    bool expandedFor(const toolbox::TreeRow &row) const
    {
        return m_expanded ? m_expanded(row) : row.expanded;
    }

    void makeBranch(int row, QTreeWidgetItem *parent, Branch &branch) const
    {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        setRow(*item, m_rows.at(row), m_pictures);
        ++branch.made;
        if (!branch.top)
            branch.top = item;
        if (expandedFor(m_rows.at(row)))
            branch.open.append(item);
        for (const int below : m_children.value(row))
            makeBranch(below, item, branch);
    }

    // Makes the branch of `row` and puts it under `parent` at `index`.
    void place(QTreeWidgetItem *parent, int index, int row)
    {
        Branch branch;
        makeBranch(row, nullptr, branch);
        insert(parent, index, branch.top);
        for (QTreeWidgetItem *node : std::as_const(branch.open))
            node->setExpanded(true);
        m_made += branch.made;
    }

    // Makes the children of `parent` (null: the top level) those of the built `wanted` rows, reusing
    // the `existing` items by data.
    void children(QTreeWidgetItem *parent, const QList<QTreeWidgetItem *> &existing, const QList<int> &wanted)
    {
        QHash<QString, QList<QTreeWidgetItem *>> byData;
        for (QTreeWidgetItem *item : existing)
            byData[dataOf(item)].append(item);
        QList<QTreeWidgetItem *> kept;
        kept.reserve(wanted.size());
        for (const int row : wanted) {
            QList<QTreeWidgetItem *> &same = byData[m_rows.at(row).data];
            kept.append(same.isEmpty() ? nullptr : same.takeFirst());
        }
        // What is built no more goes first, so that the kept items stand in their old order.
        for (const QList<QTreeWidgetItem *> &left : std::as_const(byData))
            qDeleteAll(left);

        for (int i = 0; i < wanted.size(); ++i) {
            const int row = wanted.at(i);
            QTreeWidgetItem *item = kept.at(i);
            if (!item) {
                place(parent, i, row);
                continue;
            }
            if (child(parent, i) != item)
                move(parent, i, item);
            setRow(*item, m_rows.at(row), m_pictures);
            children(item, childItems(item), m_children.value(row));
        }
    }

    void insert(QTreeWidgetItem *parent, int index, QTreeWidgetItem *item)
    {
        if (parent)
            parent->insertChild(index, item);
        else
            m_tree.insertTopLevelItem(index, item);
    }

    static bool isInside(const QTreeWidgetItem *node, const QTreeWidgetItem *ancestor)
    {
        for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            if (p == ancestor)
                return true;
        return false;
    }

    QTreeWidget &m_tree;
    const QList<toolbox::TreeRow> &m_rows;
    const QList<QIcon> &m_pictures;
    QHash<int, QList<int>> m_children;
    Expanded m_expanded;
    int m_made = 0;
};

// Makes the children of `parent` the given ones: a child without rows is the item of that data, kept
// as it is; a child with rows is built into the item of its data or made anew. False (and nothing
// changed) when a child to keep is not there.
bool followChildren(QTreeWidget &tree, QTreeWidgetItem *parent, const QList<toolbox::TreeChild> &wanted,
                    const QList<QIcon> &pictures, const Reconciler::Expanded &expanded, int &made)
{
    QHash<QString, QList<QTreeWidgetItem *>> byData;
    for (int i = 0; i < parent->childCount(); ++i)
        byData[dataOf(parent->child(i))].append(parent->child(i));
    QList<QTreeWidgetItem *> kept;
    kept.reserve(wanted.size());
    for (const toolbox::TreeChild &child : wanted) {
        QList<QTreeWidgetItem *> &same = byData[child.data];
        if (same.isEmpty() && child.rows.isEmpty())
            return false;
        kept.append(same.isEmpty() ? nullptr : same.takeFirst());
    }
    for (const QList<QTreeWidgetItem *> &left : std::as_const(byData))
        qDeleteAll(left);
    static const QList<toolbox::TreeRow> none;
    Reconciler mover(tree, none, pictures, expanded);
    for (int i = 0; i < wanted.size(); ++i) {
        const toolbox::TreeChild &child = wanted.at(i);
        QTreeWidgetItem *item = kept.at(i);
        if (!item) {
            made += Reconciler(tree, child.rows, pictures, expanded).insertBranch(parent, i);
            continue;
        }
        if (parent->child(i) != item)
            mover.move(parent, i, item);
        if (!child.rows.isEmpty())
            made += Reconciler(tree, child.rows, pictures, expanded).reconcile(item);
    }
    return true;
}

} // namespace

QList<QIcon> pictures(const QStringList &files)
{
    QList<QIcon> icons;
    for (const QString &file : files)
        icons.append(
            QIcon(uo_picbutton2::pictureFile(globals().as_apppath + QStringLiteral("\\Resource\\") + file)));
    return icons;
}

void fill(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures)
{
    const QSignalBlocker blocker(&tree);
    tree.clear();
    // The branches are built apart and join the tree at once: one insertion, not one per node.
    QList<QTreeWidgetItem *> tops;
    QList<QTreeWidgetItem *> open;
    QList<QTreeWidgetItem *> parents;
    for (const toolbox::TreeRow &row : rows) {
        parents.resize(qMax(qMin(row.depth - 1, int(parents.size())), 0));
        QTreeWidgetItem *parent = parents.isEmpty() ? nullptr : parents.last();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        if (!parent)
            tops.append(item);
        setRow(*item, row, pictures);
        if (row.expanded)
            open.append(item);
        parents.append(item);
    }
    tree.addTopLevelItems(tops);
    for (QTreeWidgetItem *item : std::as_const(open))
        item->setExpanded(true);
}

int update(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures)
{
    const QSignalBlocker blocker(&tree);
    return Reconciler(tree, rows, pictures).run();
}

bool follow(QTreeWidget &tree, const toolbox::TreeUpdate &update, const QList<QIcon> &pictures,
            const std::function<bool(const toolbox::TreeRow &)> &expanded, int *made)
{
    const QSignalBlocker blocker(&tree);
    int count = 0;
    QTreeWidgetItem *root = tree.topLevelItemCount() == 1 ? tree.topLevelItem(0) : nullptr;
    if (!root || update.whole)
        return false;
    const auto childOf = [](QTreeWidgetItem *parent, const QString &data) -> QTreeWidgetItem * {
        for (int i = 0; i < parent->childCount(); ++i)
            if (dataOf(parent->child(i)) == data)
                return parent->child(i);
        return nullptr;
    };
    for (const toolbox::TreeChildren &list : update.lists) {
        QTreeWidgetItem *parent = dataOf(root) == list.parent ? root : childOf(root, list.parent);
        if (!parent || !followChildren(tree, parent, list.children, pictures, expanded, count))
            return false;
    }
    if (update.document)
        setRow(*root, *update.document, pictures);
    if (made)
        *made = count;
    return true;
}

QString dataOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kDataRole).toString() : QString();
}

int pictureOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kPictureRole).toInt() : 0;
}

void expandAll(QTreeWidget &tree)
{
    QTreeWidgetItem *top = tree.topLevelItem(0);
    if (!top)
        return;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        (*it)->setExpanded(true);
    tree.setCurrentItem(top);
}

void collapseAll(QTreeWidget &tree)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->parent() && (*it)->isExpanded())
            (*it)->setExpanded(false);
    }
}

void recordFindText(QComboBox &box, Table &history, const QString &text)
{
    if (!FindHistory::record(history, text))
        return;
    const QSignalBlocker blocker(&box);
    const QString typed = box.currentText();
    box.clear();
    box.addItems(FindHistory::texts(history));
    box.setCurrentIndex(-1);
    box.setEditText(typed);
}

} // namespace orv::treerows
