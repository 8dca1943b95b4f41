#include "treerows.h"

#include "app/orvanta.h"
#include "logic/editing/findhistory.h"
#include "view/widgets/uo_picbutton2.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orv::treerows {

namespace {

// The data role is the one gf_findtvi compares when it searches by data.
constexpr int kDataRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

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
