/*
 * Runs one edit of a day on a detached one-row copy. open finds the day by its id and copies it,
 * setFormValue and toggleFlag write to the copy alone, and uf_save checks it and lets putDayBack
 * merge it into the shared days table. The copy's update state is what hasChanges reads, so it is
 * reset once the copy is made and again after a save. Flag locks are counted from the shared items
 * and days, not from the copy.
 */
#include "dayedit.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/editors/sharedtables.h"
#include "logic/editors/typedvalue.h"
#include "logic/settings/refdata.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace orv {

using namespace dayedit;

namespace {

bool isColumn(const QString &column, const QString &name)
{
    return column.compare(name, Qt::CaseInsensitive) == 0;
}

// The item kind whose arrangement locks a flag.
QString flagKind(const QString &flagColumn)
{
    if (isColumn(flagColumn, col::ifzs))
        return kind::kLodging;
    if (isColumn(flagColumn, col::ifjt))
        return kind::kTransport;
    if (isColumn(flagColumn, col::dy))
        return kind::kService;
    if (isColumn(flagColumn, col::zc))
        return kind::kBreakfast;
    if (isColumn(flagColumn, col::wc))
        return kind::kLunch;
    if (isColumn(flagColumn, col::yc))
        return kind::kDinner;
    // Empty means the column is none of the six flags: flagLock then answers 0 and toggleFlag
    // refuses.
    return {};
}

bool sameDay(const Record &r, qint64 rcid)
{
    // Null is ruled out before the number is compared, so a row without an id matches no day.
    const Value value = r.value(col::rcid);
    return !value.isNull() && value.toInt() == rcid;
}

} // namespace

bool dayedit::isOneLineText(const QString &text)
{
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r'));
}

int dayedit::putDayBack(Table &days, const Table &form)
{
    if (form.rowCount() < 1)
        return 0;
    const qint64 rcid = form.integer(1, col::rcid);
    const int row = days.find([rcid](const Record &r) { return sameDay(r, rcid); });
    if (row < 1) {
        // Position 0 appends, so the row count taken next is the number of the new row.
        if (form.copyRows(1, 1, Buffer::Primary, days, 0) != 1)
            return 0;
        const int added = days.rowCount();
        (void)days.setRowStatus(added, RowStatus::NewModified);
        return added;
    }
    // Columns count from 0 and rows from 1; the target column is addressed by name, not by
    // position.
    for (int column = 0; column < form.columnCount(); ++column)
        (void)days.setValueIfChanged(row, form.column(column).name, form.value(1, column));
    return row;
}

const QStringList &DayEdit::flagColumns()
{
    static const QStringList columns {col::ifzs, col::ifjt, col::dy, col::zc, col::wc, col::yc};
    return columns;
}

int DayEdit::open(qint64 rcid, const DocumentBundle &tables)
{
    m_rcid = rcid;
    m_tables = tables;
    GlobalState &g = globals();
    // Falls back to the documents folder when the last path is empty or no longer a directory.
    // This happens before the checks below, so it stays in effect even when open returns -1.
    if (g.as_lastpath.isEmpty() || !QFileInfo(g.as_lastpath).isDir())
        g.as_lastpath = g.as_mydocuments;
    if (!editors::tablesShared(tables.header, tables.days, tables.items,
                               {msg::kHeaderShare, msg::kDaysShare, msg::kItemsShare}))
        return -1;
    m_regions = RegionLists::byRuns(globals().ds_dic_dq.get());
    if (rcid < 1) {
        MessageService::error(msg::kDayMissing);
        return -1;
    }
    const Table &days = *tables.days;
    const int row = days.find([rcid](const Record &r) { return sameDay(r, rcid); });
    if (row < 1) {
        MessageService::error(msg::kDayMissing);
        return -1;
    }
    m_form = std::make_shared<Table>(days.emptyCopy());
    if (days.copyRows(row, row, Buffer::Primary, *m_form, 0) != 1) {
        MessageService::error(msg::kDayCopy);
        return -1;
    }
    // The copy is the starting point: closing without an edit asks nothing.
    m_form->resetUpdate();
    return 1;
}

Value DayEdit::formValue(const QString &column) const
{
    // A missing form or unknown column reads as null, which lets flagSet and uf_checkinput call
    // this without checks of their own.
    if (!m_form || m_form->rowCount() < 1 || !m_form->hasColumn(column))
        return {};
    return m_form->value(1, column);
}

std::optional<DayEdit::FieldEffect> DayEdit::setFormValue(const QString &column, const QString &text)
{
    if (!m_form || m_form->rowCount() < 1)
        return std::nullopt;
    // Converted before anything is stored: a refused text leaves the field and the region columns
    // as they were.
    const std::optional<Value> value = editors::typedValue(*m_form, column, text);
    if (!value)
        return std::nullopt;
    m_form->setValueIfChanged(1, column, *value);

    const RegionLists::Effect region = m_regions.effectOf(column, text);
    // Only a city carries other columns along. Its guo and sheng overwrite whatever the form held,
    // so the three stay consistent.
    if (region.city) {
        m_form->setValueIfChanged(1, col::guo, Value(region.city->guo));
        m_form->setValueIfChanged(1, col::sheng, Value(region.city->sheng));
    }
    return FieldEffect {region.nextColumn, region.listRow};
}

bool DayEdit::flagSet(const QString &flagColumn) const
{
    // Exactly 1 counts as set. Null, 0 or 2 read as unset, so the next toggle writes 1.
    const Value value = formValue(flagColumn);
    return !value.isNull() && value.toInt() == 1;
}

int DayEdit::flagLock(const QString &flagColumn) const
{
    const QString kindName = flagKind(flagColumn);
    if (kindName.isEmpty() || !m_tables.items || !m_tables.days)
        return 0;
    // Built anew on each call, so items arranged while the dialog is open count at once.
    const calc::DocCtx ctx(*m_tables.items, *m_tables.days);
    return calc::arrangedItemCount(ctx, m_rcid, kindName);
}

bool DayEdit::toggleFlag(const QString &flagColumn)
{
    if (flagKind(flagColumn).isEmpty() || !m_form || m_form->rowCount() < 1)
        return false;
    // With two arranged items the lock is 2 and the click changes nothing; at 0 the flag flips.
    if (flagLock(flagColumn) > 0)
        return false;
    m_form->setValue(1, flagColumn, Value(qint64(flagSet(flagColumn) ? 0 : 1)));
    return true;
}

bool DayEdit::hasChanges() const
{
    return m_form && m_form->modifiedCount() > 0;
}

int DayEdit::uf_checkinput()
{
    // A name made only of blanks reads as a name on the sheet and in the texts while showing nothing.
    const QString name = formValue(col::rcmc).toString();
    // An empty name passes; only one that has characters, all of them blanks, is refused.
    if (!name.isEmpty() && name.trimmed().isEmpty()) {
        MessageService::error(msg::kBlankName);
        return -1;
    }
    if (!isOneLineText(formValue(col::zs).toString())) {
        MessageService::error(msg::kLodgingLayout);
        return -1;
    }
    return 0;
}

int DayEdit::uf_save()
{
    if (!m_form || m_form->rowCount() < 1 || !m_tables.days)
        return -1;
    if (uf_checkinput() < 0)
        return -1;
    const qint64 rcid = m_form->integer(1, col::rcid);
    (void)putDayBack(*m_tables.days, *m_form);
    // From here hasChanges is false, so a close request after the save asks nothing.
    m_form->resetUpdate();
    // The id is 64 bits wide and the result an int: 3000000000 comes back as 2147483647, while the
    // table keeps the full id.
    return int(std::clamp<qint64>(rcid, 0, std::numeric_limits<int>::max()));
}

DayEdit::CloseAnswer DayEdit::closeQuery(bool pendingAccepted)
{
    if (!pendingAccepted || !hasChanges())
        return CloseAnswer::Close;
    return editors::askToSaveChanges();
}

} // namespace orv
