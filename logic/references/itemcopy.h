#pragma once

#include "runtime/table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// What the drop of a referenced item and the item editor's take-over share: reading the reference
// caches by key, and renumbering the rows of one item copy for the document.
namespace orv {

class ReferencePictures;

namespace itemcopy {

// A whole-number key of a row; a null cell never matches.
bool keyIs(const Record &r, QStringView column, qint64 key);
// The row of reference `ref` with the id `id`.
RowPredicate pairIs(qint64 ref, qint64 id);
// The largest whole number of a column; 0 for none.
qint64 largest(const Table &table, QStringView column);
// The rows of `cache` that match, copied in cache order into a table of the same columns.
Table rowsWhere(const Table &cache, const RowPredicate &matches);
// The item `mainJdid` of reference `orvid` and its sub-items, in cache order.
Table itemWithSubItems(const Table &cache, qint64 orvid, qint64 mainJdid);

// The rows of one reference in the item cache, looked up by id, by item (a main item with its sub-items)
// and by package, each in cache order. Built in one pass, so that a drop of many items reads the cache
// once.
class ReferenceItems
{
public:
    ReferenceItems(const Table &cache, qint64 orvid);

    // The cache row with that id, or 0.
    int rowOf(qint64 id) const { return m_byId.value(id); }
    // The item `mainJdid` and its sub-items, copied into a table of the cache's columns.
    Table itemWithSubItems(qint64 mainJdid) const;
    // The cache rows of the members of package `number` (not their sub-items).
    QList<int> members(qint64 number) const { return m_members.value(number); }

private:
    const Table &m_cache;
    QHash<qint64, int> m_byId;
    QHash<qint64, QList<int>> m_byItem;
    QHash<qint64, QList<int>> m_members;
};

// What the copies of one drop count on from, read from the document's items once and kept up to date
// with each copy: the next item, order and renewed ids, the reference pairs the document holds (with the
// row of the first that holds each), and the sub-item rows of each item number.
class Numbering
{
public:
    // A renewed id is above every id of `items` and of the item cache `cache`, so that it can be neither
    // the pair of a copy nor that of a row of a reference not taken yet.
    Numbering(const Table &items, const Table &cache);

    qint64 nextJdid() { return m_nextJdid++; }
    qint64 nextSx() { return m_nextSx++; }
    qint64 renewedId() { return m_nextId++; }
    // The first document row holding the pair, or 0.
    int rowOf(qint64 ref, qint64 id) const { return m_rows.value({ref, id}); }
    bool holds(qint64 ref, qint64 id) const { return rowOf(ref, id) > 0; }
    // The document rows of the sub-items of item `jdid`.
    QList<int> subItemsOf(qint64 jdid) const { return m_subs.value(jdid); }
    // Takes note of the rows `first`..`last` of `items`, just appended.
    void appended(const Table &items, int first, int last);

private:
    qint64 m_nextJdid = 1;
    qint64 m_nextSx = 1;
    qint64 m_nextId = 1;
    QHash<std::pair<qint64, qint64>, int> m_rows;
    QHash<qint64, QList<int>> m_subs;
};

// Renumbers the rows of one item copy `work` (taken from reference `orvid`) for the document's items as
// `numbers` knows them: item and order numbers counting on, a renewed id where the document already holds
// the row's reference pair, no day lists and no package, the sub-items linked to their main item's new
// number (a main item is any row that is no sub-item), and each picture copied in from `source` (a row
// names a picture only when its copy succeeded). `onMain` then gives the main row its days.
void renumber(Table &work, Numbering &numbers, qint64 orvid, ReferencePictures &pictures,
              const QString &source, const std::function<void(Table &work, int row)> &onMain);

} // namespace itemcopy
} // namespace orv
