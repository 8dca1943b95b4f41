#pragma once

#include "runtime/table.h"

#include <QStringView>

namespace orv::costing {

// True when `stored` already holds what writing `wanted` would store: both null, or equal as numbers
// when both are numbers, or equal as text otherwise.
bool sameValue(const Value &stored, const Value &wanted);

// Writes the value unless the cell already holds it, so that recomputing a derived column that did not
// change is no edit of the document. False when the write is refused (unknown row or column, a value
// that does not convert).
bool setIfChanged(Table &table, int row, QStringView column, const Value &value);

} // namespace orv::costing
