#pragma once

#include "runtime/table.h"

#include <QString>

#include <optional>

namespace orv::editors {

// The value a text typed into a column of an editor's form gives: a text column takes the text as it
// is; a number column takes no value for blank text and the number the text reads as, and nothing for
// text that reads as no number. Nothing for a column the table does not have.
std::optional<Value> typedValue(const Table &table, const QString &column, const QString &text);

} // namespace orv::editors
