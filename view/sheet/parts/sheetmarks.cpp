/*
 * Holds one document control's view marks; focus marks and codes emit changed() only on a new
 * value, while the palette day and setZsRow's row are stored silently.
 */
#include "sheetmarks.h"

#include "logic/control/uo_bjd.h"

namespace orv {

SheetMarks &SheetMarks::of(uo_bjd &doc)
{
    if (auto *marks = doc.findChild<SheetMarks *>(QString(), Qt::FindDirectChildrenOnly))
        return *marks;
    // Parenting it to doc lets the next call find it and ties its lifetime to doc.
    return *new SheetMarks(&doc);
}

void SheetMarks::setFocusMark(MarkedView view, bool on)
{
    if (m_focus[int(view)] == on)
        return;
    m_focus[int(view)] = on;
    emit changed();
}

void SheetMarks::setDayCode(int code)
{
    if (m_dayCode == code)
        return;
    m_dayCode = code;
    emit changed();
}

void SheetMarks::setStandardCode(int code)
{
    if (m_standardCode == code)
        return;
    m_standardCode = code;
    emit changed();
}

void SheetMarks::setDayPaletteDay(qint64 rcid)
{
    m_dayPaletteDay = rcid;
}

void SheetMarks::setZsRow(int row)
{
    m_zsRow = row;
}

} // namespace orv
