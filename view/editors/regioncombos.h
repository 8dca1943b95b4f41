#pragma once

#include "logic/editors/regionlists.h"

#include <QComboBox>

#include <functional>

namespace orv {

// Fills the three region drop-downs of an editor's form (country, province, city) from its lists,
// without the boxes reporting a choice.
void fillRegionCombos(QComboBox *country, QComboBox *province, QComboBox *city, const RegionLists &lists);

// A region drop-down whose list opens on an entry (from 1) without the value changing: the one a
// country or province chosen pointed at, once, else the one `row` gives (the region the dialog
// remembers or holds). An entry of 0 or beyond the list leaves the list where Qt opens it.
class RegionCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit RegionCombo(QWidget *parent = nullptr, std::function<int()> row = {});

    // The next opening of the list shows entry `row`.
    void pointAt(int row) { m_pointed = row; }

    void showPopup() override;

private:
    std::function<int()> m_row;
    int m_pointed = 0;
};

} // namespace orv
