#pragma once

#include "logic/document/docwrites.h"
#include "runtime/table.h"
#include "structuretree.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

namespace orv::toolbox {

// A child of a node as an update hands it to a view: its data and, when it was built again, its rows
// (the child first, at its depth in the tree, then everything below it). A child without rows stays as
// the view has it.
struct TreeChild
{
    QString data;
    QList<TreeRow> rows;
};

// The children of one node, all of them, in order.
struct TreeChildren
{
    QString parent; // the node's data: the document node (ORVF) or the item list (XMLB)
    QList<TreeChild> children;
};

// What a view changes to follow a change of the document.
struct TreeUpdate
{
    // Replace the whole tree by DocumentTree::rows(): the change replaced a table, or the tree is one that
    // parts cannot follow (not built yet, stopped in the days, two parts of one data).
    bool whole = false;
    // The document node's row, when it changed.
    std::optional<TreeRow> document;
    // The nodes whose children changed, the document node's before the item list's.
    QList<TreeChildren> lists;

    bool isEmpty() const { return !whole && !document && lists.isEmpty(); }
};

// The open document's structure tree (documentTree()) kept part by part: the document node, the head
// count, each day, the item list node, each item or package of the item list, the price block and the
// modules. It remembers which rows of the document each part read, so that after a change it builds
// again only the parts that the rows the change wrote reach, and tells a view which parts differ. The
// rows it then holds are always those documentTree() gives for the same tables.
class DocumentTree
{
public:
    // Builds every part; what documentTree(source) gives.
    TreeBuild build(const TreeSource &source);
    // Brings the parts the writes reach up to date with the tables of `source` (the tables built from
    // before, as the change left them) and returns what differs. A whole update has built every part.
    TreeUpdate follow(const TreeSource &source, const DocWrites &writes);

    // The tree as it stands, in tree order, and the result of its build (-1: it stopped in the days).
    QList<TreeRow> rows() const;
    int result() const { return m_result; }
    bool isBuilt() const { return m_built; }

    // The columns of each table whose values the document tree shows or tests; a write to any other
    // column changes nothing in the tree.
    static const QStringList &headerColumns();
    static const QStringList &dayColumns();
    static const QStringList &itemColumns();

private:
    struct Part
    {
        QList<TreeRow> rows;
        RowId row = 0; // the day or item row the part stands for
        QList<RowId> reads; // the item rows it read
    };
    using Parts = QHash<QString, Part>;

    void clear();
    void forgetReads(const QString &key, const Part &part);
    void noteReads(const QString &key, const Part &part);
    QList<TreeChild> topChildren(const QSet<QString> &built) const;

    bool m_built = false;
    int m_result = 0;
    // False when two days or two items of the list make parts of the same data: then every change builds
    // the whole tree.
    bool m_keyed = true;
    int m_headerRow = 0;
    QList<TreeRow> m_stopped; // the rows of a build that stopped in the days
    TreeRow m_document;
    TreeRow m_headCount;
    QStringList m_dayOrder;
    Parts m_days;
    QHash<RowId, QString> m_dayOfRow; // day row → its part
    TreeRow m_itemList;
    QStringList m_itemOrder;
    Parts m_items;
    QList<TreeRow> m_prices;
    QList<TreeRow> m_modules;
    // Item row → the parts (days and items) that read it.
    QHash<RowId, QSet<QString>> m_readers;
    // The items as the parts last read them (a copy shares the rows): the order of rows before a change.
    Table m_seenItems;
};

} // namespace orv::toolbox
