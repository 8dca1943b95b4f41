#include "itemcolumns.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace orv::costing {

namespace {

constexpr qint64 kOwnDays = 0;
constexpr qint64 kFirstDay = 1;
constexpr qint64 kLastDay = 2;
constexpr qint64 kAsMainItem = 3;
constexpr qint64 kDayAfterMainItem = 4;

// The execution way jsfs; none when it is null.
std::optional<qint64> wayOf(const Record &r)
{
    const Value &way = r.ref(ItemColumns::of(r).jsfs);
    if (way.isNull())
        return std::nullopt;
    return way.toInt();
}

// Ways 3 and 4 take their days from the main item, so a row of such a way has no range of its own.
bool followsMainItem(const std::optional<qint64> &way)
{
    return way && (*way == kAsMainItem || *way == kDayAfterMainItem);
}

void clearList(Table &items, int row)
{
    const ItemColumns &c = ItemColumns::of(items);
    items.setValueIfChanged(row, c.fjxmlb, Value(QString()));
    items.setValueIfChanged(row, c.fjxm, Value(QString()));
    items.setValueIfChanged(row, c.xmje, Value(Decimal()));
}

// The first row of each jdid (item numbers do not change while the columns are derived).
QHash<qint64, int> firstRows(const Table &items)
{
    // Walking backwards, the earliest row of a jdid is inserted last.
    QHash<qint64, int> rows;
    const ColumnHandle &jdid = ItemColumns::of(items).jdid;
    for (int row = items.rowCount(); row >= 1; --row)
        rows.insert(items.record(row).ref(jdid).toInt(), row);
    return rows;
}

// A sub-item whose way is set and not 0 takes its region, and for ways 3 and 4 its days, from its main
// item: the main item's row, or 0 when it is missing. -1 for any other row.
int mainRowOf(const Record &r, const QHash<qint64, int> &firstRowOf)
{
    const std::optional<qint64> way = wayOf(r);
    if (!calc::isSub(r) || !way || *way == kOwnDays)
        return -1;
    return firstRowOf.value(calc::wholeOf(r, ItemColumns::of(r).ssjdid), 0);
}

// Pass 1: the range, count and key each row gets from its own day list. Each cell is written once
// with its value after pass 2: a sub-item whose main item is missing gets its key 20000 and count 0
// here, and one that takes its days from its main item is left to pass 2.
void ownRanges(Table &items, const calc::DocCtx &dayCtx, const QHash<qint64, int> &firstRowOf,
               const RowReach &reach)
{
    // Most items share a handful of lists ("<3>", "<100>"): each distinct list is evaluated once.
    QHash<QString, calc::DayListEval> evaluated;
    const ItemColumns &c = ItemColumns::of(items);
    for (int row = 1; row <= items.rowCount(); ++row) {
        if (!reach.contains(row))
            continue;
        const Record r = items.record(row);
        const std::optional<qint64> way = wayOf(r);
        const bool packageRow = calc::isPkg(r);
        const QString ownList = calc::runList(r);
        const qint64 quantity = calc::wholeOf(r, c.sl);
        const int mainRow = mainRowOf(r, firstRowOf);

        items.setValueIfChanged(row, c.choose, Value(0));
        if (packageRow || followsMainItem(way)) {
            if (mainRow > 0 && followsMainItem(way))
                continue;
            items.setValueIfChanged(row, c.zxsl, Value(0));
            items.setValueIfChanged(row, c.zxfw, Value(QString()));
            if (mainRow == 0)
                items.setValueIfChanged(row, c.rcid, Value(calc::kNoDaysKey));
            continue;
        }

        QString list = ownList;
        if (way && (*way == kFirstDay || *way == kLastDay)) {
            list.clear();
            const int days = dayCtx.tripDayCount();
            if (days > 0) {
                list = calc::tok(dayCtx.dayIdAt(*way == kFirstDay ? 1 : days));
                items.setValueIfChanged(row, c.jsff, Value(list));
            }
        }
        auto found = evaluated.constFind(list);
        if (found == evaluated.constEnd())
            found = evaluated.insert(list, calc::evalDayList(dayCtx, list));
        const calc::DayListEval &range = *found;
        const bool mainMissing = mainRow == 0;
        const qint64 count = mainMissing ? 0 : (quantity > 0 ? quantity : qint64(range.count));
        items.setValueIfChanged(row, c.zxsl, Value(count));
        items.setValueIfChanged(row, c.rcid, Value(mainMissing ? calc::kNoDaysKey : range.key));
        items.setValueIfChanged(row, c.zxfw, Value(range.text));
    }
}

// Pass 2: sub-items that depend on their main item. Runs after pass 1 has finished every row, so a
// sub-item that stands before its main item reads the main item's new values.
void dependentSubItems(Table &items, const calc::DocCtx &dayCtx, const QHash<qint64, int> &firstRowOf,
                       const RowReach &reach)
{
    const ItemColumns &c = ItemColumns::of(items);
    for (int row = 1; row <= items.rowCount(); ++row) {
        if (!reach.contains(row))
            continue;
        const Record r = items.record(row);
        const std::optional<qint64> way = wayOf(r);
        const int mainRow = mainRowOf(r, firstRowOf);
        if (mainRow <= 0)
            continue;

        const Record m = items.record(mainRow);
        const Value guo = m.value(c.guo);
        const Value sheng = m.value(c.sheng);
        const Value sscs = m.value(c.sscs);
        const Value mainKey = m.value(c.rcid);
        const Value mainList = m.value(c.jsff);
        const Value mainCount = m.value(c.zxsl);
        const Value mainRange = m.value(c.zxfw);

        items.setValueIfChanged(row, c.guo, guo);
        items.setValueIfChanged(row, c.sheng, sheng);
        items.setValueIfChanged(row, c.sscs, sscs);
        if (*way == kAsMainItem) {
            items.setValueIfChanged(row, c.rcid, mainKey);
            items.setValueIfChanged(row, c.jsff, mainList);
            items.setValueIfChanged(row, c.zxsl, mainCount);
            items.setValueIfChanged(row, c.zxfw, mainRange);
        } else if (*way == kDayAfterMainItem) {
            const calc::FollowingDaysEval next
                = calc::evalFollowingDays(dayCtx, mainList.toString(), int(mainKey.toInt()));
            items.setValueIfChanged(row, c.rcid, Value(next.key));
            items.setValueIfChanged(row, c.jsff, Value(next.list));
            items.setValueIfChanged(row, c.zxsl, Value(next.count));
            items.setValueIfChanged(row, c.zxfw, Value(next.text));
        }
    }
}

// Pass 3: the sub-item list and cost of every main item, from a copy of the rows as passes 1 and 2
// left them.
void subItemLists(Table &items, const Table &days, int headCount, const RowReach &reach)
{
    const Table work = items;
    const calc::DocCtx ctx(work, days, headCount);
    const ItemColumns &c = ItemColumns::of(work);
    QSet<qint64> mainsWithSubItems;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (calc::isSub(r))
            mainsWithSubItems.insert(calc::wholeOf(r, c.ssjdid));
    }
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        if (!reach.contains(row))
            continue;
        const Record r = ctx.item(row);
        if (calc::isPkg(r) || calc::isSub(r))
            continue;
        const qint64 jdid = calc::wholeOf(r, c.jdid);
        if (!mainsWithSubItems.contains(jdid)) {
            clearList(items, row);
            continue;
        }
        items.setValueIfChanged(row, c.fjxm, Value(subItemListText(ctx, row)));
        items.setValueIfChanged(row, c.xmje, Value(calc::subItemsCost(ctx, jdid)));
    }
}

// Pass 4: the member list and cost of every package row, from a copy of the rows after pass 3, so
// that a member's cost includes its own sub-items.
void memberLists(Table &items, const Table &days, int headCount, const RowReach &reach)
{
    const Table work = items;
    const calc::DocCtx ctx(work, days, headCount);
    const ItemColumns &c = ItemColumns::of(work);
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        if (!reach.contains(row))
            continue;
        const Record r = ctx.item(row);
        if (!calc::isPkg(r))
            continue;
        const qint64 package = calc::wholeOf(r, c.jdid);
        if (calc::memberCount(ctx, package) == 0) {
            clearList(items, row);
            continue;
        }
        items.setValueIfChanged(row, c.fjxm, Value(calc::memberListText(ctx, package)));
        items.setValueIfChanged(row, c.xmje, Value(calc::memberCost(ctx, package)));
    }
}

} // namespace

int uf_flashxm(Table &items, const Table &days, int headCount)
{
    return uf_flashxm(items, days, headCount, RowReach::all());
}

int uf_flashxm(Table &items, const Table &days, int headCount, const RowReach &reach)
{
    if (reach.isEmpty())
        return 0;
    // The day lists are evaluated against the days alone; the item rows change while they are.
    const Table noItems = items.emptyCopy();
    const calc::DocCtx dayCtx(noItems, days);
    const QHash<qint64, int> firstRowOf = firstRows(items);
    ownRanges(items, dayCtx, firstRowOf, reach);
    dependentSubItems(items, dayCtx, firstRowOf, reach);
    subItemLists(items, days, headCount, reach);
    memberLists(items, days, headCount, reach);
    return 0;
}

RowReach headCountReach(const Table &items)
{
    const ItemColumns &c = ItemColumns::of(items);
    QSet<int> shared;
    for (int row = 1; row <= items.rowCount(); ++row) {
        if (!calc::isBlank(calc::textOf(items.record(row), c.ysf)))
            shared.insert(row);
    }
    return itemFamiliesOf(items, std::move(shared));
}

QString subItemListText(const calc::DocCtx &ctx, int mainRow)
{
    if (!ctx.isItemRow(mainRow))
        return QString();
    const Record main = ctx.item(mainRow);
    const ItemColumns &c = ItemColumns::of(ctx.items());
    const qint64 jdid = calc::wholeOf(main, c.jdid);
    const QString unit = calc::textOf(main, c.dw);
    QString list;
    for (const int row : ctx.rowsWithSsjdid(jdid)) {
        const Record s = ctx.item(row);
        if (!calc::isSub(s) || calc::wholeOf(s, c.ssjdid) != jdid || !calc::ownSel(s))
            continue;
        const Value &stored = s.ref(c.jdmc);
        QString entry = stored.isNull() ? QStringLiteral(" ") : stored.toString();
        if (calc::isMarkedSelfPaidSub(ctx, row))
            entry += QStringLiteral("(自费") + calc::plain(calc::costAmount(ctx, row)) + unit
                + QLatin1Char(')');
        list = calc::isBlank(list) ? entry : list + QStringLiteral("、") + entry;
    }
    return list;
}

} // namespace orv::costing
