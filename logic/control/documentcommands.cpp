/*
 * Carries out the delete, take-off, cancel and clear commands on the document's tables. A command
 * checks its ids and rows first, asks the user where a question is due, and then makes its edits
 * inside one uf_change() callback with the event that describes them. The delete, take-off and
 * cancel commands return 0 when done, declined or without anything to do, and -1 when refused.
 * uf_clearjg() differs: it returns 1 once it has run the change.
 */
#include "documentcommands.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_selection.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/editing/daylist.h"
#include "logic/editing/itemremoval.h"
#include "logic/editors/interface/interfacedeleterule.h"
#include "refreshchain.h"
#include "runtime/messageservice.h"
#include "uo_bjd.h"

namespace orv {

namespace {

const QString kItemNotFound = QStringLiteral("无法找到该项目！");
const QString kPackageNotFound = QStringLiteral("无法找到该套餐！");
const QString kNotAPackage = QStringLiteral("当前项目并非套餐，无法取消！");
const QString kLastDay = QStringLiteral("删除行程操作无效，文件应包含至少一天行程！");
const QString kNoDayId = QStringLiteral("获取日程ID出错！");
const QString kDayNotFound = QStringLiteral("获行程行号出错！");
const QString kDeleteDay = QStringLiteral("您确定要删除该行程及与之相关的数据吗？");
const QString kInterfaceNotFound = QStringLiteral("无法找到该接口！");
const QString kClearDiscount = QStringLiteral("您确定要清除优惠折扣吗？");
const QString kClearTotal = QStringLiteral("您确定要清除报价吗？");

QString quoted(const QString &before, const QString &name, const QString &after)
{
    return before + QStringLiteral("“") + name + QStringLiteral("”") + after;
}

bool confirmed(const QString &question)
{
    return MessageService::question(question) == MessageAnswer::Yes;
}

// A null cell matches no number, not even 0, so rows without an id or a link are passed over. The
// column and number are copied into the predicate, which may therefore outlive the arguments.
RowPredicate numberIs(const QString &column, qint64 number)
{
    return [column, number](const Record &r) {
        const Value value = r.value(column);
        return !value.isNull() && value.toInt() == number;
    };
}

// The row a command acts on: the row whose column holds the id. 0 when the table has no rows (nothing to
// do); -1 for an id below 1 and, after the message, for an id no row holds.
int commandRow(const Table &table, const QString &column, qint64 id, const QString &notFound)
{
    // Tested before the row count, so an id of 0 gives -1 even on an empty table.
    if (id < 1)
        return -1;
    if (table.rowCount() < 1)
        return 0;
    const int row = table.find(numberIs(column, id));
    if (row < 1)
        MessageService::error(notFound);
    return row < 1 ? -1 : row;
}

// The codes run from 1 to 5 without a gap; uf_clearjg() checks its argument against the first and
// last, so a new code has to stay within that range.
enum PriceCode { StandardPrices = 1, SelfPaidPrices, AllPrices, Discount, QuotedTotal };

// The header figure that tells whether a code has anything to clear.
QString testedFigure(int jgtype)
{
    // For Discount and QuotedTotal this is also the column uf_clearjg() sets to zero, not just the
    // one it tests.
    switch (jgtype) {
    case StandardPrices:
        return col::FTDYF;
    case SelfPaidPrices:
        return col::zkbj;
    case AllPrices:
        return col::hsbj;
    case Discount:
        return col::zk;
    default:
        return col::zbj;
    }
}

} // namespace

int DocumentCommands::uf_delrcxm(qint64 rcid, qint64 jdid)
{
    if (jdid < 1 || rcid < 1)
        return -1;
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    if (items.rowCount() < 1)
        return 0;
    const int row = items.find(numberIs(col::jdid, jdid));
    if (row < 1) {
        MessageService::error(kItemNotFound);
        return -1;
    }
    const Record item = items.record(row);
    // A package is not taken off a single day, and the refusal comes without a message.
    if (calc::isPkg(item))
        return -1;
    // Read before the question and used in the change below, where the result is worked out from
    // this list and the day to drop.
    const Value list = daylist::takeOffList(item);
    if (!confirmed(quoted(QStringLiteral("您确定要取消"), item.text(col::jdmc),
                          QStringLiteral("项目在当前行程的应用吗？"))))
        return 0;

    (void)m_doc.uf_change(DocEvent::ItemsRemoved, [&] {
        Value result;
        {
            // The context lives only in this inner block, so it is gone before the item row is
            // written.
            const calc::DocCtx ctx = m_doc.context();
            result = daylist::takeOffResult(ctx, list, rcid);
        }
        // Sub-items keep their day list in a column of their own; writing the other one would
        // leave the sub-item's list as it was.
        const bool sub = calc::isSub(items.record(row));
        items.setValue(row, col::jsfs, Value(0));
        items.setValue(row, sub ? col::jsffz : col::jsff, result);
        return true;
    });
    return 0;
}

int DocumentCommands::uf_canceltc(qint64 jdid)
{
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const int row = commandRow(items, col::jdid, jdid, kPackageNotFound);
    // Passes on 0 for an empty table and -1 for a refusal; row numbers start at 1.
    if (row < 1)
        return row;
    const int count = items.rowCount();
    if (!calc::isPkg(items.record(row))) {
        MessageService::error(kNotAPackage);
        return -1;
    }
    if (!confirmed(
            quoted(QStringLiteral("您确定要取消"), items.text(row, col::jdmc), QStringLiteral("套餐吗？"))))
        return 0;

    (void)m_doc.uf_change(DocEvent::ItemsRemoved, [&] {
        const RowPredicate inPackage = numberIs(col::tcid, jdid);
        // The members stay in the document as ordinary items: only their package link and mark are
        // reset. For package 7, each row whose tcid is 7 gets 0 in both columns.
        for (int r = 1; r <= count; ++r) {
            if (inPackage(items.record(r))) {
                items.setValue(r, col::tcid, Value(0));
                items.setValue(r, col::tc, Value(0));
            }
        }
        // Deleted after the loop, because removing the row earlier would shift the rows below it
        // and make `count` one too large.
        items.deleteRow(row);
        return true;
    });
    return 0;
}

int DocumentCommands::uf_delrc(qint64 rcid)
{
    Table &days = *m_doc.dw_orv_bjd_rc_data();
    // Comes before the id checks, so a document with one day gives the last-day notice whatever id
    // was passed.
    if (days.rowCount() <= 1) {
        MessageService::notice(kLastDay);
        return -1;
    }
    if (rcid < 1) {
        MessageService::error(kNoDayId);
        return -1;
    }
    const int dayRow = days.find(numberIs(col::rcid, rcid));
    if (dayRow < 1) {
        MessageService::error(kDayNotFound);
        return -1;
    }
    if (!confirmed(kDeleteDay))
        return 0;

    // The day's items go the way a deleted item goes, so that no sub-item or member is left without the
    // row it belongs to, and no remaining item keeps running on a day that is gone.
    (void)m_doc.uf_change(DocEvent::DaysDeleted, [&] {
        Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
        // The days table is passed in here, so the day's own row is deleted last. Items belonging
        // to the day go first; the lists of the remaining items are then rid of it.
        itemremoval::removeDayItems(items, days, rcid);
        itemremoval::removeDayFromLists(items, rcid);
        days.deleteRow(dayRow);
        return true;
    });
    return 0;
}

int DocumentCommands::uf_delxm(qint64 jdid)
{
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const int row = commandRow(items, col::jdid, jdid, kItemNotFound);
    if (row < 1)
        return row;
    const QString name = items.text(row, col::jdmc);
    // Only the wording depends on the kind of item; both cases end in the same removeItem() call.
    const QString question = calc::isPkg(items.record(row))
        ? quoted(QStringLiteral("删除套餐将同时删除套餐所含项目，您确定要删除"), name,
                 QStringLiteral("项目吗？"))
        : quoted(QStringLiteral("您确定要删除"), name, QStringLiteral("项目吗？"));
    if (!confirmed(question))
        return 0;

    (void)m_doc.uf_change(DocEvent::ItemsRemoved, [&] {
        itemremoval::removeItem(items, row);
        return true;
    });
    return 0;
}

int DocumentCommands::uf_delsq(qint64 sqid)
{
    Table &interfaces = *m_doc.dw_orv_bjd_sq_data();
    const int row = commandRow(interfaces, col::sqid, sqid, kInterfaceNotFound);
    if (row < 1)
        return row;
    // The rule is asked before the user is, so nobody confirms a deletion that is then refused.
    if (!interfaceDeletable(interfaces, row))
        return -1;
    if (!confirmed(quoted(QStringLiteral("您确定要删除"), interfaces.text(row, col::sqmc),
                          QStringLiteral("接口吗？"))))
        return 0;
    (void)m_doc.uf_change(DocEvent::InterfacesEdited, [&] {
        interfaces.deleteRow(row);
        const RowPredicate isField = numberIs(col::sssqid, sqid);
        // Searches afresh after each deletion, since row numbers shift when a row goes. The loop
        // ends when no row's sssqid holds the deleted interface's id.
        for (int field = interfaces.find(isField); field > 0; field = interfaces.find(isField))
            interfaces.deleteRow(field);
        return true;
    });
    return 0;
}

int DocumentCommands::uf_clearjg(int jgtype)
{
    if (jgtype < StandardPrices || jgtype > QuotedTotal)
        return -1;
    Table &header = *m_doc.dw_orv_bjd_data();
    const int headerRow = m_doc.titleRow();
    const Value figure = header.value(headerRow, testedFigure(jgtype));
    // A null, zero or negative figure means there is nothing to clear, and the user is not asked.
    if (figure.isNull() || figure.toDecimal() <= Decimal(0))
        return 0;

    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    // These two codes clear one header figure and ask here. The item price codes are not confirmed
    // at this point; ClearPrices::confirm() puts its question before it calls the control.
    if (jgtype == Discount || jgtype == QuotedTotal) {
        if (!confirmed(jgtype == Discount ? kClearDiscount : kClearTotal))
            return 0;
    } else if (items.rowCount() < 1) {
        return 0;
    }

    (void)m_doc.uf_change(DocEvent::PricesCleared, [&] {
        if (jgtype == Discount || jgtype == QuotedTotal) {
            header.setValue(headerRow, testedFigure(jgtype), Value(Decimal(0)));
            return true;
        }
        // The rows are chosen in full before any price is written, so the self-paid test sees the
        // document unchanged and its context has ended by the first write.
        QList<int> cleared;
        {
            const calc::DocCtx ctx = m_doc.context();
            for (int row = 1; row <= items.rowCount(); ++row) {
                const bool selfPaid = calc::isSelfPaid(ctx, row);
                // With code 2 a row is taken when it is self-paid (true == true), with code 1 when
                // it is not (false == false), and with code 3 in either case.
                if (jgtype == AllPrices || (jgtype == SelfPaidPrices) == selfPaid)
                    cleared.append(row);
            }
        }
        const Value zero(Decimal(0));
        for (const int row : cleared) {
            // Prices already at zero are not written again.
            if (items.value(row, col::mpjg) != zero)
                items.setValue(row, col::mpjg, zero);
        }
        return true;
    });
    return 1;
}

} // namespace orv
