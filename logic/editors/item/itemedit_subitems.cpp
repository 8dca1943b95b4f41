// The sub-items of the edited item, their recomputation and the description preview.

#include "itemedit.h"

#include "itemedit_p.h"
#include "itempreview.h"

#include "logic/costing/itemcolumns.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_money.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "logic/text/itemtext.h"
#include "logic/text/texttables.h"
#include "runtime/messageservice.h"

#include <algorithm>

namespace orv {

using namespace itemedit;

namespace {

constexpr qint64 kAsMainItem = 3;

// The columns the document's refresh derives for a sub-item from its way and its main item.
const QStringList &derivedSubItemColumns()
{
    static const QStringList columns {col::zxfw, col::zxsl,  col::rcid, col::jsff,
                                      col::guo,  col::sheng, col::sscs};
    return columns;
}

} // namespace

int ItemEdit::subItemRow(qint64 jdid) const
{
    return m_subItems->find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
}

bool ItemEdit::mainSelfPaid() const
{
    return formValue(col::ifzf).toInt() >= 1;
}

qint64 ItemEdit::newSubItemNumber() const
{
    qint64 number = std::max({largest(*m_tables.items, col::jdid), largest(*m_subItems, col::jdid), m_id});
    // A package being created in the package editor has its number already, though its row is not
    // in the working copy yet.
    if (m_opener == Opener::Package)
        number = std::max(number, m_param.tcid);
    return number + 1;
}

int ItemEdit::addSubItem()
{
    if (m_form->rowCount() < 1)
        return 0;
    const qint64 number = newSubItemNumber();
    Table &subs = *m_subItems;
    const int row = subs.appendRow();
    if (row < 1) {
        MessageService::error(msg::kAddFailed);
        return 0;
    }
    subs.setValue(row, col::jdid, number);
    subs.setValue(row, col::ssjdid, m_id);
    subs.setValue(row, col::mpjg, 0);
    subs.setValue(row, col::ifsx, 1);
    subs.setValue(row, col::lx, kind::kSight);
    subs.setValue(row, col::sx, formValue(col::sx));
    // A sub-item belongs to its main item's package, if any, and is no member in its own right.
    subs.setValue(row, col::tcid, calc::wholeOf(m_form->record(1), col::tcid));
    subs.setValue(row, col::tc, 0);
    subs.setValue(row, col::sl, 0);
    subs.setValue(row, col::dw, formValue(col::dw));
    subs.setValue(row, col::zxfw, kUnsetRangeText);
    subs.setValue(row, col::zxsl, formValue(col::zxsl));
    subs.setValue(row, col::jsff, formValue(col::jsff));
    subs.setValue(row, col::jsfs, kAsMainItem);
    ue_savefjxm();
    return row;
}

bool ItemEdit::deleteSubItem(int row)
{
    if (row < 1 || row > m_subItems->rowCount())
        return false;
    if (MessageService::question(msg::kDeleteRow) != MessageAnswer::Yes)
        return false;
    m_subItems->deleteRow(row);
    ue_savefjxm();
    return true;
}

bool ItemEdit::toggleSubItemSelfPaid(int row)
{
    if (row < 1 || row > m_subItems->rowCount() || mainSelfPaid())
        return false;
    Table &subs = *m_subItems;
    const Value flag = subs.value(row, col::ifzf);
    subs.setValue(row, col::ifzf, !flag.isNull() && flag.toInt() == 1 ? 0 : 1);
    ue_savefjxm();
    return true;
}

bool ItemEdit::setSubItemValue(int row, const QString &column, const QString &text)
{
    Table &subs = *m_subItems;
    if (row < 1 || row > subs.rowCount())
        return false;
    const std::optional<Value> value = itemColumnValue(subs, column, text);
    if (!value) {
        MessageService::error(msg::kInvalidValue);
        return false;
    }
    if (readsSame(subs, row, column, *value))
        return true;
    if (!subs.setValue(row, column, *value)) {
        MessageService::error(msg::kInvalidValue);
        return false;
    }
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    // A sub-item's template is its description.
    if (is(col::xmsm))
        subs.setValue(row, col::jdsm, *value);
    // Own days start as the main item's days.
    if (is(col::jsfs) && !value->isNull() && value->toInt() == 0)
        subs.setValue(row, col::jsffz, formValue(col::jsff));
    ue_savefjxm();
    return true;
}

Decimal ItemEdit::subItemCost(int row) const
{
    if (row < 1 || row > m_subItems->rowCount())
        return Decimal();
    return calc::costTotal(m_subItems->record(row));
}

bool ItemEdit::clearPrices(bool withItem)
{
    if (MessageService::question(withItem ? msg::kClearPrices : msg::kClearSubItemPrices)
        != MessageAnswer::Yes)
        return false;
    if (withItem)
        keepValue(*m_form, 1, col::mpjg, Value(Decimal()));
    Table &subs = *m_subItems;
    for (int row = 1; row <= subs.rowCount(); ++row)
        keepValue(subs, row, col::mpjg, Value(Decimal()));
    ue_savefjxm();
    return true;
}

Decimal ItemEdit::itemCost() const
{
    return m_form->rowCount() >= 1 ? calc::itemCost(m_form->record(1)) : Decimal();
}

Decimal ItemEdit::costTotal() const
{
    return m_form->rowCount() >= 1 ? calc::costTotal(m_form->record(1)) : Decimal();
}

void ItemEdit::ue_savefjxm()
{
    Table &form = *m_form;
    if (form.rowCount() < 1)
        return;
    Table &subs = *m_subItems;
    const QString mainName = form.text(1, col::jdmc);
    QString unit = form.text(1, col::dw);
    if (calc::isBlank(unit))
        unit.clear();
    QString mainList = form.text(1, col::jsff);
    if (calc::isBlank(mainList))
        mainList.clear();

    // What the dialog keeps on every sub-item: its main item's name and days, a unit, a name on one line.
    for (int row = 1; row <= subs.rowCount(); ++row) {
        if (calc::isBlank(subs.text(row, col::dw)))
            keepValue(subs, row, col::dw, Value(unit));
        keepValue(subs, row, col::fjxm, Value(mainName));
        keepValue(subs, row, col::jsff, Value(mainList));
        const Value name = subs.value(row, col::jdmc);
        if (!name.isNull()) {
            QString cleaned = name.toString();
            cleaned.replace(QLatin1Char('\t'), QLatin1Char(' '));
            cleaned.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            keepValue(subs, row, col::jdmc, Value(cleaned));
        }
    }

    // Ranges, counts, the list text and the cost total exactly as the document's refresh derives them
    // from the item and its sub-items, so that OK changes nothing of what the dialog showed.
    Table work = form.emptyCopy();
    (void)form.copyRows(1, 1, Buffer::Primary, work, 0);
    if (subs.rowCount() >= 1)
        (void)subs.copyRows(1, subs.rowCount(), Buffer::Primary, work, 0);
    (void)costing::uf_flashxm(work, *m_tables.days, m_headCount);
    for (int row = 1; row <= subs.rowCount(); ++row) {
        for (const QString &column : derivedSubItemColumns())
            keepValue(subs, row, column, work.value(row + 1, column));
    }
    keepValue(form, 1, col::fjxm, work.value(1, col::fjxm));
    keepValue(form, 1, col::xmje, work.value(1, col::xmje));
    uf_getxmsm();
}

void ItemEdit::uf_getxmsm()
{
    Table &form = *m_form;
    if (form.rowCount() < 1)
        return;
    text::writeText(form, 1, col::xmsm,
                    itempreview::previewText(*this, text::automaticTemplate(configid::kAXMBQ)));
    m_remembered.shi = form.text(1, col::sscs);
}

} // namespace orv
