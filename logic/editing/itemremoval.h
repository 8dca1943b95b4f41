#pragma once

#include "runtime/table.h"

// Removing rows of the items table together with the rows that depend on them, so that no sub-item
// or package member is left behind without the row it belongs to.
namespace orv::itemremoval {

// Deletes item row `row`, the rows whose ssjdid is its jdid (its sub-items) and the rows whose tcid is
// its jdid (the members, when it is a package row) with the members' own sub-items. Sub-items are
// removed one level deep. A row without an item number goes alone. Returns the number of rows deleted
// (0 for a row that does not exist).
int removeItem(Table &items, int row);

// Deletes, each as removeItem does, every item that runs on the day alone: its day list (the one
// calc::runList gives) names no other day of `days`. Items that also run on other days, whole-trip
// items, package rows and items on no day stay, and so do the rows whose list the refresh derives (the
// first or last day, and a sub-item that takes its days from its main item), which follow the days
// that remain. rcid is not read: the refresh keeps an ordering key there. Returns the number of rows
// deleted.
int removeDayItems(Table &items, const Table &days, qint64 day);

// Takes the day out of the day lists jsff and jsffz of every row; the whole trip "<100>" stays as it
// is. Only lists that change are written. Returns the number of rows changed.
int removeDayFromLists(Table &items, qint64 day);

} // namespace orv::itemremoval
