#pragma once

#include "runtime/table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::calc {
class DocCtx;
}

// The work of the item-list refresh that follows every change of items, packages or days: rows without
// an item number go, each day's list of items is rebuilt in the day's order, and the items table takes
// its display order. Also the writer of a day's stored item order (xcap).
namespace orv::dayitemlists {

// Deletes the item rows whose jdid is null or below 1. Returns the number deleted.
int removeRowsWithoutNumber(Table &items);

// Refills the day item list table (dw_orv_bjd_rc_jindians_data): for each day in trip order one row per
// item that runs on that day, in the day's order. Column rcid holds the listed day; every other column
// takes the item's column of the same name, or else the day's.
void rebuild(const calc::DocCtx &ctx, Table &dayItems);
// The columns of the days that rebuild() reads: the day's id and stored order, and the list's columns
// that the items do not have.
ColumnSet dayColumnsRead(const calc::DocCtx &ctx, const Table &dayItems);
// Writes into the list rows of the item rows given the item's values of the columns named, as rebuild()
// would, for a change that moved no item between days or within a day. False when it cannot (two item
// rows share a number): the list is then to be rebuilt.
bool refreshValues(const calc::DocCtx &ctx, Table &dayItems, const QList<int> &itemRows,
                   const QStringList &columns);

// Puts the items table into its display order (package number, then each item followed by its
// sub-items, then item number). A table already in that order is left untouched.
void sortForDisplay(Table &items);

// A name as a day's stored item order carries it: TAB, CR, LF, "<sxt>" and "<sxrn>" each become a blank,
// so that no name can break the order apart.
QString xcapName(const QString &name);
// A day's stored item order for the item rows in the given order, numbered from 1: per row its rcid,
// jdid, name and position joined by "<sxt>", each row ended by "<sxrn>". "" for no rows.
QString xcapText(const Table &items, const QList<int> &rows);

} // namespace orv::dayitemlists
