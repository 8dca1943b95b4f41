/*
 * Deletes items together with the rows that refer to them, and takes a deleted day out of the day
 * lists of the remaining items. References go by item number, not by row, since row numbers shift
 * with each deletion. The removal functions return how many rows went, dependants included.
 */
#include "itemremoval.h"

#include "daylist.h"
#include "view/document/calc_base.h"
#include "view/document/doctables.h"

namespace orv::itemremoval {

namespace {

RowPredicate numberIs(const QString &column, qint64 number)
{
    return [column, number](const Record &r) {
        const Value value = r.value(column);
        // A null cell never matches, not even when the number sought is 0.
        return !value.isNull() && value.toInt() == number;
    };
}

// Deletes every row that matches, searching again from the first row after each deletion.
int removeAll(Table &items, const RowPredicate &matches)
{
    int removed = 0;
    for (int row = items.find(matches); row > 0; row = items.find(matches)) {
        items.deleteRow(row);
        ++removed;
    }
    return removed;
}

} // namespace

int removeItem(Table &items, int row)
{
    if (row < 1 || row > items.rowCount())
        return 0;
    // Read before the deletion, after which this row number belongs to another row or to none.
    const Value number = items.value(row, col::jdid);
    items.deleteRow(row);
    int removed = 1;
    // Without a number of its own nothing can refer to the row (0 would match every main item).
    if (number.isNull() || number.toInt() < 1)
        return removed;
    const qint64 jdid = number.toInt();
    removed += removeAll(items, numberIs(col::ssjdid, jdid));
    const RowPredicate isMember = numberIs(col::tcid, jdid);
    // A member takes its own sub-items along. Removing package 5 with member 6 and one sub-item of
    // 6 deletes and returns 3 rows. The search starts afresh each round because the inner
    // deletions can move rows on either side.
    for (int member = items.find(isMember); member > 0; member = items.find(isMember)) {
        const Value memberNumber = items.value(member, col::jdid);
        items.deleteRow(member);
        ++removed;
        if (!memberNumber.isNull() && memberNumber.toInt() >= 1)
            removed += removeAll(items, numberIs(col::ssjdid, memberNumber.toInt()));
    }
    return removed;
}

int removeDayItems(Table &items, qint64 day)
{
    const RowPredicate onDay = numberIs(col::rcid, day);
    int removed = 0;
    // removeItem() may also delete dependants that lie on other days; they are counted too. Each
    // round deletes at least the row found, so the loop ends.
    for (int row = items.find(onDay); row > 0; row = items.find(onDay))
        removed += removeItem(items, row);
    return removed;
}

int removeDayFromLists(Table &items, qint64 day)
{
    const QString token = calc::tok(day);
    int changed = 0;
    for (int row = 1; row <= items.rowCount(); ++row) {
        bool rowChanged = false;
        for (const QString &column : {col::jsff, col::jsffz}) {
            const QString list = items.text(row, column);
            // A list that stands for the whole trip names no single day and stays as it is.
            if (calc::isWholeTrip(list) || !list.contains(token))
                continue;
            items.setValue(row, column, daylist::withoutDay(list, day));
            rowChanged = true;
        }
        // A row counts once even when both of its lists lost the day.
        if (rowChanged)
            ++changed;
    }
    return changed;
}

} // namespace orv::itemremoval
