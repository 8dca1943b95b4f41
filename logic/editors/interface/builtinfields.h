#pragma once

#include "runtime/table.h"

namespace orv {

// The field list of a built-in list interface is the program's, not the operator's (the interface
// dialog shows it read-only), so a document keeps it as the interface dictionary ds_dic_sq has it now:
// for each list interface of `interfaces` that is built in (xt 1, sssqid 0 or null) and that the
// dictionary holds under the same sqid and data source, each field row takes the dictionary's choice
// (xz) of the field row with its bookmark name (sqmc, letter case ignored), and each field row of the
// dictionary that the interface lacks is appended, numbered after the table's largest sqid and ID,
// unless its bookmark name is in use or the table holds doclimits::kMaxInterfaces rows. The operator's
// own interfaces, a built-in one given another data source, the filters and every other column stay
// as they are. Returns how many rows changed or were added.
int followDictionaryFields(Table &interfaces, const Table &dictionary);

} // namespace orv
