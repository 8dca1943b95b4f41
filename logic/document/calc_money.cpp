/*
 * Costs item rows and sums them into package, main-item and header figures. A row's quantity and
 * price give its cost total, which costAmount replaces with a per-head share when the row has a
 * per-person rule; the sums are built from costAmount. Packages and main items read the stored
 * xmje instead of walking their children, so that column must be up to date before the totals are
 * taken. Nothing here writes to the rows.
 */
#include "calc_money.h"

#include "doccolumns.h"
#include "doctables.h"

#include <limits>

namespace orv::calc {

int headCount(const Value &renshu, int previous)
{
    // A null keeps the earlier count, but never one below 1: a previous value of 0 gives 1.
    if (renshu.isNull())
        return previous < 1 ? 1 : previous;
    bool ok = false;
    const qint64 whole = renshu.toDecimal(&ok).toInt64();
    // Text that is not a number ends up here as well, so the result is at least 1 on every path.
    if (!ok || whole < 1)
        return 1;
    return whole > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(whole);
}

Decimal qty(const Record &r)
{
    const ItemColumns &c = ItemColumns::of(r);
    // An sl of 2.7 costs 2; an sl of 0.5 truncates to 0 and falls through to the package or zxsl
    // rule.
    const qint64 n = wholeOf(r, c.sl);
    if (n > 0)
        return Decimal(n);
    return isPkg(r) ? Decimal(1) : numberOf(r, c.zxsl);
}

Decimal itemCost(const Record &r)
{
    return numberOf(r, ItemColumns::of(r).mpjg) * qty(r);
}

Decimal costTotal(const Record &r)
{
    const ItemColumns &c = ItemColumns::of(r);
    // A package price replaces the members' total and is not added to it: with mpjg 300 and
    // quantity 2 the result is 600, whatever xmje holds.
    if (isPkg(r))
        return numberOf(r, c.mpjg).sign() > 0 ? itemCost(r) : numberOf(r, c.xmje);
    if (isSub(r))
        return itemCost(r);
    // With mpjg 50, quantity 3 and an xmje of 20 the row costs 170.
    return itemCost(r) + numberOf(r, c.xmje);
}

Decimal perPersonShare(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return Decimal();
    const Record r = ctx.item(row);
    if (isBlank(textOf(r, ItemColumns::of(r).ysf)))
        return Decimal();
    // Rounding happens per row, before any summing: a total of 100 for 3 heads enters the sums as
    // 33.33.
    return (costTotal(r) / Decimal(ctx.headCount())).rounded(2);
}

Decimal sheetAmount(const DocCtx &ctx, int row)
{
    return ctx.isItemRow(row) ? costTotal(ctx.item(row)) : Decimal();
}

Decimal costAmount(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return Decimal();
    const Record r = ctx.item(row);
    return isBlank(textOf(r, ItemColumns::of(r).ysf)) ? costTotal(r) : perPersonShare(ctx, row);
}

namespace {
// Only selected top rows reach the header totals: a member's or sub-item's cost is already inside
// its package's or main item's figure.
bool countsInTotals(const Record &r)
{
    return isTop(r) && ownSel(r);
}
} // namespace

Decimal selfPaidAmount(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return Decimal();
    const Record r = ctx.item(row);
    // standardAmount uses the same test with ownZf negated, so a selected top row lands in exactly
    // one of the two totals.
    return countsInTotals(r) && ownZf(r) ? costAmount(ctx, row) : Decimal();
}

Decimal standardAmount(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return Decimal();
    const Record r = ctx.item(row);
    return countsInTotals(r) && !ownZf(r) ? costAmount(ctx, row) : Decimal();
}

Decimal standardTotal(const DocCtx &ctx)
{
    Decimal total;
    for (int row = 1; row <= ctx.itemCount(); ++row)
        total += standardAmount(ctx, row);
    return total;
}

Decimal selfPaidTotal(const DocCtx &ctx)
{
    Decimal total;
    for (int row = 1; row <= ctx.itemCount(); ++row)
        total += selfPaidAmount(ctx, row);
    return total;
}

Decimal costPriceTotal(const DocCtx &ctx)
{
    return standardTotal(ctx) + selfPaidTotal(ctx);
}

QString costBreakdownText(const DocCtx &ctx)
{
    return QStringLiteral("（其中标配项目") + plain(standardTotal(ctx)) + QStringLiteral(" 自费项目")
        + plain(selfPaidTotal(ctx)) + QStringLiteral("）");
}

Decimal subItemsCost(const DocCtx &ctx, std::optional<qint64> mainJdid)
{
    Decimal total;
    // With an id, only the rows pointing to that main item are visited; without one, every row in
    // the context is taken as a sub-item of the same list.
    if (mainJdid) {
        for (const int row : ctx.rowsWithSsjdid(*mainJdid)) {
            if (ctx.ownSelRow(row))
                total += costAmount(ctx, row);
        }
        return total;
    }
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        if (ctx.ownSelRow(row))
            total += costAmount(ctx, row);
    }
    return total;
}

bool isMemberOf(const Record &r, qint64 packageId)
{
    const ColumnHandle &tcid = ItemColumns::of(r).tcid;
    // A null tcid is ruled out before the comparison, so a row outside any package does not match
    // an id of 0.
    return !r.ref(tcid).isNull() && wholeOf(r, tcid) == packageId && !isPkg(r) && !isSub(r);
}

Decimal memberCost(const DocCtx &ctx, qint64 packageId)
{
    Decimal total;
    for (const int row : ctx.rowsWithTcid(packageId)) {
        const Record r = ctx.item(row);
        // The lookup by tcid only narrows the candidates; isMemberOf still has to drop package
        // rows and sub-items that carry the same tcid.
        if (isMemberOf(r, packageId) && ownSel(r))
            total += costAmount(ctx, row);
    }
    return total;
}

int memberCount(const DocCtx &ctx, qint64 packageId)
{
    int count = 0;
    for (const int row : ctx.rowsWithTcid(packageId)) {
        if (isMemberOf(ctx.item(row), packageId))
            ++count;
    }
    return count;
}

int selectedMemberCount(const DocCtx &ctx, qint64 packageId)
{
    int count = 0;
    for (const int row : ctx.rowsWithTcid(packageId)) {
        const Record r = ctx.item(row);
        if (isMemberOf(r, packageId) && ownSel(r))
            ++count;
    }
    return count;
}

QString memberListText(const DocCtx &ctx, qint64 packageId)
{
    QString list;
    for (const int row : ctx.rowsWithTcid(packageId)) {
        const Record r = ctx.item(row);
        // Uses the same condition as memberCost and selectedMemberCount; changing it in one place
        // alone would make names, cost and count disagree.
        if (!isMemberOf(r, packageId) || !ownSel(r))
            continue;
        const Value &stored = r.ref(ItemColumns::of(r).jdmc);
        QString entry = stored.isNull() ? QStringLiteral(" ") : stored.toString();
        entry.replace(QLatin1Char('\t'), QLatin1Char(' '));
        entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        list = isBlank(list) ? entry : list + QStringLiteral("、") + entry;
    }
    return list;
}

} // namespace orv::calc
