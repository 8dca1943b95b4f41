#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv::calc {
class DocCtx;
}

// Day lists of items ("<1>,<3>", "<100>" for the whole trip) as the editing commands change them.
namespace orv::daylist {

// The list without the day: its token is removed together with the comma that joined it, and an empty
// element left behind (",,") becomes a single ",". "<1>" never touches "<11>". A null list stays null.
QString withoutDay(const QString &list, qint64 day);

// The list that taking item row `row` off a day works on, chosen by its execution way jsfs: way 0 its
// own chosen list (jsffz for a sub-item, jsff otherwise), ways 3 and 4 jsff, any other way an empty
// list. A null list stays null.
Value takeOffList(const Record &row);

// The list after taking the day off: the whole trip "<100>" becomes the list of every day first; a
// blank list is returned as it is.
Value takeOffResult(const calc::DocCtx &ctx, const Value &list, qint64 day);

} // namespace orv::daylist
