#pragma once

#include <QString>

namespace orv {

class Table;

// What one document may hold. A real quotation stays far below every bound; a document beyond one is
// refused before anything is built from it, so that a small file cannot make the program spend minutes
// and gigabytes on rows and texts that no trip has.
namespace doclimits {

inline constexpr int kMaxDays = 31; // a trip has 1 to 31 days
inline constexpr int kMaxItems = 5000; // items, sub-items, packages and members together
inline constexpr int kMaxInterfaces = 1000;
inline constexpr int kMaxHeaderRows = 100; // one is used; older tools left a few more
inline constexpr qsizetype kMaxTextLength = 32768; // characters of one value of one cell

// Why the table read from `fileName` cannot be taken into a document, or an empty text when it can.
// `maxRows` is the bound of the table's rows; every text value is held to kMaxTextLength.
QString exceeded(const Table &table, const QString &fileName, int maxRows);

} // namespace doclimits

} // namespace orv
