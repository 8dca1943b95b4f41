#pragma once

#include "logic/document/changereach.h"
#include "logic/document/doccontext.h"
#include "runtime/table.h"

#include <QString>

// The derived columns of the item rows: what follows from an item's execution way, day lists,
// sub-items and package members.
namespace orv::costing {

// Rewrites the derived columns of every primary row of `items` from the rows' own data and the days
// of `days` (in trip order), in four passes over the rows in table order:
//   1. each row's own range: choose 0, and, on every row that is not a package row and does not follow
//      its main item (ways 3 and 4), the range text zxfw, the count zxsl (the quantity sl when above
//      0) and the ordering key in rcid; ways 1 and 2 first write the first or last day into jsff;
//   2. sub-items of a way other than 0: the main item's region, and for ways 3 and 4 the main item's
//      range or the days after it; a sub-item whose main item is missing gets key 20000 and count 0;
//   3. main items: the list text fjxm and cost total xmje of their selected sub-items;
//   4. package rows: the list text fjxm and cost total xmje of their selected members.
// A sub-item or member priced for the group counts in its parent's xmje with its share of the head
// count `headCount` (calc::costAmount), as it would count on its own.
// A main item without sub-items and a package row without members also get an empty fjxmlb. A cell
// is written only when its value changes. Ways 1 and 2 need at least one day; without days their
// list counts as naming none and jsff is left as it is. Returns 0.
int uf_flashxm(Table &items, const Table &days, int headCount);
// The same for the rows of `reach` alone: every other row keeps what it holds, which is what the four
// passes give it when the days, the head count and its own and linked rows did not change since they
// last ran.
int uf_flashxm(Table &items, const Table &days, int headCount, const RowReach &reach);

// The rows whose derived columns may read the head count: every row priced for the group (a blank ysf
// is none) with the rows linked to it (itemFamiliesOf), its main item and package among them. A new
// head count reaches these.
RowReach headCountReach(const Table &items);

// The list text of a main item's selected sub-items (rows whose ssjdid is the main row's jdid), in
// row order joined "、": each by its name (one blank for a null name), followed by "(自费" + what it
// adds to the main item (calc::costAmount) + the main item's unit + ")" when the main item is standard
// and the sub-item self-paid. "" when none is selected.
QString subItemListText(const calc::DocCtx &ctx, int mainRow);

} // namespace orv::costing
