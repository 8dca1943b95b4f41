#pragma once

#include "calc_base.h"

#include <QHash>

#include <algorithm>
#include <compare>
#include <optional>
#include <tuple>

// Which items a day lists, in which order, and the display order of the items table.
namespace orv::calc {

// 1 for a row that runs on the day; 0 when no day is set. Selection, package rows and the text scope
// are left to the reader of the day's list.
bool runsOnDay(const DocCtx &ctx, int row, std::optional<qint64> day);

// A day's stored item order (xcap): item id → position of the first entry naming it. Entries are
// separated by "<sxrn>" and hold day id, item id, name and position separated by "<sxt>"; an entry
// whose item id or position is no whole number orders nothing.
using DayPositions = QHash<qint64, qint64>;
DayPositions parseXcap(const QString &xcap);

// Sort key of a row within a day's list: positioned items first by position, then the others by their
// ordering key (rcid); ties by jdid. A caller that sorts a whole list takes the day's order once
// (DocCtx::dayPositions) and uses the first overload.
struct DayOrderKey
{
    int group = 1; // 0 positioned, 1 not
    qint64 position = 0;
    qint64 jdid = 0;
    friend auto operator<=>(const DayOrderKey &, const DayOrderKey &) = default;
};
DayOrderKey dayOrderKey(const DayPositions &positions, const Record &r);
DayOrderKey dayOrderKey(const DocCtx &ctx, int row, qint64 day);
// The evaluated position: the stored position, or "" when the day's order does not name the item.
QString dayOrderText(const DocCtx &ctx, int row, qint64 day);
// The rows that run on the day, ordered by dayOrderKey (rows of equal keys in row order).
QList<int> dayRowsInOrder(const DocCtx &ctx, qint64 day);

// Second key of the display order "tcid, key, jdid": 0 for a package row, 2 × ssjdid + 1 for a
// sub-item, 2 × jdid otherwise, so that each item is followed by its sub-items and each package row
// by its members. Exact for every 64-bit id.
Decimal displaySortKey(const Record &r);
// The display order of the items table compares this key: tcid, displaySortKey (as its id and its odd
// part), jdid (null tcid as 0).
using DisplayOrderKey = std::tuple<qint64, qint64, int, qint64>;
DisplayOrderKey displayOrderKey(const Record &r);

// `rows` (item rows) with each row's included rows right after it: a package's members and a main item's
// sub-items, in their own order, their own included rows after each. Rows whose parent is not among
// `rows` keep their place. The order in which a customer reads a list of items.
QList<int> includedUnderParent(const DocCtx &ctx, const QList<int> &rows);

// The rows of `keyed` ordered by their keys; rows of equal keys keep the order they are given in.
template<typename Key> QList<int> rowsInKeyOrder(QList<std::pair<Key, int>> keyed)
{
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<int> rows;
    rows.reserve(keyed.size());
    for (const auto &entry : keyed)
        rows.append(entry.second);
    return rows;
}

// Tokens of every day in trip order joined ","; "" without days.
QString allDaysList(const DocCtx &ctx);

} // namespace orv::calc
