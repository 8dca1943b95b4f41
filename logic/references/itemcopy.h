#pragma once

#include "runtime/table.h"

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

// Renumbers the rows of one item copy `work` (taken from reference `orvid` of the item cache `cache`)
// for the document's `items`: item and order numbers counting on above the document's, a new id where
// `items` already holds the row's reference pair, no day lists and no package, the sub-items linked to
// their main item's new number (a main item is any row that is no sub-item), and each picture copied in
// from `source` (a row names a picture only when its copy succeeded). `onMain` then gives the main row
// its days. A renewed id is above every id of `items` and of `cache`, so that it can be neither the
// pair of a copy nor that of a row of the reference not taken yet.
void renumber(Table &work, const Table &items, const Table &cache, qint64 orvid, ReferencePictures &pictures,
              const QString &source, const std::function<void(Table &work, int row)> &onMain);

} // namespace itemcopy
} // namespace orv
