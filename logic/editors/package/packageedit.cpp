/*
 * Edits one package on private copies: a one-row form and a working copy of all item rows, both
 * filled by open(), which has to return 1 before anything else is used. A change to members or
 * prices goes into the copies; then recount() writes the members' figures into the form, and
 * uf_getxmsm() expands the template into the description. That order matters, because the
 * description is made from the form row. The document's own item table is written at one place
 * only, near the end of save(). Rows count from 1.
 */
#include "packageedit.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_money.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/editors/sharedtables.h"
#include "logic/settings/refdata.h"
#include "logic/text/itemtext.h"
#include "logic/text/packagetext.h"
#include "logic/text/taginsert.h"
#include "logic/text/textbudget.h"
#include "logic/text/texttables.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"

#include <algorithm>

namespace orv {

using namespace packageedit;

QString packageedit::msg::duplicateName(const QString &name)
{
    return QStringLiteral("名称为“") + name + QStringLiteral("的套餐在文件中已存在！");
}

QString packageedit::msg::deleteQuestion(const QString &name)
{
    return QStringLiteral("您确定要删除“") + name + QStringLiteral("”项目吗？");
}

namespace {

// tcid compared as a number: a row without a value matches no package and no "below 1".
bool tcidIs(const Table &items, int row, qint64 id)
{
    const Value value = items.value(row, col::tcid);
    return !value.isNull() && value.toInt() == id;
}

// Older files hold rows whose tcid is empty: such a row belongs to no package.
bool tcidBelowOne(const Table &items, int row)
{
    const Value value = items.value(row, col::tcid);
    return value.isNull() || value.toInt() < 1;
}

} // namespace

int PackageEdit::open(qint64 id, const DocumentBundle &tables)
{
    m_tables = tables;
    if (!editors::tablesShared(tables.header, tables.days, tables.items,
                               {msg::kHeaderShare, msg::kDaysShare, msg::kItemsShare}))
        return -1;
    const Table &items = *tables.items;
    const int n = items.rowCount();
    // A null region table is accepted: byRuns() then gives empty lists and the region cascade in
    // setFormText() finds nothing.
    m_regions = RegionLists::byRuns(globals().ds_dic_dq.get());
    m_headCount = tables.header->rowCount() >= 1 ? calc::headCount(tables.header->value(1, col::renshu)) : 1;
    // Both tables take the columns of the document's items, so that whole rows can be copied from
    // one to another here and in rowsToWrite().
    m_form = std::make_shared<Table>(items.emptyCopy());
    m_items = std::make_shared<Table>(items.emptyCopy());
    // A document without items opens a new package even when `id` is positive, since there is no
    // row it could name.
    m_new = id < 1 || n < 1;
    if (m_new) {
        if (m_form->appendRow() < 1) {
            MessageService::error(msg::kNewFailed);
            return -1;
        }
        // Starting at 0 keeps the new number at 1 or above, whatever the rows hold: jdid values 3,
        // 7 and 5 give 8, and no rows give 1. A number below 1 would clash with the tcid 0 that
        // marks a row of no package.
        qint64 largest = 0;
        for (int row = 1; row <= n; ++row)
            largest = std::max(largest, items.integer(row, col::jdid));
        m_id = largest + 1;
        if (n > 0)
            (void)items.copyRows(1, n, Buffer::Primary, *m_items, 0);
        m_form->setValue(1, col::jdid, Value(m_id));
        m_form->setValue(1, col::tcid, Value(m_id));
        m_form->setValue(1, col::lx, Value(kind::kPackage));
        m_form->setValue(1, col::sx, Value(qint64(0)));
        // tc is 2 on the package row, while a ticked member carries 1. The loop below for an
        // opened package relies on this difference, as the package row has its own number in tcid
        // too.
        m_form->setValue(1, col::tc, Value(qint64(2)));
        m_form->setValue(1, col::ifsx, Value(qint64(1)));
        m_form->setValue(1, col::sl, Value(qint64(1)));
    } else {
        m_id = id;
        (void)items.copyRows(1, n, Buffer::Primary, *m_items, 0);
        // A null jdid is ruled out before it is read as a number, so a row without a number cannot
        // be taken for the package.
        const int row = items.find([id](const Record &r) {
            const Value jdid = r.value(col::jdid);
            return !jdid.isNull() && jdid.toInt() == id;
        });
        if (row < 1) {
            MessageService::error(msg::kPackageMissing);
            return -1;
        }
        if (items.copyRows(row, row, Buffer::Primary, *m_form, 0) != 1) {
            MessageService::error(msg::kPackageCopy);
            return -1;
        }
        // Ticks are rebuilt from tcid and tc together. The number alone is not enough: setMember()
        // also gives it to sub-items, whose tc it leaves alone, and they must not show up as
        // members of their own.
        Table &copy = *m_items;
        for (int r = 1; r <= copy.rowCount(); ++r) {
            if (tcidIs(copy, r, m_id) && copy.integer(r, col::tc) == 1)
                copy.setValue(r, col::choose, Value(qint64(1)));
        }
    }
    recount();
    uf_getxmsm();
    // What the set-up wrote is the starting point: closing without an edit asks nothing.
    m_form->resetUpdate();
    m_items->resetUpdate();
    return 1;
}

QString PackageEdit::title() const
{
    return m_new ? QStringLiteral("新建套餐") : QStringLiteral("编辑套餐");
}

Value PackageEdit::formValue(const QString &column) const
{
    return m_form && m_form->rowCount() >= 1 ? m_form->value(1, column) : Value();
}

bool PackageEdit::setFormValue(const QString &column, const Value &value)
{
    return m_form && m_form->rowCount() >= 1 && m_form->setValueIfChanged(1, column, value);
}

std::optional<PackageEdit::FieldEffect> PackageEdit::setFormText(const QString &column, const QString &text)
{
    if (!m_form || m_form->rowCount() < 1)
        return std::nullopt;
    // The text is converted before anything is stored, so refused input leaves the form, the
    // region columns and the description untouched. A column that the form does not have ends the
    // call without a message.
    const std::optional<Value> value = itemedit::itemColumnValue(*m_form, column, text);
    if (!value) {
        if (m_form->hasColumn(column))
            MessageService::error(msg::kInvalidValue);
        return std::nullopt;
    }
    // Storing is skipped only when the cell is null, the new value is null and nothing was typed;
    // an empty field that was merely visited then stays as it was.
    if (!m_form->value(1, column).isNull() || !value->isNull() || !text.isEmpty())
        (void)m_form->setValueIfChanged(1, column, *value);
    // The cascade works on the text as typed, not on the converted value. A country or province
    // only yields the next column and list row; a recognised city overwrites guo and sheng, and
    // this has to happen before the description is regenerated from them.
    const RegionLists::Effect region = m_regions.effectOf(column, text);
    if (region.city) {
        (void)m_form->setValueIfChanged(1, col::guo, Value(region.city->guo));
        (void)m_form->setValueIfChanged(1, col::sheng, Value(region.city->sheng));
    }
    uf_getxmsm();
    return FieldEffect {region.nextColumn, region.listRow};
}

QList<qint64> PackageEdit::memberIds() const
{
    QList<qint64> ids;
    if (!m_items)
        return ids;
    for (int row = 1; row <= m_items->rowCount(); ++row) {
        if (isMember(row))
            ids.append(m_items->integer(row, col::jdid));
    }
    return ids;
}

QString PackageEdit::previewText(const QString &autoTemplate) const
{
    if (!m_form || m_form->rowCount() < 1 || text::isBlank(m_form->text(1, col::jdsm)))
        return QStringLiteral("");
    // The document's own expansion over the rows OK writes, the members' texts regenerated as the
    // document's refresh gives them then: what is shown here is what is saved, whatever state the
    // members are in.
    Written written = rowsToWrite();
    // A reference into the temporary rows: the texts regenerated below are written there, so a
    // preview changes neither the form nor the working copy.
    Table &rows = written.rows;
    // Held to the document's bound of its texts together as its refresh is: a long name over many members
    // stops the preview there instead of making texts that the document would not take.
    text::TextBudget budget([&] {
        // The room left is the document's bound less the texts of the interfaces, header, days and
        // these rows. The interface table may be absent and then counts as 0.
        const qint64 interfaces = m_tables.interfaces ? doclimits::textTotal(*m_tables.interfaces) : 0;
        return doclimits::kMaxTextTotal - interfaces - doclimits::textTotal(*m_tables.header)
            - doclimits::textTotal(*m_tables.days) - doclimits::textTotal(rows);
    });
    // The scope object needs its name: it keeps the budget in force to the end of the method, so
    // that both the item texts and the package expansion draw on it.
    const text::TextBudget::Scope installed(budget);
    (void)text::flashItemTexts(rows, *m_tables.days, *m_tables.header, m_headCount,
                               text::automaticTemplate(configid::kAXMBQ));
    // The package text is expanded from the rows as they stand now, so this has to come after the
    // item texts have been regenerated.
    const calc::DocCtx ctx(rows, *m_tables.days, *m_tables.header, m_headCount);
    return text::expandPackage(ctx, written.packageRow, autoTemplate).display;
}

PackageEdit::Written PackageEdit::rowsToWrite() const
{
    // The package row goes in place of the row it was opened from, or last for a new package: a new
    // package has no row of its own yet, and a row that happens to carry its number is not its row.
    const Table &copy = *m_items;
    const int n = copy.rowCount();
    // isPkg() keeps an ordinary item that carries the same number from being replaced by the form
    // row. When the package row has been deleted from the working copy, nothing is found and the
    // form row goes last.
    const int old = m_new ? 0 : copy.find([this](const Record &r) {
        const Value value = r.value(col::jdid);
        return !value.isNull() && value.toInt() == m_id && calc::isPkg(r);
    });
    Written written {m_tables.items->emptyCopy(), 0};
    // With 5 rows and the package in row 3, `before` is 2: rows 1 and 2 are copied, the form row
    // becomes row 3, and rows 4 and 5 follow. With `old` at 0, `before` is 5 and the form row
    // becomes row 6.
    const int before = old >= 1 ? old - 1 : n;
    if (before >= 1)
        (void)copy.copyRows(1, before, Buffer::Primary, written.rows, 0);
    (void)m_form->copyRows(1, 1, Buffer::Primary, written.rows, 0);
    // Taken while the form row is still the last one; after the copy below, the row count would
    // name another row.
    written.packageRow = written.rows.rowCount();
    if (old >= 1 && old < n)
        (void)copy.copyRows(old + 1, n, Buffer::Primary, written.rows, 0);
    return written;
}

void PackageEdit::uf_getxmsm()
{
    if (!m_form || m_form->rowCount() < 1)
        return;
    Table &form = *m_form;
    // previewText() returns "" for a blank template too, but only this branch empties xmsmflag
    // along with xmsm.
    if (text::isBlank(form.text(1, col::jdsm))) {
        text::writeText(form, 1, col::xmsm, QStringLiteral(""));
        text::writeText(form, 1, col::xmsmflag, QStringLiteral(""));
        return;
    }
    text::writeText(form, 1, col::xmsm, previewText(text::automaticTemplate(configid::kATCBQ)));
}

int PackageEdit::insertTag(int caret, const QString &inserted)
{
    // A null template counts as empty text. The new template is stored before uf_getxmsm() runs,
    // because that reads it back from the form.
    const Value stored = formValue(col::jdsm);
    const text::CaretInsertion result
        = text::insertAtCaret(stored.isNull() ? QStringLiteral("") : stored.toString(), caret, inserted);
    (void)setFormValue(col::jdsm, Value(result.text));
    uf_getxmsm();
    return result.caret;
}

void PackageEdit::clearTemplate()
{
    (void)setFormValue(col::jdsm, Value(QStringLiteral("")));
}

void PackageEdit::convertToText()
{
    // The value is copied as it is, so a null description makes the template null. The description
    // is not regenerated here, as it is the source of the copy.
    if (m_form && m_form->rowCount() >= 1)
        (void)m_form->setValueIfChanged(1, col::jdsm, m_form->value(1, col::xmsm));
}

DocumentBundle PackageEdit::itemEditorTables() const
{
    // The item editor writes into the working copy of the items, not into the document's.
    DocumentBundle tables = m_tables;
    // The other tables stay those of the document. Edits made through this bundle reach the form's
    // totals and description at the next recount() and uf_getxmsm(), which save() runs in any
    // case.
    tables.items = m_items;
    return tables;
}

bool PackageEdit::offersTick(int row) const
{
    if (!m_items || row < 1 || row > m_items->rowCount())
        return false;
    const Record r = m_items->record(row);
    return !calc::isPkg(r) && !calc::isSub(r);
}

bool PackageEdit::isMember(int row) const
{
    return m_items && row >= 1 && row <= m_items->rowCount() && m_items->integer(row, col::choose) == 1;
}

bool PackageEdit::setMember(int row, bool member)
{
    if (!offersTick(row))
        return false;
    // The three columns move together: in package 8 a tick writes choose 1, tcid 8 and tc 1, and
    // an untick writes 0 to all three. Costing goes by the package number, isMember() by choose,
    // and the next open() by tcid with tc.
    Table &items = *m_items;
    (void)items.setValueIfChanged(row, col::choose, Value(qint64(member ? 1 : 0)));
    (void)items.setValueIfChanged(row, col::tcid, Value(member ? m_id : qint64(0)));
    (void)items.setValueIfChanged(row, col::tc, Value(qint64(member ? 1 : 0)));
    const qint64 jdid = items.integer(row, col::jdid);
    // A row without a positive number has no sub-items to take along; a jdid of 0 would otherwise
    // match rows whose ssjdid is 0.
    if (jdid > 0) {
        // A tick takes only the sub-items of no package; an untick releases only this package's.
        for (int r = 1; r <= items.rowCount(); ++r) {
            if (items.value(r, col::ssjdid).isNull() || items.integer(r, col::ssjdid) != jdid)
                continue;
            if (member && tcidBelowOne(items, r))
                (void)items.setValueIfChanged(r, col::tcid, Value(m_id));
            else if (!member && tcidIs(items, r, m_id))
                (void)items.setValueIfChanged(r, col::tcid, Value(qint64(0)));
        }
    }
    recount();
    uf_getxmsm();
    return true;
}

void PackageEdit::recount()
{
    if (!m_form || m_form->rowCount() < 1 || !m_items)
        return;
    // The figures come from the working copy, so unsaved ticks and prices count. The total goes to
    // xmje only; the package price mpjg is left alone until priceFromMembers() is called.
    const calc::DocCtx ctx(*m_items, *m_tables.days, m_headCount);
    (void)m_form->setValueIfChanged(1, col::xmje, Value(calc::memberCost(ctx, m_id)));
    (void)m_form->setValueIfChanged(1, col::tcxmsl, Value(qint64(calc::selectedMemberCount(ctx, m_id))));
    (void)m_form->setValueIfChanged(1, col::fjxm, Value(calc::memberListText(ctx, m_id)));
}

void PackageEdit::priceFromMembers()
{
    if (!m_form || m_form->rowCount() < 1)
        return;
    // The cost is computed afresh rather than read from xmje, so the price does not depend on an
    // earlier recount().
    const calc::DocCtx ctx(*m_items, *m_tables.days, m_headCount);
    (void)m_form->setValueIfChanged(1, col::mpjg, Value(calc::memberCost(ctx, m_id)));
    uf_getxmsm();
}

bool PackageEdit::setPriceText(const QString &text)
{
    if (!m_form || m_form->rowCount() < 1)
        return false;
    const QString typed = text.trimmed();
    // Blank text stores a null price, which differs from the 0 that clearPrices() writes.
    if (typed.isEmpty())
        return m_form->setValueIfChanged(1, col::mpjg, Value());
    const std::optional<Decimal> price = Decimal::fromString(typed);
    // Text that is no number and a value the column refuses end with the same message.
    if (!price || !m_form->setValueIfChanged(1, col::mpjg, Value(*price))) {
        MessageService::error(msg::kInvalidValue);
        return false;
    }
    uf_getxmsm();
    return true;
}

bool PackageEdit::clearPrices(bool withPackage)
{
    if (!m_form || m_form->rowCount() < 1)
        return false;
    if (MessageService::question(withPackage ? msg::kClearPackagePrice : msg::kClearMemberPrices)
        != MessageAnswer::Yes)
        return false;
    if (withPackage)
        (void)m_form->setValueIfChanged(1, col::mpjg, Value(qint64(0)));
    const qint64 jdid = m_form->integer(1, col::jdid);
    // A tcid of 0 marks rows of no package, so going on with a number of 0 would wipe the prices
    // of free items.
    if (jdid <= 0)
        return true;
    Table &items = *m_items;
    for (int r = 1; r <= items.rowCount(); ++r) {
        // Matching on tcid also reaches the members' sub-items. The package's old row in the
        // working copy can match as well, but rowsToWrite() puts the form row in its place, so the
        // package price survives when `withPackage` is false.
        if (!tcidIs(items, r, jdid))
            continue;
        (void)items.setValueIfChanged(r, col::mpjg, Value(qint64(0)));
        (void)items.setValueIfChanged(r, col::xmje, Value(qint64(0)));
    }
    recount();
    uf_getxmsm();
    return true;
}

bool PackageEdit::deleteItem(int row)
{
    if (!m_items || row < 1 || row > m_items->rowCount())
        return false;
    Table &items = *m_items;
    if (MessageService::question(msg::deleteQuestion(items.text(row, col::jdmc))) != MessageAnswer::Yes)
        return false;
    // Read before the deletion, after which `row` names the following row or none.
    const qint64 jdid = items.integer(row, col::jdid);
    (void)items.deleteRow(row);
    if (jdid > 0) {
        // Runs from the bottom because a deletion moves later rows up: with sub-items in rows 4
        // and 5, deleting 4 first would turn 5 into 4 and a rising loop would step over it.
        for (int r = items.rowCount(); r >= 1; --r) {
            if (!items.value(r, col::ssjdid).isNull() && items.integer(r, col::ssjdid) == jdid)
                (void)items.deleteRow(r);
        }
    }
    // The totals and the description stop naming the deleted item at once.
    recount();
    uf_getxmsm();
    return true;
}

bool PackageEdit::hasChanges() const
{
    // Deleted rows are counted separately, since removing a row leaves the remaining ones
    // unmodified.
    return (m_form && m_form->modifiedCount() > 0)
        || (m_items && (m_items->modifiedCount() > 0 || m_items->deletedCount() > 0));
}

int PackageEdit::checkInput() const
{
    if (!m_form || m_form->rowCount() < 1) {
        MessageService::error(msg::kNoCurrentRow);
        return -1;
    }
    if (calc::isBlank(m_form->text(1, col::jdmc))) {
        MessageService::error(msg::kNameEmpty);
        return -1;
    }
    return 0;
}

int PackageEdit::save()
{
    // Comes before the checks, so an untouched edit gives 0 without a message, even with a blank
    // name.
    if (!hasChanges())
        return 0;
    if (checkInput() != 0)
        return -1;
    {
        // Members are counted in the working copy; the document's items do not have the new ticks
        // yet.
        const calc::DocCtx ctx(*m_items, *m_tables.days, m_headCount);
        if (calc::memberCount(ctx, m_id) < 1) {
            MessageService::error(msg::kNoMembers);
            return -1;
        }
    }
    Table &items = *m_tables.items;
    const QString name = m_form->text(1, col::jdmc);
    const QString kindName = m_form->text(1, col::lx);
    // Only a new package is compared, as an opened one would find its own row in the document.
    // Name and lx must both be equal, so a row of another lx may share the name.
    if (m_new && items.find([&](const Record &r) {
            return r.text(col::jdmc) == name && r.text(col::lx) == kindName;
        }) >= 1) {
        MessageService::notice(msg::duplicateName(name));
        return -1;
    }
    // The saved totals and description are those of the members that are saved with them.
    recount();
    uf_getxmsm();

    // The new items are built whole first and swapped in at once, so the document never holds half of
    // them.
    Table fresh = rowsToWrite().rows;
    // Every row written back counts as added, so the document knows it has unsaved changes.
    for (int row = 1; row <= fresh.rowCount(); ++row)
        (void)fresh.setRowStatus(row, RowStatus::NewModified);
    // `items` refers to the shared table itself, so the move replaces its contents in place and
    // whoever holds that table sees the new rows.
    items = std::move(fresh);
    m_form->resetUpdate();
    m_items->resetUpdate();
    return 1;
}

PackageEdit::CloseAnswer PackageEdit::closeQuery()
{
    if (!hasChanges())
        return CloseAnswer::Close;
    return editors::askToSaveChanges();
}

} // namespace orv
