/*
 * Searches a tree widget as a ring: an iterator steps on from the start item, begins again at the
 * top after the last one and ends on meeting the start item, with one predicate testing label or
 * data on the way.
 */
#include "treeitemsearch.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orv {

namespace {

bool contains(const QString &text, const QString &part)
{
    return !part.isEmpty() && text.contains(part, Qt::CaseSensitive);
}

bool matches(const QTreeWidgetItem *item, bool findby, const QVariant &data, bool bylike)
{
    if (!findby) {
        const QString label = item->text(0);
        return bylike ? contains(label, data.toString()) : label == data.toString();
    }
    const QVariant value = item->data(0, Qt::UserRole);
    // Equality compares the variants themselves; only the containing search turns both into text.
    return bylike ? contains(value.toString(), data.toString()) : value == data;
}

} // namespace

QTreeWidgetItem *gf_findtvi(QTreeWidget *tv_tree, bool findby, const QVariant &data, bool bylike,
                            QTreeWidgetItem *tvibegin)
{
    if (!tv_tree)
        return nullptr;
    if (!tvibegin)
        tvibegin = tv_tree->topLevelItem(0);
    if (!tvibegin || tvibegin->treeWidget() != tv_tree)
        return nullptr;

    QTreeWidgetItemIterator it(tvibegin);
    for (;;) {
        ++it;
        // Starting over from the tree's first item makes sure the start item is met again, which
        // is what ends the loop.
        if (!*it)
            it = QTreeWidgetItemIterator(tv_tree);
        QTreeWidgetItem *item = *it;
        if (item == tvibegin)
            return nullptr;
        if (matches(item, findby, data, bylike))
            return item;
    }
}

} // namespace orv
