#pragma once

#include "logic/editors/regionlists.h"

class QComboBox;

namespace orv {

// Fills the three region drop-downs of an editor's form (country, province, city) from its lists,
// without the boxes reporting a choice.
void fillRegionCombos(QComboBox *country, QComboBox *province, QComboBox *city, const RegionLists &lists);

} // namespace orv
