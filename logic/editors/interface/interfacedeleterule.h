#pragma once

#include "runtime/table.h"

namespace orv {

// Whether row `row` of the document's interface table may be deleted. A field row is taken out of
// its list by unticking it in the interface dialog, and the built-in interfaces belong to every
// document: both are refused with their notice and false. Any other row gives true without a message
// (the caller still asks the user). The manager's delete and the toolbox's delete share this rule.
bool interfaceDeletable(const Table &interfaces, int row);

} // namespace orv
