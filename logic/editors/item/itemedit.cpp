/*
 * Edits one item of the document's items table, together with its sub items, on working copies
 * that uf_save() writes back. open() must succeed first, because it creates the form, sub item and
 * picker tables the other methods use. After that setFormValue() checks each typed value, stores
 * it in the form's single row and lets afterFormChange() adjust the columns and choice lists that
 * depend on it. The update flags of the two working tables decide whether there is anything to
 * save or to ask about on closing, so open() and uf_save() both reset them as their last step.
 */
#include "itemedit.h"

#include "itemedit_p.h"

#include "logic/editors/typedvalue.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/calc_money.h"
#include "logic/document/doctables.h"
#include "logic/document/picturefiles.h"
#include "logic/editors/sharedtables.h"
#include "logic/settings/refdata.h"
#include "logic/settings/templatefiles.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace orv {

using namespace itemedit;

namespace itemedit {

QString msg::duplicateQuestion(const QString &name, const QString &kind)
{
    return QStringLiteral("名称为“") + name + QStringLiteral("”") + kind
        + QStringLiteral("类别的项目已经存在，是否继续？");
}

// Turns typed text into the value to store, or nothing when the column does not accept it.
// typedValue() does the conversion by column type; the checks after it add the limits of single
// item columns, whose names are compared without regard to case.
std::optional<Value> itemColumnValue(const Table &items, const QString &column, const QString &text)
{
    const std::optional<Value> typed = editors::typedValue(items, column, text);
    // A refusal is handed on as it is, and so is a value that is not a decimal, since the limits
    // below concern numbers only.
    if (!typed || typed->kind() != Value::Kind::Decimal)
        return typed;
    const Decimal number = typed->toDecimal();
    const int index = items.columnIndex(column);
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    // sl takes whole numbers whatever type its column has. An entry of 2.5 is refused because
    // rounding changes it, while 2.0 passes and is stored as the integer 2.
    const bool whole = items.column(index).type == ColumnType::Integer || is(col::sl);
    if (whole && number.rounded(0) != number)
        return std::nullopt;
    if (number.sign() < 0 && (is(col::mpjg) || is(col::sl) || is(col::ylsj) || is(col::zxsl)))
        return std::nullopt;
    // Both ends are allowed: 0 and 4 pass, -1 and 5 are refused.
    if (is(col::jsfs) && (number < Decimal(0) || number > Decimal(4)))
        return std::nullopt;
    if ((is(col::ifzf) || is(col::ifsx)) && number != Decimal(0) && number != Decimal(1))
        return std::nullopt;
    if (whole)
        return Value(number.toInt64());
    return Value(number);
}

// Tells whether writing the value would leave the cell reading as before. Text columns compare as
// text. In other columns a null equals only another null, and two values compare as numbers only
// if both convert, otherwise by their text. An unknown column is never the same.
bool readsSame(const Table &table, int row, const QString &column, const Value &value)
{
    const int index = table.columnIndex(column);
    if (index < 0)
        return false;
    const Value stored = table.value(row, index);
    if (table.column(index).type == ColumnType::Text)
        return stored.toString() == value.toString();
    if (stored.isNull() || value.isNull())
        return stored.isNull() && value.isNull();
    bool storedNumber = false;
    bool valueNumber = false;
    const Decimal a = stored.toDecimal(&storedNumber);
    const Decimal b = value.toDecimal(&valueNumber);
    return storedNumber && valueNumber ? a == b : stored.toString() == value.toString();
}

// Writes only a real difference, so a cell that already reads the same is not touched and its
// row's update status stays as it was.
void keepValue(Table &table, int row, const QString &column, const Value &value)
{
    if (!readsSame(table, row, column, value))
        table.setValue(row, column, value);
}

// Gives the highest whole number in the column, or 0 for an empty table. The first row seeds the
// result, so a column holding only -5 and -3 yields -3 and not 0. openNew() adds 1 to get the next
// free number.
qint64 largest(const Table &table, const QString &column)
{
    qint64 result = 0;
    for (int row = 1; row <= table.rowCount(); ++row) {
        const qint64 value = calc::wholeOf(table.record(row), column);
        result = row == 1 ? value : std::max(result, value);
    }
    return result;
}

} // namespace itemedit

namespace {

// A null cell matches no id, not even 0, so rows without a number are never picked up by the
// searches for an item or its sub items.
bool sameId(const Value &value, qint64 id)
{
    return !value.isNull() && value.toInt() == id;
}

// The picker rows: the day columns and the tick.
Table pickerTable(const Table &days)
{
    QList<ColumnDef> columns = days.columnDefs();
    if (!days.hasColumn(col::choose))
        columns.append({col::choose, QStringLiteral("long")});
    return Table(QStringLiteral("d_orv_xmzxfw"), columns);
}

} // namespace

ItemEdit::ItemEdit() = default;
ItemEdit::~ItemEdit() = default;

QString ItemEdit::title() const
{
    return isNew() ? QStringLiteral("新建项目") : QStringLiteral("编辑项目");
}

// Can be asked before open() or while the form has no row; the answer is then an empty Value.
Value ItemEdit::formValue(const QString &column) const
{
    return m_form && m_form->rowCount() >= 1 ? m_form->value(1, column) : Value();
}

// Prepares the editor for the item in the parameter and returns 1, or -1 when it cannot be edited.
// The opener is settled first because the table check, the new item's defaults and the choice
// lists depend on it.
int ItemEdit::open(const st_editxm &parameter, const DocumentBundle &tables)
{
    m_param = parameter;
    m_tables = tables;
    if (parameter.pwname == kDocumentOpener) {
        m_opener = Opener::Document;
    } else if (parameter.pwname == QLatin1String("tc")) {
        m_opener = Opener::Package;
    } else if (parameter.pwname == QLatin1String("rcjd")) {
        m_opener = Opener::DayArrangement;
    } else {
        MessageService::error(msg::kNoParent);
        return -1;
    }
    if (!editors::tablesShared(tables.header, tables.days, tables.items,
                               {m_opener == Opener::Document ? msg::kHeaderShareDocument : msg::kHeaderShare,
                                msg::kDaysShare, msg::kItemsShare}))
        return -1;

    GlobalState &g = globals();
    if (g.as_lastpath.isEmpty() || !QFileInfo(g.as_lastpath).isDir())
        g.as_lastpath = g.as_mydocuments;

    // The working tables take the items table's columns, so rows can be copied between them and
    // the document in both directions.
    m_form = std::make_shared<Table>(tables.items->emptyCopy());
    m_subItems = std::make_shared<Table>(tables.items->emptyCopy());
    m_picker = std::make_shared<Table>(pickerTable(*tables.days));
    fillRegionLists();
    m_referenceValues = g.ds_dic_ck ? *g.ds_dic_ck : refdata::newReferences();
    // Without a header row the head count is taken as 1.
    m_headCount = tables.header->rowCount() >= 1 ? calc::headCount(tables.header->value(1, col::renshu)) : 1;

    // An empty items table means a new item even when an id was given; openNew() then drops that
    // id.
    const bool fresh = parameter.id < 1 || tables.items->rowCount() < 1;
    if ((fresh ? openNew() : openExisting()) < 0)
        return -1;

    // Has to follow the opening, as openExisting() may fill in lx from the stored row. The unit
    // kind starts blank, which makes referenceChoices() offer the units of all kinds until the
    // user changes lx.
    m_gradeKind = m_param.lx;
    m_unitKind.clear();
    uf_getxmsm();
    setRememberedRegion();
    // What opening wrote is the starting point: closing without an edit asks nothing and OK writes
    // nothing.
    m_form->resetUpdate();
    m_subItems->resetUpdate();
    return 1;
}

// Builds the form row of a new item with the next free number and position. The items table itself
// is not touched until uf_save().
int ItemEdit::openNew()
{
    m_param.id = 0;
    Table &form = *m_form;
    const Table &items = *m_tables.items;
    const int row = form.appendRow();
    if (row < 1) {
        MessageService::error(msg::kNewItemFailed);
        return -1;
    }
    // With 7 as the largest jdid the new item gets 8. If the package editor passes 8 as its own
    // tcid, the item moves on to 9, which is why jdid is written only after that check.
    m_id = largest(items, col::jdid) + 1;
    const qint64 order = largest(items, col::sx) + 1;
    // Every number column a row of the items table holds: a new item belongs to no package unless the
    // package editor opened it.
    form.setValue(row, col::ssjdid, 0);
    form.setValue(row, col::tcid, 0);
    form.setValue(row, col::tc, 0);
    form.setValue(row, col::jsfs, 0);
    form.setValue(row, col::sl, 0);
    if (m_opener == Opener::Package) {
        form.setValue(row, col::choose, 1);
        form.setValue(row, col::tcid, m_param.tcid);
        // The package being edited may not be in the working copy yet: its number is taken.
        if (m_param.tcid >= m_id)
            m_id = m_param.tcid + 1;
        form.setValue(row, col::tc, 1);
    }
    form.setValue(row, col::jdid, m_id);
    if (!m_param.lx.trimmed().isEmpty())
        form.setValue(row, col::lx, m_param.lx);
    form.setValue(row, col::sx, order);
    form.setValue(row, col::ifsx, 1);
    form.setValue(row, col::dw, kDefaultUnit);
    // Only a day above kNoDay and up to kLastDayId is taken over. Such an item starts with that
    // one day in its list and a count of 1; otherwise the day columns stay unset here.
    if (m_param.rcid > kNoDay && m_param.rcid <= kLastDayId) {
        form.setValue(row, col::rcid, m_param.rcid);
        form.setValue(row, col::zxsl, 1);
        m_quantityAuto = 1;
        form.setValue(row, col::jsff, calc::tok(m_param.rcid));
    }
    form.setValue(row, col::ifzf, m_param.ifzf);
    ue_flashzxfw();
    ue_savezxfw();
    return 1;
}

// Copies the stored item into the form and its sub items, the rows whose ssjdid is its jdid, into
// the sub item table. The originals stay in place until uf_save() replaces them.
int ItemEdit::openExisting()
{
    const Table &items = *m_tables.items;
    const qint64 wanted = m_param.id;
    const int row = items.find([wanted](const Record &r) { return sameId(r.value(col::jdid), wanted); });
    if (row < 1) {
        MessageService::error(msg::kItemMissing);
        return -1;
    }
    m_id = wanted;
    // The opener's kind wins; the stored one is used only when none was passed.
    if (m_param.lx.trimmed().isEmpty())
        m_param.lx = items.text(row, col::lx);
    if (items.copyRows(row, row, Buffer::Primary, *m_form, 0) != 1) {
        MessageService::error(msg::kItemCopyFailed);
        return -1;
    }
    // A null count leaves m_quantityAuto alone, so quantityAutoText() does not show a made-up
    // number.
    const Value count = m_form->value(1, col::zxsl);
    if (!count.isNull())
        m_quantityAuto = count.toInt();
    for (int r = 1; r <= items.rowCount(); ++r) {
        if (sameId(items.value(r, col::ssjdid), m_id))
            (void)items.copyRows(r, r, Buffer::Primary, *m_subItems, 0);
    }
    return 1;
}

// Collects the three region lists in dictionary order, leaving them empty when no dictionary is
// loaded. Rows (A, X, c1), (A, X, c2) and (B, X, c3) give countries A and B, two provinces and
// three cities.
void ItemEdit::fillRegionLists()
{
    m_regions = {};
    const SharedTable &regions = globals().ds_dic_dq;
    if (!regions)
        return;
    QSet<QString> countries;
    QSet<QPair<QString, QString>> provinces;
    for (int row = 1; row <= regions->rowCount(); ++row) {
        const RegionChoice region {regions->text(row, refcol::guo), regions->text(row, refcol::sheng),
                                   regions->text(row, refcol::shi)};
        if (!region.guo.trimmed().isEmpty() && !countries.contains(region.guo)) {
            countries.insert(region.guo);
            m_regions.countries.append(region);
        }
        // Provinces are told apart together with their country, so the same name in two countries
        // keeps both entries.
        if (!region.sheng.trimmed().isEmpty() && !provinces.contains({region.guo, region.sheng})) {
            provinces.insert({region.guo, region.sheng});
            m_regions.provinces.append(region);
        }
        // Cities are not checked for repeats: each row with a city name becomes an entry.
        if (!region.shi.trimmed().isEmpty())
            m_regions.cities.append(region);
    }
}

void ItemEdit::setRememberedRegion()
{
    m_remembered = {};
    // The item's day: the earliest day its list names (a new item's list names the day it was made on).
    const Table noItems = m_tables.items->emptyCopy();
    const calc::DocCtx ctx(noItems, *m_tables.days);
    const QList<qint64> days = calc::listedDays(ctx, formValue(col::jsff).toString());
    qint64 first = 0;
    for (const qint64 day : days) {
        // Compares the days' positions, not their ids: if day 9 is number 1 and day 4 is number 3,
        // day 9 is taken. The 0 stands for no day found yet.
        if (first == 0 || ctx.dayNo(day) < ctx.dayNo(first))
            first = day;
    }
    const int row = first > 0 ? ctx.dayRow(first) : 0;
    // No listed day, or one without a row, leaves the remembered region empty.
    if (row < 1)
        return;
    const Table &table = *m_tables.days;
    m_remembered = {table.text(row, col::guo), table.text(row, col::sheng), table.text(row, col::sscs)};
}

// ---------------------------------------------------------------- choice lists

QStringList ItemEdit::kinds() const
{
    QStringList kinds;
    const SharedTable &table = globals().ds_xmlx;
    if (!table)
        return kinds;
    for (int row = 1; row <= table->rowCount(); ++row)
        kinds.append(table->text(row, refcol::xuanxiang));
    return kinds;
}

// Offers the values of one cktype for the current kind plus those marked for all kinds. Grades
// follow m_gradeKind and every other cktype follows m_unitKind; a blank kind lifts the filter.
// Values found in two matching rows appear twice.
QStringList ItemEdit::referenceChoices(const QString &cktype) const
{
    const QString kind = cktype == refdata::kFieldGrade ? m_gradeKind : m_unitKind;
    const bool anyKind = kind.trimmed().isEmpty();
    QStringList values;
    for (int row = 1; row <= m_referenceValues.rowCount(); ++row) {
        const Record r = m_referenceValues.record(row);
        if (r.text(refcol::cktype) != cktype)
            continue;
        const QString xmtype = r.text(refcol::xmtype);
        if (!anyKind && xmtype != kind && xmtype != refdata::kAllKinds)
            continue;
        const QString value = r.text(refcol::ckz);
        if (!value.trimmed().isEmpty())
            values.append(value);
    }
    return values;
}

// The day arrangement gets no packages to choose from; the other openers get each package row of
// the items table.
QList<PackageChoice> ItemEdit::packages() const
{
    QList<PackageChoice> packages;
    if (m_opener == Opener::DayArrangement || !m_tables.items)
        return packages;
    const Table &items = *m_tables.items;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        if (calc::isPkg(r))
            packages.append({calc::wholeOf(r, col::jdid), r.text(col::jdmc)});
    }
    return packages;
}

// Returns row numbers of the reference items, not names, so they hold only as long as that table's
// rows stay as they are. Sub items and packages are left out, and openers other than the document
// get an empty list.
QList<int> ItemEdit::nameChoices() const
{
    QList<int> rows;
    if (m_opener != Opener::Document || !m_tables.references.items())
        return rows;
    const Table &references = *m_tables.references.items();
    const bool anyKind = m_gradeKind.trimmed().isEmpty();
    for (int row = 1; row <= references.rowCount(); ++row) {
        const Record r = references.record(row);
        if (calc::isSub(r) || calc::isPkg(r))
            continue;
        if (anyKind || r.text(col::lx) == m_gradeKind)
            rows.append(row);
    }
    return rows;
}

// An automatic count of 3 shows as "3(自动)"; without a count only "(自动)" remains.
QString ItemEdit::quantityAutoText() const
{
    const QString automatic = QStringLiteral("(自动)");
    return m_quantityAuto ? QString::number(*m_quantityAuto) + automatic : automatic;
}

// ---------------------------------------------------------------- the form

std::optional<ItemEdit::FieldEffect> ItemEdit::setFormValue(const QString &column, const QString &text)
{
    // An empty result means the entry was refused or there is no form row. A default FieldEffect
    // means it was accepted and the caller has no list to move.
    Table &form = *m_form;
    if (form.rowCount() < 1)
        return std::nullopt;
    const std::optional<Value> value = itemColumnValue(form, column, text);
    if (!value) {
        MessageService::error(msg::kInvalidValue);
        return std::nullopt;
    }
    FieldEffect effect;
    // Entering the same value again ends here, before the follow-up changes, so it neither marks
    // the form as changed nor overwrites a day list set since.
    if (readsSame(form, 1, column, *value))
        return effect;
    if (!form.setValue(1, column, *value)) {
        MessageService::error(msg::kInvalidValue);
        return std::nullopt;
    }
    afterFormChange(column, effect);
    return effect;
}

// Carries a stored change over to whatever depends on it. The new value is read back from the
// form, so it must already be written there.
void ItemEdit::afterFormChange(const QString &column, FieldEffect &effect)
{
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    const QString value = formValue(column).toString();
    if (is(col::jsfs)) {
        // The first and the last day are the day lists of their ways.
        const qint64 way = formValue(col::jsfs).toInt();
        const Table &days = *m_tables.days;
        // Way 1 takes the first row of the days table and way 2 the last: with five days, way 2
        // writes the day of row 5. Other ways leave the range as it is.
        if ((way == 1 || way == 2) && days.rowCount() >= 1) {
            const qint64 day = days.integer(way == 1 ? 1 : days.rowCount(), col::rcid);
            writeMainRange(calc::tok(day), day);
        }
    } else if (is(col::ifzf) || is(col::sl)) {
        ue_savefjxm();
    } else if (is(col::guo) || is(col::sheng) || is(col::sscs)) {
        const RegionLists::Effect region = m_regions.effectOf(column, value);
        effect = {region.nextColumn, region.listRow};
        // A city settles its country and province. They are written straight into the form and not
        // through setFormValue(), so they start no further round of follow-up changes.
        if (region.city) {
            m_remembered.guo = region.city->guo;
            m_remembered.sheng = region.city->sheng;
            m_form->setValue(1, col::guo, Value(region.city->guo));
            m_form->setValue(1, col::sheng, Value(region.city->sheng));
        }
    } else if (is(col::lx)) {
        // From here on both the grade and the unit choices follow the new kind.
        m_gradeKind = value;
        m_unitKind = value;
    }
    uf_getxmsm();
}

int ItemEdit::rememberedRegionRow(const QString &column) const
{
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    const QString remembered = is(col::guo) ? m_remembered.guo
        : is(col::sheng)                    ? m_remembered.sheng
        : is(col::sscs)                     ? m_remembered.shi
                                            : QString();
    return m_regions.rowOf(column, remembered);
}

// ---------------------------------------------------------------- checks, save and close

int ItemEdit::uf_checkinput()
{
    // Cleared first, so that the focus of an earlier refusal does not remain. The checks stop at
    // the first failure, with one message and the place to correct it.
    m_focus = {};
    const Table &form = *m_form;
    if (form.rowCount() < 1) {
        MessageService::error(msg::kNoCurrentItem);
        return -1;
    }
    if (form.text(1, col::jdmc).trimmed().isEmpty()) {
        MessageService::error(msg::kNameBlank);
        m_focus.column = col::jdmc;
        return -1;
    }
    if (form.text(1, col::lx).trimmed().isEmpty()) {
        MessageService::error(msg::kKindBlank);
        m_focus.column = col::lx;
        return -1;
    }
    const int unnamed
        = m_subItems->find([](const Record &r) { return r.text(col::jdmc).trimmed().isEmpty(); });
    if (unnamed >= 1) {
        MessageService::error(msg::kSubItemNameBlank);
        m_focus.subItemRow = unnamed;
        return -1;
    }
    return 0;
}

// Removed sub items leave no row behind to count as modified, so deletions are asked for
// separately.
bool ItemEdit::hasChanges() const
{
    return m_form->modifiedCount() > 0 || m_subItems->modifiedCount() > 0 || m_subItems->deletedCount() > 0;
}

// Writes the item and its sub items into the document. Returns -1 when refused or failed, 0 when
// there was nothing to write, else the item's day, or kNoDayResult without one.
int ItemEdit::uf_save()
{
    if (uf_checkinput() < 0)
        return -1;
    if (!hasChanges())
        return 0;
    ue_savefjxm();

    Table &items = *m_tables.items;
    Table &form = *m_form;
    const QString name = form.text(1, col::jdmc);
    const QString kind = form.text(1, col::lx);
    const qint64 day = form.integer(1, col::rcid);
    // The day is 64 bits wide and the result an int, so a larger number is capped and does not
    // wrap round.
    const int result = day < 1 ? kNoDayResult : int(std::min<qint64>(day, std::numeric_limits<int>::max()));

    // Only a new item is checked for a twin with the same name and kind. Any answer but Yes
    // returns to the name field with nothing written to the items table.
    if (isNew() && items.rowCount() >= 1) {
        const int same = items.find(
            [&name, &kind](const Record &r) { return r.text(col::jdmc) == name && r.text(col::lx) == kind; });
        if (same >= 1 && MessageService::question(msg::duplicateQuestion(name, kind)) != MessageAnswer::Yes) {
            m_focus.column = col::jdmc;
            return -1;
        }
    }
    uf_getxmsm();

    // The item keeps its place; the copy goes in before the stored row is deleted, so that a failed
    // copy loses nothing.
    const qint64 id = m_id;
    const int stored = items.find([id](const Record &r) { return sameId(r.value(col::jdid), id); });
    // With the stored row at 4 the copy goes in at 4 and pushes the old row to 5, which is then
    // the one deleted. For a new item, 0 appends the copy at the end.
    const int before = stored >= 1 ? stored : 0;
    if (form.copyRows(1, 1, Buffer::Primary, items, before) != 1) {
        MessageService::error(msg::kItemCopyFailed);
        return -1;
    }
    const int written = before >= 1 ? before : items.rowCount();
    // Copied rows start as new rows; they are edits of the document, which must count as changed.
    items.setRowStatus(written, RowStatus::Modified);
    if (stored >= 1)
        items.deleteRow(stored + 1);
    // The old sub items must all be gone before the edited ones are added, because both carry the
    // same ssjdid and this loop would delete the new rows too. The search restarts after each
    // delete since row numbers shift.
    const auto subItemOf = [id](const Record &r) { return sameId(r.value(col::ssjdid), id); };
    for (int row = items.find(subItemOf); row >= 1; row = items.find(subItemOf))
        items.deleteRow(row);
    const Table &subs = *m_subItems;
    for (int row = 1; row <= subs.rowCount(); ++row) {
        if (subs.text(row, col::jdmc).trimmed().isEmpty())
            continue;
        // The 0 appends the row, so the last row is the one just written and gets the changed
        // status.
        if (subs.copyRows(row, row, Buffer::Primary, items, 0) == 1)
            items.setRowStatus(items.rowCount(), RowStatus::Modified);
    }
    // Reached only after the item itself was written; a failed copy returns earlier and keeps the
    // edits pending for another try.
    form.resetUpdate();
    m_subItems->resetUpdate();
    return result;
}

// An entry that was not accepted keeps the dialog open before anything else is asked. The question
// about saving comes only when there are changes.
ItemEdit::CloseAnswer ItemEdit::closeQuery(bool pendingAccepted)
{
    if (!pendingAccepted)
        return CloseAnswer::KeepOpen;
    if (!hasChanges())
        return CloseAnswer::Close;
    return editors::askToSaveChanges();
}

// ---------------------------------------------------------------- picture and take-over

bool ItemEdit::choosePicture()
{
    GlobalState &g = globals();
    if (!QFileInfo(g.as_lastpath).isDir())
        g.as_lastpath = g.as_tempname;
    const QString path = FileDialogService::chooseOpen(QStringLiteral("选择项目图片"), g.as_lastpath,
                                                       picturefiles::chooserFilters(), QStringLiteral("jpg"));
    // A cancelled dialog gives an empty path and leaves the form alone.
    return !path.isEmpty() && takePicture(path);
}

bool ItemEdit::takePicture(const QString &path)
{
    GlobalState &g = globals();
    const QFileInfo chosen(path);
    // Remembered before the file is checked, so the next chooser opens in this folder even after a
    // refusal.
    g.as_lastpath = chosen.absolutePath();
    if (!chosen.isFile())
        return false;
    if (const QString refusal = picturefiles::choiceRefusal(path, msg::kPictureUnchanged);
        !refusal.isEmpty()) {
        MessageService::error(refusal);
        return false;
    }
    QString name;
    if (WriteError why; !copyPicture(path, &name, &why)) {
        MessageService::error(withWriteCause(msg::kPictureCopyFailed, why.code));
        return false;
    }
    // The form keeps only the file name; the picture itself lies in the as_tempname folder.
    // Writing it after the copy means a failed copy leaves the previous picture in place.
    m_form->setValue(1, col::jdtp, Value(name));
    return true;
}

// Copies the picture into the as_tempname folder under a name unique there and hands that name
// back. When the folder does not exist it returns false without setting name or error.
bool ItemEdit::copyPicture(const QString &path, QString *name, WriteError *error)
{
    const QString folder = globals().as_tempname;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    *name = picturefiles::uniqueName(QDateTime::currentDateTime(), QFileInfo(path).fileName(), folder);
    return templatefiles::copyOver(path, QDir(folder).filePath(*name), error);
}

bool ItemEdit::removePicture()
{
    if (m_form->rowCount() < 1 || m_form->text(1, col::jdtp).trimmed().isEmpty())
        return false;
    if (MessageService::question(msg::kDeletePicture) != MessageAnswer::Yes)
        return false;
    // Only the name in the form is cleared here; the picture file is left in its folder.
    m_form->setValue(1, col::jdtp, Value(QString()));
    return true;
}

// The work is done by the m_takeOver function, which receives this editor and the row; without one
// the result is 0.
int ItemEdit::ue_drxm(int referenceRow)
{
    return m_takeOver ? m_takeOver(*this, referenceRow) : 0;
}

} // namespace orv
