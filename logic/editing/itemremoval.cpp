#include "itemremoval.h"

#include "daylist.h"
#include "logic/document/calc_base.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"

namespace orv::itemremoval {

namespace {

RowPredicate numberIs(const QString &column, qint64 number)
{
    return [column, number](const Record &r) {
        const Value value = r.value(column);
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

// The refresh writes the list of a row of way 1 or 2 (the first or last day) and of a sub-item of way 3
// or 4 (as its main item, the days after it), so such a list says where the row runs now, not which
// day it belongs to.
bool listIsDerived(const Record &r)
{
    const Value way = r.value(col::jsfs);
    if (way.isNull())
        return false;
    const qint64 w = way.toInt();
    return w == 1 || w == 2 || (calc::isSub(r) && (w == 3 || w == 4));
}

bool runsOnDayAlone(const calc::DocCtx &ctx, const Record &r, qint64 day)
{
    if (calc::isPkg(r) || listIsDerived(r))
        return false;
    const QString list = calc::runList(r);
    return !calc::isWholeTrip(list) && calc::listedDays(ctx, list) == QList<qint64> {day};
}

} // namespace

int removeItem(Table &items, int row)
{
    if (row < 1 || row > items.rowCount())
        return 0;
    const Value number = items.value(row, col::jdid);
    items.deleteRow(row);
    int removed = 1;
    // Without a number of its own nothing can refer to the row (0 would match every main item).
    if (number.isNull() || number.toInt() < 1)
        return removed;
    const qint64 jdid = number.toInt();
    removed += removeAll(items, numberIs(col::ssjdid, jdid));
    const RowPredicate isMember = numberIs(col::tcid, jdid);
    for (int member = items.find(isMember); member > 0; member = items.find(isMember)) {
        const Value memberNumber = items.value(member, col::jdid);
        items.deleteRow(member);
        ++removed;
        if (!memberNumber.isNull() && memberNumber.toInt() >= 1)
            removed += removeAll(items, numberIs(col::ssjdid, memberNumber.toInt()));
    }
    return removed;
}

int removeDayItems(Table &items, const Table &days, qint64 day)
{
    // Chosen before anything is deleted: a deletion renumbers the rows after it.
    QList<qint64> going;
    {
        const calc::DocCtx ctx(items, days);
        for (const int row : ctx.rowsRunningOn(day)) {
            const Record r = ctx.item(row);
            const qint64 jdid = calc::wholeOf(r, col::jdid);
            if (jdid >= 1 && runsOnDayAlone(ctx, r, day))
                going.append(jdid);
        }
    }
    int removed = 0;
    for (const qint64 jdid : going) {
        // A sub-item may already have gone with its main item.
        removed += removeItem(items, items.find(numberIs(col::jdid, jdid)));
    }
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
            if (calc::isWholeTrip(list) || !list.contains(token))
                continue;
            items.setValue(row, column, daylist::withoutDay(list, day));
            rowChanged = true;
        }
        if (rowChanged)
            ++changed;
    }
    return changed;
}

} // namespace orv::itemremoval
