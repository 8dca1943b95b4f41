#pragma once

#include "calc_base.h"

#include <optional>

// Costing of item rows. All amounts are exact decimals; a sum over no rows is 0, never null.
namespace orv::calc {

// The head count from the header's renshu: truncated toward zero, and 1 when below 1. A null renshu
// keeps `previous` (the document control keeps its last head count; a dialog passes 1).
int headCount(const Value &renshu, int previous = 1);

// The costed quantity q: trunc(sl) when above 0, else zxsl; a package row, which gets no zxsl, counts
// one package per person, so its q is trunc(sl) when above 0, else 1. sl is truncated exactly as the
// execution count tag does, so the shown count and the costed quantity never differ.
Decimal qty(const Record &r);
// mpjg × q.
Decimal itemCost(const Record &r);
// The row's cost total: itemCost + xmje (a sub-item adds no xmje). A package row costs its own price
// when it has one (mpjg > 0), otherwise the stored total of its members.
Decimal costTotal(const Record &r);

inline Decimal qty(const DocCtx &ctx, int row)
{
    return qty(ctx.item(row));
}
inline Decimal itemCost(const DocCtx &ctx, int row)
{
    return itemCost(ctx.item(row));
}
inline Decimal costTotal(const DocCtx &ctx, int row)
{
    return costTotal(ctx.item(row));
}

// With a per-person rule (ysf not blank): costTotal ÷ h rounded to 2 places half away from zero;
// otherwise 0.
Decimal perPersonShare(const DocCtx &ctx, int row);
// The row's amount on the cost sheet: costTotal.
Decimal sheetAmount(const DocCtx &ctx, int row);
// The row's cost amount: perPersonShare with a per-person rule, otherwise costTotal.
Decimal costAmount(const DocCtx &ctx, int row);
// What the row adds to the self-paid total (zkbj) and to the standard total (FTDYF): only selected
// plain items and package rows count; members and sub-items are inside their parent's figure.
Decimal selfPaidAmount(const DocCtx &ctx, int row);
Decimal standardAmount(const DocCtx &ctx, int row);

// Totals over every row: standard (FTDYF), self-paid (zkbj) and the cost price hsbj = FTDYF + zkbj.
Decimal standardTotal(const DocCtx &ctx);
Decimal selfPaidTotal(const DocCtx &ctx);
Decimal costPriceTotal(const DocCtx &ctx);
// "（其中标配项目" + standard total + " 自费项目" + self-paid total + "）".
QString costBreakdownText(const DocCtx &ctx);

// Σ costAmount of the selected sub-item rows: every row of the context (the sub-item list of the item
// dialog), or only those whose ssjdid is `mainJdid`. This is the stored xmje of a main item: each
// sub-item counts in it as a row counts in the totals, its share per head where it is priced for the group.
Decimal subItemsCost(const DocCtx &ctx, std::optional<qint64> mainJdid = std::nullopt);

// Rows that are members of package P: tcid = P, tc ≠ 2, not a sub-item.
bool isMemberOf(const Record &r, qint64 packageId);
// Σ costAmount of the selected members of P: the stored xmje of the package row. A member priced for the
// group counts its share per head, as it would outside the package.
Decimal memberCost(const DocCtx &ctx, qint64 packageId);
// Number of members of P, selected or not.
int memberCount(const DocCtx &ctx, qint64 packageId);
// Number of the selected members of P: those that memberCost and memberListText take.
int selectedMemberCount(const DocCtx &ctx, qint64 packageId);
// The selected members' names in row order joined "、", each with TAB and CR LF turned into a blank
// (a null name gives one blank); the stored fjxm of the package row.
QString memberListText(const DocCtx &ctx, qint64 packageId);

} // namespace orv::calc
