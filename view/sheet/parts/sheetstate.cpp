/*
 * Stores what the sheet's views share: a new focus mark or code emits changed(), a pop-up's change
 * popupVisibilityChanged, and a palette request emits its list signal last, once the state is set.
 */
#include "sheetstate.h"

#include "logic/text/receptionstandards.h"

namespace orv {

void SheetState::setFocusMark(MarkedView view, bool on)
{
    if (m_focus[int(view)] == on)
        return;
    m_focus[int(view)] = on;
    emit changed();
}

void SheetState::setDayCode(int code)
{
    if (m_dayCode == code)
        return;
    m_dayCode = code;
    emit changed();
}

void SheetState::setStandardCode(int code)
{
    if (m_standardCode == code)
        return;
    m_standardCode = code;
    emit changed();
}

void SheetState::setDayPaletteDay(qint64 rcid)
{
    m_dayPaletteDay = rcid;
}

void SheetState::setZsRow(int row)
{
    m_zsRow = row;
}

void SheetState::setPopupVisible(SheetPopup popup, bool visible)
{
    bool &flag = m_popupVisible[int(popup)];
    if (flag == visible)
        return;
    // Stored before the emit, so a slot reading popupVisible() sees the new value.
    flag = visible;
    emit popupVisibilityChanged(popup, visible);
}

void SheetState::hidePopups()
{
    for (SheetPopup popup : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
        setPopupVisible(popup, false);
}

void SheetState::uf_listxmbq(qint64 rcid)
{
    // Lowered first because setPopupVisible ignores an equal value: a palette already up thus
    // emits false, then true.
    setPopupVisible(SheetPopup::dw_bq_rcxm, false);
    setDayPaletteDay(rcid);
    setPopupVisible(SheetPopup::dw_bq_rcxm, true);
    emit listXmBqRequested(rcid);
}

void SheetState::uf_listjdbq(const QString &bq)
{
    setPopupVisible(SheetPopup::dw_bq_jdxm, false);
    const ReceptionStandard *standard = standardByWord(bq.trimmed());
    if (!standard)
        return;
    // Set before the palette goes up, so directly connected slots already read the new code.
    setStandardCode(standard->number);
    setPopupVisible(SheetPopup::dw_bq_jdxm, true);
    emit listJdBqRequested(standard->word);
}

} // namespace orv
