#pragma once

#include "calc_base.h"

#include <QStringList>

// Values of the cost sheet's lines. The item rows are taken in the order of the item list.
namespace orv::calc {

// Outline numbers of all rows, in row order: a top row (plain item, package row, or a member or
// sub-item whose parent is missing) gets the next number "n", a member its package's number + "." + its
// position among the package's members, a sub-item its main item's number + "." + its position among
// the main item's sub-items ("3", "3.1", "3.1.1").
QStringList sheetRowNumbers(const DocCtx &ctx);
QString sheetRowNo(const DocCtx &ctx, int row);

// "自费" / "标配" by isSelfPaid.
QString selfPaidText(const DocCtx &ctx, int row);
// "已选" / "未选" by isSelected.
QString selectionText(const DocCtx &ctx, int row);
// The stored range text zxfw.
QString sheetRangeText(const Record &r);
// The stored execution count zxsl (0 for null); a package row, which gets none, shows the count it is
// costed with (qty).
Decimal sheetCount(const Record &r);
// A text as one cell of the sheet: every TAB, CR and LF becomes a blank, so that each value keeps to one
// line. The sheet applies it to the plain text columns (bz, lx, jdjb) too.
QString sheetCellText(const QString &text);
// The item's name as the sheet lists it (name with TAB, CR and LF as blanks).
QString sheetName(const Record &r);
// The additional calculation rule: ysf as stored followed by the per-person share, when ysf is not
// blank and the share is above 0; otherwise "".
QString extraRuleText(const DocCtx &ctx, int row);

} // namespace orv::calc
