#pragma once

#include "calc_base.h"

// Values of the item and day-arrangement dialogs.
namespace orv::calc {

// 1 when the item form's sub-item page may not be opened: sub-items have no sub-items and packages
// have members instead.
bool subItemsLocked(const Record &r);

// The list the day-arrangement dialog ticks: a sub-item's own jsffz when not blank, else jsff.
QString effectiveDayList(const Record &r);
// "√" when the effective list holds the day's token or is "<100>", else "".
QString arrangedMark(const Record &r, qint64 day);
// True when the row's item also runs on a day other than the arranged one ("<100>" counts when the
// trip has at least two days).
bool runsOnOtherDays(const DocCtx &ctx, int row, qint64 day);
// The arrangement list shows the rows of its kind, package rows excepted.
bool arrangementShows(const Record &r, const QString &kind);

} // namespace orv::calc
