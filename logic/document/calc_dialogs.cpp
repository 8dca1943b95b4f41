/*
 * Reads day lists and row kinds for the item dialogs; the mark and the other-day check both go
 * through effectiveDayList, so they agree for a sub-item with its own list.
 */
#include "calc_dialogs.h"

#include "doctables.h"

namespace orv::calc {

bool subItemsLocked(const Record &r)
{
    return isSub(r) || isPkg(r);
}

QString effectiveDayList(const Record &r)
{
    if (isSub(r)) {
        const QString own = textOf(r, col::jsffz);
        if (!isBlank(own))
            return own;
    }
    return textOf(r, col::jsff);
}

QString arrangedMark(const Record &r, qint64 day)
{
    const QString list = effectiveDayList(r);
    return isWholeTrip(list) || list.contains(tok(day)) ? QStringLiteral("√") : QString();
}

bool runsOnOtherDays(const DocCtx &ctx, int row, qint64 day)
{
    if (!ctx.isItemRow(row))
        return false;
    const QString list = effectiveDayList(ctx.item(row));
    if (isWholeTrip(list))
        return ctx.tripDayCount() >= 2;
    // A whole-trip list has already returned, so only individually listed days are compared, and
    // the first differing one decides.
    for (const qint64 id : listedDays(ctx, list)) {
        if (id != day)
            return true;
    }
    return false;
}

bool arrangementShows(const Record &r, const QString &kind)
{
    return textOf(r, col::lx) == kind && !isPkg(r);
}

} // namespace orv::calc
