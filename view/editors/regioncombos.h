#pragma once

#include "logic/editors/regionlists.h"

#include <QComboBox>

#include <functional>

namespace orv {

// Fills the three region drop-downs of an editor's form (country, province, city) from its lists,
// without the boxes reporting a choice.
void fillRegionCombos(QComboBox *country, QComboBox *province, QComboBox *city, const RegionLists &lists);

// A region drop-down whose list opens on the entry (from 1) the dialog asks for when it opens, without
// changing the value: where a country or province chosen pointed, or the region the box holds. An
// entry of 0 or beyond the list leaves the list where Qt opens it.
class RegionCombo : public QComboBox
{
public:
    RegionCombo(std::function<int()> row, QWidget *parent);

    void showPopup() override;

private:
    std::function<int()> m_row;
};

} // namespace orv
