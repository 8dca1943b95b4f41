#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv::dayregion {

// A city chosen for a day brings its province and country from the region reference data: the first
// region row of that city (shi) gives guo and sheng of the day row. Nothing changes for a city the
// reference data does not know.
void takeRegionOfCity(Table &days, int row, const QString &city);

} // namespace orv::dayregion
