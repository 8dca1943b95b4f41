/*
 * Arranges the items of one kind on one day, working on copies until they are saved. open() copies
 * the day's row into m_form and the document's items into m_items; marking, deleting and the flag
 * and text setters change these copies, and uf_save() carries both back. Methods such as
 * isMarked() use m_items without testing it, so open() must have succeeded first. hasChanges()
 * relies on the update status that open() and uf_save() reset. With "apply to all", uf_setallrc()
 * also writes the flag and text directly into the document's days.
 */
#include "dayarrangement.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/editors/sharedtables.h"
#include "runtime/messageservice.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace orv {

using namespace dayarrangement;

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A positive ssjdid is the jdid of the main item that the row belongs to.
bool isSubItem(const Table &items, int row)
{
    return items.integer(row, col::ssjdid) > 0;
}

bool sameDay(const Record &r, qint64 rcid)
{
    const Value value = r.value(col::rcid);
    return !value.isNull() && value.toInt() == rcid;
}

// Replaces every occurrence, looking again from the start after each one.
void replaceAll(QString &text, const QString &old)
{
    for (int at = text.indexOf(old); at >= 0; at = text.indexOf(old))
        text.remove(at, old.size());
}

} // namespace

// Returns 1 when ready and -1 after showing an error. The parameter and tables are stored before
// the checks, so after a failure the object can be partly set up.
int DayArrangement::open(const st_editrcjd &parameter, const DocumentBundle &tables)
{
    m_param = parameter;
    m_tables = tables;
    if (isBlank(parameter.lx)) {
        MessageService::error(msg::kKindMissing);
        return -1;
    }
    GlobalState &g = globals();
    if (g.as_lastpath.isEmpty() || !QFileInfo(g.as_lastpath).isDir())
        g.as_lastpath = g.as_mydocuments;
    if (!editors::tablesShared(
            tables.header, tables.days, tables.items,
            {dayedit::msg::kHeaderShare, dayedit::msg::kDaysShare, dayedit::msg::kItemsShare}))
        return -1;
    const Table &items = *tables.items;
    // Items of other kinds are copied too, because uf_save() replaces the document's whole items
    // table with these rows.
    m_items = std::make_shared<Table>(items.emptyCopy());
    if (items.rowCount() > 0
        && items.copyRows(1, items.rowCount(), Buffer::Primary, *m_items, 0) != items.rowCount()) {
        MessageService::error(msg::kItemsCopy);
        return -1;
    }
    const qint64 rcid = parameter.rcid;
    // An rcid below 1 is not searched for; row 0 leads to the same error as a day that is not
    // found.
    const int row = rcid < 1 ? 0 : tables.days->find([rcid](const Record &r) { return sameDay(r, rcid); });
    if (row < 1) {
        MessageService::error(dayedit::msg::kDayMissing);
        return -1;
    }
    m_form = std::make_shared<Table>(tables.days->emptyCopy());
    if (tables.days->copyRows(row, row, Buffer::Primary, *m_form, 0) != 1) {
        MessageService::error(dayedit::msg::kDayCopy);
        return -1;
    }
    uf_flashxz();
    // What the set-up wrote is the starting point: closing without an edit asks nothing.
    m_form->resetUpdate();
    m_items->resetUpdate();
    return 1;
}

QString DayArrangement::title() const
{
    return QStringLiteral("安排") + m_param.lx;
}

QString DayArrangement::dayToken() const
{
    return calc::tok(m_param.rcid);
}

DocumentBundle DayArrangement::itemEditorTables() const
{
    // The item editor writes into the working copy of the items, not into the document's.
    DocumentBundle tables = m_tables;
    // The table is shared, not copied: what the item editor writes is in m_items at once and
    // reaches the document only through uf_save().
    tables.items = m_items;
    return tables;
}

// Knows the same four kinds as textColumn(), and the two must stay in step, since uf_setallrc()
// tests only the flag column before using both. An empty name tells callers that the kind has no
// value on the day itself.
QString DayArrangement::flagColumn() const
{
    if (m_param.lx == kind::kBreakfast)
        return col::zc;
    if (m_param.lx == kind::kLunch)
        return col::wc;
    if (m_param.lx == kind::kDinner)
        return col::yc;
    if (m_param.lx == kind::kLodging)
        return col::ifzs;
    return {};
}

QString DayArrangement::textColumn() const
{
    if (m_param.lx == kind::kBreakfast)
        return col::zcsm;
    if (m_param.lx == kind::kLunch)
        return col::wcsm;
    if (m_param.lx == kind::kDinner)
        return col::ycsm;
    if (m_param.lx == kind::kLodging)
        return col::zs;
    return {};
}

bool DayArrangement::flagSet() const
{
    const QString column = flagColumn();
    return !column.isEmpty() && m_form && m_form->rowCount() >= 1 && m_form->integer(1, column) == 1;
}

void DayArrangement::setFlag(bool set)
{
    const QString column = flagColumn();
    if (!column.isEmpty() && m_form && m_form->rowCount() >= 1)
        (void)m_form->setValueIfChanged(1, column, Value(qint64(set ? 1 : 0)));
}

void DayArrangement::setText(const QString &text)
{
    const QString column = textColumn();
    if (!column.isEmpty() && m_form && m_form->rowCount() >= 1)
        (void)m_form->setValueIfChanged(1, column, Value(text));
}

bool DayArrangement::isShown(int row) const
{
    return m_items && row >= 1 && row <= m_items->rowCount() && m_items->text(row, col::lx) == m_param.lx;
}

QList<int> DayArrangement::shownRows() const
{
    QList<int> rows;
    for (int row = 1; m_items && row <= m_items->rowCount(); ++row) {
        if (isShown(row))
            rows.append(row);
    }
    return rows;
}

// A sub-item uses its own list jsffz once it has one and falls back on jsff while that is blank.
QString DayArrangement::effectiveDays(int row) const
{
    const Table &items = *m_items;
    if (isSubItem(items, row) && !isBlank(items.text(row, col::jsffz)))
        return items.text(row, col::jsffz);
    return items.text(row, col::jsff);
}

bool DayArrangement::isMarked(int row) const
{
    const QString days = effectiveDays(row);
    return days.contains(dayToken()) || days == kWholeTripToken;
}

QStringList DayArrangement::rangeTexts(const QList<int> &rows) const
{
    const Table &items = *m_items;
    // One context serves all rows; it joins the working copy of the items with the document's
    // days.
    const calc::DocCtx ctx(items, *m_tables.days);
    QStringList texts;
    for (const int row : rows) {
        const QString own = items.text(row, col::jsffz);
        if (!isSubItem(items, row))
            texts.append(calc::evalDayList(ctx, items.text(row, col::jsff)).text);
        else if (isBlank(own) || own == kNoDayToken)
            texts.append(items.text(row, col::zxfw));
        else
            texts.append(calc::evalDayList(ctx, own).text);
    }
    return texts;
}

bool DayArrangement::runsOnOtherDays(int row) const
{
    QString days = effectiveDays(row);
    if (days.contains(kWholeTripToken))
        return m_tables.days->rowCount() > 1;
    // Once this day is gone, a remaining "<" means another day. On day 2, "<2>,<5>" leaves ",<5>"
    // and gives true, while "<2>" leaves nothing and gives false.
    days.remove(dayToken());
    return days.contains(QLatin1Char('<')) && !days.contains(kNoDayToken);
}

// Writes choose into the rows of every kind, which counts as a modification; open() therefore
// resets the update status afterwards.
void DayArrangement::uf_flashxz()
{
    const QString token = dayToken();
    Table &items = *m_items;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const QString days = items.text(row, col::jsff);
        const bool runs = !isBlank(days) && (days.contains(token) || days.contains(kWholeTripToken));
        items.setValue(row, col::choose, Value(qint64(runs ? 1 : 0)));
    }
}

// A sub-item's list goes to jsffz even when its days were read from jsff, so its first change
// gives it a list of its own and leaves jsff alone.
void DayArrangement::writeDays(int row, const QString &list)
{
    (void)m_items->setValueIfChanged(row, isSubItem(*m_items, row) ? col::jsffz : col::jsff, Value(list));
}

int DayArrangement::uf_setzxfw(int row)
{
    if (row < 1 || row > m_items->rowCount())
        return -1;
    const QString days = effectiveDays(row);
    if (days == kWholeTripToken)
        writeDays(row, days);
    else if (isBlank(days))
        writeDays(row, dayToken());
    else
        writeDays(row, days + QLatin1Char(',') + dayToken());
    return 0;
}

int DayArrangement::uf_cancelzxfw(int row)
{
    if (row < 1 || row > m_items->rowCount())
        return -1;
    const QString token = dayToken();
    QString days = effectiveDays(row);
    // The whole trip has no single day to remove, so it is first written out from the document's
    // days: three days give "<1>,<2>,<3>", and taking off day 2 leaves "<1>,<3>".
    if (days == kWholeTripToken) {
        QStringList all;
        for (int day = 1; day <= m_tables.days->rowCount(); ++day)
            all.append(calc::tok(m_tables.days->integer(day, col::rcid)));
        days = all.join(QLatin1Char(','));
    }
    // The token goes with its following comma first, then with its preceding one, which handles
    // the last day, and then alone. Removing the bare token first would leave its comma behind.
    replaceAll(days, token + QLatin1Char(','));
    replaceAll(days, QLatin1Char(',') + token);
    replaceAll(days, token);
    replaceAll(days, QStringLiteral(",,"));
    const bool sub = isSubItem(*m_items, row);
    // A blank jsffz would make effectiveDays() fall back on jsff and could put the sub-item back
    // on the day, so an explicit "no day" token is stored instead.
    if (isBlank(days))
        days = sub ? kNoDayToken : QString();
    writeDays(row, days);
    // rangeTexts() shows zxfw for a sub-item on no day, so the old range text must not stay.
    if (sub)
        (void)m_items->setValueIfChanged(row, col::zxfw, Value(msg::kUnsetRange));
    return 0;
}

void DayArrangement::toggleMark(int row)
{
    if (row < 1)
        return;
    if (isMarked(row))
        (void)uf_cancelzxfw(row);
    else
        (void)uf_setzxfw(row);
}

bool DayArrangement::deleteItem(int row)
{
    Table &items = *m_items;
    if (row < 1 || row > items.rowCount())
        return false;
    const QString question = runsOnOtherDays(row) ? msg::kDeleteShared : msg::kDelete;
    if (MessageService::question(question) != MessageAnswer::Yes)
        return false;
    const Value jdidValue = items.value(row, col::jdid);
    const qint64 jdid = jdidValue.isNull() ? 0 : jdidValue.toInt();
    // Without this check a number of 0 would match the ssjdid of main items in the search below
    // and delete them too.
    if (jdid < 1) {
        MessageService::error(msg::kItemIdMissing);
        return false;
    }
    // Read before the deletion, because afterwards `row` is the number of the next row.
    const bool main = !isSubItem(items, row);
    (void)items.deleteRow(row);
    if (main) {
        // Each search starts from the first row again, since a deletion shifts the rows after it.
        for (int sub = items.find([jdid](const Record &r) { return r.integer(col::ssjdid) == jdid; });
             sub >= 1; sub = items.find([jdid](const Record &r) { return r.integer(col::ssjdid) == jdid; }))
            (void)items.deleteRow(sub);
    }
    return true;
}

std::optional<st_editxm> DayArrangement::newItemParameter() const
{
    if (isBlank(m_param.lx)) {
        MessageService::error(msg::kKindMissing);
        return std::nullopt;
    }
    st_editxm p;
    p.pwname = QStringLiteral("rcjd");
    p.id = 0;
    p.rcid = m_param.rcid;
    p.lx = m_param.lx;
    p.lxlock = 1;
    return p;
}

std::optional<st_editxm> DayArrangement::openItemParameter(int row) const
{
    if (row < 1 || row > m_items->rowCount())
        return std::nullopt;
    const Table &items = *m_items;
    // A sub-item is edited through its main item, so the main item's number is passed on.
    const qint64 id = isSubItem(items, row) ? items.integer(row, col::ssjdid) : items.integer(row, col::jdid);
    if (id < 1) {
        MessageService::error(msg::kItemIdMissing);
        return std::nullopt;
    }
    st_editxm p;
    p.pwname = QStringLiteral("rcjd");
    p.id = id;
    p.rcid = m_param.rcid;
    p.lx = m_param.lx;
    return p;
}

bool DayArrangement::hasChanges() const
{
    // Deleted rows are counted separately, as a deletion alone leaves no modified row behind.
    return (m_form && m_form->modifiedCount() > 0)
        || (m_items && (m_items->modifiedCount() > 0 || m_items->deletedCount() > 0));
}

int DayArrangement::uf_setallrc()
{
    Table &items = *m_items;
    for (int row = 1; row <= items.rowCount(); ++row) {
        if (!isShown(row))
            continue;
        const bool sub = isSubItem(items, row);
        if (isMarked(row))
            writeDays(row, kWholeTripToken);
        else
            writeDays(row, sub ? kNoDayToken : QString());
    }
    if (!m_form || m_form->rowCount() < 1)
        return -1;
    const QString flag = flagColumn();
    const QString text = textColumn();
    // Other kinds have no day values to spread, so the item lists were all there was to do.
    if (flag.isEmpty())
        return 0;
    const Value flagValue(qint64(m_form->integer(1, flag)));
    const Value textValue(m_form->text(1, text));
    Table &days = *m_tables.days;
    for (int row = 1; row <= days.rowCount(); ++row) {
        (void)days.setValueIfChanged(row, flag, flagValue);
        (void)days.setValueIfChanged(row, text, textValue);
    }
    return 0;
}

// Returns the day's rcid, or -1 when a check fails or the user declines. The layout check and the
// question come before the first write, so either can still stop the save with the document
// unchanged.
int DayArrangement::uf_save(bool applyToAll)
{
    if (!m_form || m_form->rowCount() < 1)
        return -1;
    if (textColumn() == col::zs && !dayedit::isOneLineText(m_form->text(1, col::zs))) {
        MessageService::error(dayedit::msg::kLodgingLayout);
        return -1;
    }
    if (applyToAll) {
        if (MessageService::question(msg::kApplyQuestion) != MessageAnswer::Yes)
            return -1;
        if (uf_setallrc() != 0)
            return -1;
    }
    const qint64 rcid = m_form->integer(1, col::rcid);
    // Items arranged on the day change the day, also when none of its own values did.
    const bool arranged = m_items->modifiedCount() > 0 || m_items->deletedCount() > 0;
    const int dayRow = dayedit::putDayBack(*m_tables.days, *m_form);
    if (arranged && dayRow > 0)
        (void)m_tables.days->setRowStatus(dayRow, RowStatus::Modified);
    m_form->resetUpdate();

    // The new items are built whole first and swapped in at once, so the document never holds half of
    // them.
    Table &items = *m_tables.items;
    Table fresh = items.emptyCopy();
    if (m_items->rowCount() > 0)
        (void)m_items->copyRows(1, m_items->rowCount(), Buffer::Primary, fresh, 0);
    // Every row written back counts as added, so the document knows it has unsaved changes.
    for (int row = 1; row <= fresh.rowCount(); ++row)
        (void)fresh.setRowStatus(row, RowStatus::NewModified);
    // The contents are replaced inside the existing table object, so whoever shares that table
    // sees the new rows.
    items = std::move(fresh);
    m_items->resetUpdate();
    // The lower bound of 0 keeps a negative rcid from looking like the -1 of a failed save.
    return int(std::clamp<qint64>(rcid, 0, std::numeric_limits<int>::max()));
}

DayArrangement::CloseAnswer DayArrangement::closeQuery(bool pendingAccepted)
{
    if (!pendingAccepted || !hasChanges())
        return CloseAnswer::Close;
    // Nothing has been saved when SaveFirst comes back; calling uf_save() is left to the caller.
    return editors::askToSaveChanges();
}

} // namespace orv
