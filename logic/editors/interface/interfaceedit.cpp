/*
 * Edits one interface on working copies: m_row holds the interface and m_fields its field rows.
 * open fills them from the shared table or starts a new row, changeSource swaps the fields for
 * those of a template list, and the other setters touch the copies alone. uf_save is the one place
 * that writes the shared table, replacing the interface and its fields there after all checks have
 * passed. open has to run first, since the other methods address row 1 of m_row and use m_id.
 */
#include "interfaceedit.h"

#include "bookmarkname.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/publish/sqfilter.h"
#include "logic/settings/refdata.h"
#include "runtime/messageservice.h"

#include <limits>

namespace orv {

namespace {

const QString kEditLayout = QStringLiteral("d_orv_sq_edit");

// The sqid of the built-in list interface whose field rows a list source offers.
qint64 templateInterfaceOf(const QString &source)
{
    if (source == sqsource::kDays)
        return 1;
    if (source == sqsource::kItems)
        return 2;
    // 0 means the source has no field rows to offer; isListSource builds on that.
    return 0;
}

qint64 largest(const Table &t, const QString &column)
{
    // An empty table yields 0, so numbering starts at 1.
    qint64 most = 0;
    for (int row = 1; row <= t.rowCount(); ++row)
        most = qMax(most, t.integer(row, column));
    return most;
}

QStringList distinctColumn(const SharedTable &t, const QString &column)
{
    // Keeps the order of first appearance and drops empty texts and repeats: A, B, empty, A gives
    // A, B. A null table gives an empty list.
    QStringList out;
    if (!t)
        return out;
    for (int row = 1; row <= t->rowCount(); ++row) {
        const QString value = t->text(row, column);
        if (!value.isEmpty() && !out.contains(value))
            out << value;
    }
    return out;
}

// Interface numbers are 32-bit: the close value of the dialog and the ids of the toolbox carry them.
constexpr qint64 kLargestId = std::numeric_limits<qint32>::max();
const QString kIdOutOfRange = QStringLiteral("接口编号超出范围！");

bool isListSource(const QString &source)
{
    return templateInterfaceOf(source) > 0;
}

} // namespace

// m_regions is built from m_refs, not from the moved-from parameter, so the class must declare
// m_refs ahead of it.
InterfaceEdit::InterfaceEdit(SharedTable interfaces, RefData refs)
    : m_interfaces(std::move(interfaces)), m_refs(std::move(refs)),
      m_row(kEditLayout, doctables::interfaceColumns()),
      m_fields(layout::kFieldList, doctables::interfaceColumns()),
      m_regions(RegionLists::byRuns(m_refs.regions.get()))
{ }

int InterfaceEdit::open(const st_editsq &parameter)
{
    const Table &table = *m_interfaces;
    m_editid = parameter.id > 0 ? parameter.id : 0;
    m_id = m_editid;
    m_row.reset();
    m_fields.reset();
    // An empty table also leads here: asking for id 7 then starts a new interface with number 1.
    if (m_id < 1 || table.rowCount() < 1) {
        m_editid = 0;
        m_id = largest(table, col::sqid) + 1;
        // Sorts the new interface last; changeSource later adds the same offset to the sx of its
        // fields.
        m_sx = largest(table, col::sx) + 1;
        m_row.appendRow();
        m_row.setValue(1, col::sqid, m_id);
        m_row.setValue(1, col::sx, m_sx);
        m_row.setValue(1, col::xt, 0);
        m_row.setValue(1, col::lx, sqsource::kAny);
        m_row.setValue(1, col::drmbid, 0);
        m_row.setValue(1, col::id, largest(table, col::id) + 1);
        // 2147483647 is the last number accepted.
        if (m_id > kLargestId) {
            MessageService::error(kIdOutOfRange);
            return -1;
        }
    } else {
        // An existing interface has no offset, so template fields copied by changeSource keep
        // their own sx.
        m_sx = 0;
        const qint64 id = m_id;
        const int found = table.find([id](const Record &r) { return r.integer(col::sqid) == id; });
        if (found < 1) {
            MessageService::error(QStringLiteral("获取接口出错！"));
            return -1;
        }
        table.copyRows(found, found, Buffer::Primary, m_row, 0);
        for (int row = 1; row <= table.rowCount(); ++row) {
            // Field rows point to their interface through sssqid and are collected in table order.
            if (table.integer(row, col::sssqid) == id)
                table.copyRows(row, row, Buffer::Primary, m_fields, 0);
        }
    }
    m_modified = false;
    return 1;
}

QString InterfaceEdit::title() const
{
    return isNew() ? QStringLiteral("新建接口") : QStringLiteral("编辑接口");
}

QStringList InterfaceEdit::sources() const
{
    QStringList out;
    if (!m_refs.dictionary)
        return out;
    const Table &d = *m_refs.dictionary;
    for (int row = 1; row <= d.rowCount(); ++row) {
        // Field rows and rows whose xt is not 1 are left out; null reads like a parent of 0 or
        // less.
        if (d.integer(row, col::xt) == 1 && d.integer(row, col::sssqid) <= 0)
            out << d.text(row, col::sjy);
    }
    return out;
}

QStringList InterfaceEdit::kinds() const
{
    return QStringList {sqsource::kAny} + distinctColumn(m_refs.kinds, refcol::xuanxiang);
}

bool InterfaceEdit::setValue(const QString &column, const Value &value)
{
    // The source goes its own way because the settings that depend on it, and the field list, must
    // change with it.
    if (column.compare(col::sjy, Qt::CaseInsensitive) == 0)
        return changeSource(value.toString());
    if (!m_row.hasColumn(column) || !m_row.setValueIfChanged(1, column, value)) {
        MessageService::error(QStringLiteral("“") + value.toString() + QStringLiteral("”不是列“") + column
                              + QStringLiteral("”的有效值，请输入数字！"));
        return false;
    }
    m_modified = true;
    return true;
}

bool InterfaceEdit::changeSource(const QString &source)
{
    // Asked only when czdlb or filtlb holds something. Any answer but yes returns before the first
    // write, so the old source stays whole.
    if (!calc::isBlank(text(col::czdlb)) || !calc::isBlank(text(col::filtlb))) {
        if (MessageService::question(QStringLiteral("更改数据源将清除之前与数据源相关的设置，您确定吗？"))
            != MessageAnswer::Yes)
            return false;
    }
    // Stands in for a missing dictionary, so the search finds nothing and takes the same path as
    // an unknown source.
    const Table empty;
    const Table &dictionary = m_refs.dictionary ? *m_refs.dictionary : empty;
    const int found = dictionary.find([&source](const Record &r) {
        return r.integer(col::xt) == 1 && r.integer(col::sssqid) <= 0 && r.text(col::sjy) == source;
    });
    // No entry (a name typed by hand) reads null everywhere: the source brings no settings.
    const Record entry = dictionary.record(found);
    m_row.setValue(1, col::sjy, source);
    m_row.setValue(1, col::sjlx, entry.value(col::sjlx));
    // The column a value interface publishes belongs to its source: a new source brings its own.
    m_row.setValue(1, col::zdmc, entry.value(col::zdmc));
    m_row.setValue(1, col::lx, sqsource::kAny);
    m_row.setValue(1, col::tc, entry.value(col::tc));
    m_row.setValue(1, col::ifzf, entry.value(col::ifzf));
    m_row.setValue(1, col::czdlb, entry.value(col::czdlb));
    for (const QString &column : {col::filtlb, col::guo, col::sheng, col::sscs})
        m_row.setValue(1, column, QString());
    // The same 2 that clearFilter writes to these columns.
    for (const QString &column : {col::ifzc, col::ifwc, col::ifyc, col::ifzs, col::ifsx})
        m_row.setValue(1, column, 2);

    m_fields.reset();
    // The template fields come from the document's own table, under interface 1 or 2, and not from
    // the dictionary.
    if (const qint64 owner = templateInterfaceOf(source)) {
        const Table &table = *m_interfaces;
        for (int row = 1; row <= table.rowCount(); ++row) {
            if (table.integer(row, col::sssqid) != owner)
                continue;
            table.copyRows(row, row, Buffer::Primary, m_fields, 0);
            const int copy = m_fields.rowCount();
            // With m_sx 12, a template field at sx 3 lands at 15.
            m_fields.setValue(copy, col::sx, m_fields.integer(copy, col::sx) + m_sx);
            // Only the parent is set here. The copies keep the template's sqid and id until
            // uf_save numbers them.
            m_fields.setValue(copy, col::sssqid, m_id);
        }
    }
    m_modified = true;
    return true;
}

RegionLists::Effect InterfaceEdit::chooseRegion(const QString &column, const QString &value)
{
    m_row.setValue(1, column, value);
    m_modified = true;
    const RegionLists::Effect effect = m_regions.effectOf(column, value);
    // A city brings its country and province; a choice in another column leaves those two alone.
    if (effect.city) {
        m_row.setValue(1, col::guo, effect.city->guo);
        m_row.setValue(1, col::sheng, effect.city->sheng);
    }
    return effect;
}

bool InterfaceEdit::clearFilter()
{
    if (MessageService::question(QStringLiteral("您确定要清除所有过滤条件吗？")) != MessageAnswer::Yes)
        return false;
    // The source, its template and the field rows are untouched: only conditions are reset here
    // and below.
    for (const QString &column : {col::ifyc, col::ifzs, col::ifzc, col::ifwc, col::ifsx, col::tc, col::ifzf})
        m_row.setValue(1, column, 2);
    for (const QString &column : {col::guo, col::sheng, col::sscs, col::xh1, col::xh2, col::xh3, col::jdjb})
        m_row.setValue(1, column, QString());
    m_row.setValue(1, col::lx, sqsource::kAny);
    m_modified = true;
    return true;
}

bool InterfaceEdit::fieldsEditable() const
{
    // False from xt 1 upwards. tickAll, setFieldChosen and fieldBookmark all depend on this, so a
    // built-in list keeps both its ticks and its field names.
    return m_row.integer(1, col::xt) < 1;
}

bool InterfaceEdit::hasFieldList() const
{
    return hasFilter() && isListSource(text(col::sjy));
}

bool InterfaceEdit::hasFilter() const
{
    return text(col::sjlx) == sqsource::kDataSet;
}

void InterfaceEdit::tickAll()
{
    if (!fieldsEditable() || m_fields.rowCount() < 1)
        return;
    // Unticks only when every field is ticked: 3 of 5 becomes 5, and 5 of 5 becomes 0.
    const bool tick = chosenFieldCount() < m_fields.rowCount();
    for (int row = 1; row <= m_fields.rowCount(); ++row)
        m_fields.setValueIfChanged(row, col::xz, tick ? 1 : 0);
}

bool InterfaceEdit::setFieldChosen(int fieldRow, bool chosen)
{
    if (!fieldsEditable() || fieldRow < 1 || fieldRow > m_fields.rowCount())
        return false;
    return m_fields.setValueIfChanged(fieldRow, col::xz, chosen ? 1 : 0);
}

QString InterfaceEdit::receivedValue() const
{
    const QString column = text(col::zdmc);
    // A list source has many rows and no single value to show; without a callback or a column
    // there is nothing to ask for either.
    if (!m_valueOf || calc::isBlank(column) || isListSource(text(col::sjy)))
        return {};
    return m_valueOf(column);
}

int InterfaceEdit::chosenFieldCount() const
{
    int count = 0;
    for (int row = 1; row <= m_fields.rowCount(); ++row) {
        if (m_fields.integer(row, col::xz) == 1)
            ++count;
    }
    return count;
}

int InterfaceEdit::uf_checkinput() const
{
    if (m_row.rowCount() < 1) {
        MessageService::error(QStringLiteral("获取当前数据出错！"));
        return -1;
    }
    const QString name = text(col::sqmc);
    const QString mbsq = text(col::mbsq);
    // Blank names are caught ahead of the validity check so that they get their own message.
    if (name.trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("定位书签不能为空！"));
        return -1;
    }
    if (text(col::sjy).trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("数据源不能为空！"));
        return -1;
    }
    if (isListSource(text(col::sjy)) && mbsq.trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("列表模板不能为空！"));
        return -1;
    }
    // Word refuses such names, and publishing would then find no bookmark to fill.
    if (!isValidBookmarkName(name)) {
        MessageService::error(invalidBookmarkText(name));
        return -1;
    }
    // Outside list sources the template is optional, but one that is given must be a valid
    // bookmark name.
    if (!mbsq.trimmed().isEmpty() && !isValidBookmarkName(mbsq)) {
        MessageService::error(invalidBookmarkText(mbsq));
        return -1;
    }
    return 0;
}

bool InterfaceEdit::isOwnRow(const Record &r) const
{
    // The rows that uf_save is about to replace must not clash with their own names. A new
    // interface owns no row yet, so every row counts as foreign.
    return !isNew() && (r.integer(col::sqid) == m_id || r.integer(col::sssqid) == m_id);
}

QString InterfaceEdit::fieldBookmark(int fieldRow) const
{
    if (!fieldsEditable())
        return m_fields.text(fieldRow, col::sqmc);
    // Field "rcmc" of interface "days" becomes "rcmc_days", so renaming the interface renames its
    // fields at the next save.
    return m_fields.text(fieldRow, col::sjy) + QLatin1Char('_') + text(col::sqmc);
}

int InterfaceEdit::uf_save()
{
    // Every refusal comes before m_beforeWrite, so a result of -1 leaves the shared table as it
    // was.
    if (uf_checkinput() < 0)
        return -1;
    Table &table = *m_interfaces;
    const QString name = text(col::sqmc);
    QStringList names {name};
    for (int row = 1; row <= m_fields.rowCount(); ++row) {
        // Unticked fields are saved as well, but their names are not checked; a built-in list
        // keeps its stored names and skips the check.
        if (m_fields.integer(row, col::xz) != 1 || !fieldsEditable())
            continue;
        const QString field = fieldBookmark(row);
        if (!isValidBookmarkName(field)) {
            MessageService::error(invalidBookmarkText(field));
            return -1;
        }
        names << field;
    }
    // Word matches bookmarks without regard to case, so two names that differ only in case are one.
    for (const QString &wanted : names) {
        // Rows of this interface are passed over; a match in any other row, top-level or field,
        // blocks the save.
        const int taken = table.find([this, &wanted](const Record &r) {
            return !isOwnRow(r) && sameBookmarkName(r.text(col::sqmc), wanted);
        });
        if (taken > 0) {
            MessageService::notice(QStringLiteral("定位书签“") + wanted
                                   + QStringLiteral("”在文件中已存在！"));
            return -1;
        }
    }
    // A data set without a single ticked field would publish nothing, so the field page is brought
    // up if a callback is set.
    if (hasFilter() && chosenFieldCount() < 1) {
        MessageService::notice(QStringLiteral("数据源还未选择任何有效字段！"));
        if (m_showFields)
            m_showFields();
        return -1;
    }
    // The field rows are numbered above every row; the last of them must still be a 32-bit id.
    if (qMax(largest(table, col::sqid), largest(table, col::id)) + m_fields.rowCount() > kLargestId) {
        MessageService::error(kIdOutOfRange);
        return -1;
    }
    // Runs after the last refusal and before the first write, so the callback still finds the
    // table unchanged.
    if (m_beforeWrite)
        m_beforeWrite();

    const qint64 id = m_id;
    const int old = table.find([id](const Record &r) { return r.integer(col::sqid) == id; });
    int before = 0;
    if (old > 0) {
        table.deleteRow(old);
        // Deleting moves the later rows up, so the old number now belongs to the follower and
        // inserting before it keeps the place. Of 5 rows, deleting row 3 gives 3; deleting row 5
        // leaves 4 rows and gives 0, which appends.
        before = old <= table.rowCount() ? old : 0;
    }
    m_row.copyRows(1, 1, Buffer::Primary, table, before);
    // Searched afresh after each deletion, because the row numbers behind it shift.
    for (int row = table.find([id](const Record &r) { return r.integer(col::sssqid) == id; }); row > 0;
         row = table.find([id](const Record &r) { return r.integer(col::sssqid) == id; }))
        table.deleteRow(row);
    for (int field = 1; field <= m_fields.rowCount(); ++field) {
        // Both numbers are taken before the copy is appended, since the copy still carries old
        // numbers that would count towards the maximum.
        const qint64 newId = largest(table, col::id) + 1;
        const qint64 newSqid = largest(table, col::sqid) + 1;
        // Built from m_fields and the current interface name; the working row keeps its own sqmc,
        // and only the table's copy receives the full name.
        const QString bookmark = fieldBookmark(field);
        m_fields.copyRows(field, field, Buffer::Primary, table, 0);
        const int copy = table.rowCount();
        table.setValue(copy, col::id, newId);
        table.setValue(copy, col::sqid, newSqid);
        table.setValue(copy, col::sssqid, id);
        table.setValue(copy, col::sqmc, bookmark);
    }
    m_modified = false;
    // The cast loses nothing: open limits a new id, and the range check above covers one already
    // in the table.
    return int(id);
}

} // namespace orv
