// The days an item and its sub-items run on: the two day pickers and what they write.

#include "itemedit.h"

#include "itemedit_p.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"

namespace orv {

using namespace itemedit;

// Moves day choices between stored day lists and the tick rows of one picker that the main item
// and its sub-items share. A fill rebuilds the rows from the trip's days and ticks those in the
// list; a save turns the ticks back into a list and derives range text, count and single day from
// it. m_pickerSubItem decides which side a tick is written to, so a fill must come before any
// tick.
void ItemEdit::ue_flashzxfw()
{
    m_pickerSubItem = 0;
    tickDays(formValue(col::jsff).toString());
}

int ItemEdit::flashSubItemPicker(qint64 jdid)
{
    m_pickerSubItem = jdid;
    if (jdid < 1) {
        m_picker->reset();
        return -1;
    }
    const int row = subItemRow(jdid);
    const QString own = row >= 1 ? m_subItems->text(row, col::jsffz) : QString();
    // A sub-item without days of its own shows the main item's days.
    tickDays(calc::isBlank(own) ? formValue(col::jsff).toString() : own);
    return 0;
}

void ItemEdit::tickDays(const QString &list)
{
    Table &picker = *m_picker;
    picker.reset();
    const Table &days = *m_tables.days;
    for (int day = 1; day <= days.rowCount(); ++day) {
        const int row = picker.appendRow();
        // Cells are copied by position, so the picker's columns must begin with the day columns in
        // the same order.
        for (int column = 0; column < days.columnCount(); ++column)
            picker.setValue(row, column, days.value(day, column));
        picker.setValue(row, col::choose, 0);
    }
    const Table noItems = m_tables.items->emptyCopy();
    const calc::DocCtx ctx(noItems, days);
    for (const qint64 id : calc::parseList(ctx, list)) {
        if (id <= 0)
            continue;
        // An id that no day of the trip carries is dropped without a message.
        const int row = picker.find([id](const Record &r) { return r.integer(col::rcid) == id; });
        if (row >= 1)
            picker.setValue(row, col::choose, 1);
    }
}

QString ItemEdit::pickerList(qint64 *lastTicked) const
{
    *lastTicked = 0;
    const Table &picker = *m_picker;
    // A full set of ticks becomes the whole-trip token and leaves lastTicked at 0, even on a trip
    // of one day.
    if (calc::pickerAllTicked(picker))
        return kWholeTripToken;
    QStringList tokens;
    for (int row = 1; row <= picker.rowCount(); ++row) {
        if (calc::numberOf(picker.record(row), col::choose).sign() > 0) {
            *lastTicked = picker.integer(row, col::rcid);
            tokens.append(calc::tok(*lastTicked));
        }
    }
    return tokens.join(QLatin1Char(','));
}

void ItemEdit::setPickerTick(int row, bool ticked)
{
    if (row < 1 || row > m_picker->rowCount())
        return;
    m_picker->setValue(row, col::choose, ticked ? 1 : 0);
    // Saving a sub-item does not recompute by itself, so ue_savefjxm() follows here; the main
    // item's save ends with it.
    if (m_pickerSubItem > 0) {
        saveSubItemPicker();
        ue_savefjxm();
    } else {
        ue_savezxfw();
    }
}

void ItemEdit::pickerChooseAll()
{
    Table &picker = *m_picker;
    if (picker.rowCount() < 1)
        return;
    // Counted over the ticks themselves: a trip of one day has no second row to ask.
    const int tick = calc::pickerAllTicked(picker) ? 0 : 1;
    for (int row = 1; row <= picker.rowCount(); ++row)
        picker.setValue(row, col::choose, tick);
    if (m_pickerSubItem > 0) {
        saveSubItemPicker();
        ue_savefjxm();
    } else {
        ue_savezxfw();
    }
}

void ItemEdit::ue_savezxfw()
{
    qint64 last = 0;
    const QString list = pickerList(&last);
    writeMainRange(list, last);
}

void ItemEdit::writeMainRange(const QString &list, qint64 lastTicked)
{
    Table &form = *m_form;
    if (form.rowCount() < 1)
        return;
    const Table noItems = m_tables.items->emptyCopy();
    const calc::DocCtx ctx(noItems, *m_tables.days);
    const calc::DayListEval range = calc::evalDayList(ctx, list);
    // A single day is stored only for exactly one ticked day: ticking day 3 alone gives rcid 3,
    // ticking 3 and 4 gives 0.
    const bool oneDay = range.count == 1 && !calc::isWholeTrip(list);
    keepValue(form, 1, col::rcid, Value(oneDay ? lastTicked : 0));
    keepValue(form, 1, col::jsff, Value(list));
    keepValue(form, 1, col::zxsl, Value(range.count));
    m_quantityAuto = range.count;
    keepValue(form, 1, col::zxfw, Value(range.text));
    keepValue(form, 1, col::jsffnd, Value(calc::nextDays(ctx, calc::parseList(ctx, list))));
    // Comes last because it copies the form's new day list onto every sub-item.
    ue_savefjxm();
}

void ItemEdit::saveSubItemPicker()
{
    const qint64 jdid = m_pickerSubItem;
    if (jdid < 1)
        return;
    qint64 last = 0;
    QString list = pickerList(&last);
    // A blank list would make the next fill show the main item's days, so "no day" needs a token
    // of its own.
    if (calc::isBlank(list))
        list = kNoDayToken;
    const int row = subItemRow(jdid);
    // The sub-item may have been deleted since the picker was filled; then nothing is written.
    if (row < 1)
        return;
    const Table noItems = m_tables.items->emptyCopy();
    const calc::DocCtx ctx(noItems, *m_tables.days);
    const calc::DayListEval range = calc::evalDayList(ctx, list);
    const bool oneDay = range.count == 1 && !calc::isWholeTrip(list);
    Table &subs = *m_subItems;
    keepValue(subs, row, col::rcid, Value(oneDay ? last : 0));
    keepValue(subs, row, col::jsffz, Value(list));
    keepValue(subs, row, col::zxsl, Value(range.count));
    keepValue(subs, row, col::zxfw, Value(range.text));
}

bool ItemEdit::clearRange()
{
    if (MessageService::question(msg::kClearRange) != MessageAnswer::Yes)
        return false;
    m_picker->reset();
    // Without this the emptied picker would still count as the sub-item's.
    m_pickerSubItem = 0;
    ue_savezxfw();
    return true;
}

} // namespace orv
