#include "treerows.h"

#include "app/orvanta.h"
#include "logic/editing/findhistory.h"
#include "view/widgets/uo_picbutton2.h"

#include <QComboBox>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orv::treerows {

namespace {

// The data role is the one gf_findtvi compares when it searches by data.
constexpr int kDataRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

// The rows' tree: for each row, the rows of its children, in order (index -1 for the top level).
QHash<int, QList<int>> childrenOf(const QList<toolbox::TreeRow> &rows)
{
    QHash<int, QList<int>> children;
    QList<int> parents;
    for (int i = 0; i < rows.size(); ++i) {
        parents.resize(qMax(qMin(rows.at(i).depth - 1, int(parents.size())), 0));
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

class Reconciler
{
public:
    Reconciler(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures)
        : m_tree(tree), m_rows(rows), m_pictures(pictures), m_children(childrenOf(rows))
    { }

    int run()
    {
        QList<QTreeWidgetItem *> existing;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            existing.append(m_tree.topLevelItem(i));
        children(nullptr, existing, m_children.value(-1));
        return m_made;
    }

private:
    QTreeWidgetItem *child(QTreeWidgetItem *parent, int index) const
    {
        return parent ? parent->child(index) : m_tree.topLevelItem(index);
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
                item = new QTreeWidgetItem;
                insert(parent, i, item);
                ++m_made;
                setRow(*item, m_rows.at(row), m_pictures);
                children(item, {}, m_children.value(row));
                item->setExpanded(m_rows.at(row).expanded);
                continue;
            }
            if (child(parent, i) != item)
                move(parent, i, item);
            setRow(*item, m_rows.at(row), m_pictures);
            QList<QTreeWidgetItem *> grandchildren;
            for (int k = 0; k < item->childCount(); ++k)
                grandchildren.append(item->child(k));
            children(item, grandchildren, m_children.value(row));
        }
    }

    void insert(QTreeWidgetItem *parent, int index, QTreeWidgetItem *item)
    {
        if (parent)
            parent->insertChild(index, item);
        else
            m_tree.insertTopLevelItem(index, item);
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
    int m_made = 0;
};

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
    QList<QTreeWidgetItem *> parents;
    for (const toolbox::TreeRow &row : rows) {
        parents.resize(qMax(row.depth - 1, 0));
        QTreeWidgetItem *parent = parents.isEmpty() ? nullptr : parents.last();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, row.label);
        item->setData(0, kDataRole, row.data);
        item->setData(0, kPictureRole, row.picture);
        if (row.picture >= 1 && row.picture <= pictures.size())
            item->setIcon(0, pictures.at(row.picture - 1));
        item->setExpanded(row.expanded);
        parents.append(item);
    }
}

int update(QTreeWidget &tree, const QList<toolbox::TreeRow> &rows, const QList<QIcon> &pictures)
{
    const QSignalBlocker blocker(&tree);
    return Reconciler(tree, rows, pictures).run();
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
