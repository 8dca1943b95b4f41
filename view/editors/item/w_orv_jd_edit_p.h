#pragma once

// What the parts of the item dialog (w_orv_jd_edit) share.

#include <QString>

namespace orv::jdedit {

// The dialog's size, in the dialog's units.
constexpr int kWidthUnits = 3345;
constexpr int kHeightUnits = 2518;
// The execution ways an item or sub-item can take (text::runWayText).
constexpr int kWays = 5;

inline bool sameColumn(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace orv::jdedit
