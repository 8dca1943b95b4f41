#pragma once

#include "calc_base.h"

#include <optional>

// Header band figures, reference filters and the small whole-view values of the log and the
// interface field list.
namespace orv::calc {

// H = FTDYF + zkbj of the header row.
Decimal quoteBase(const DocCtx &ctx);
// The discount amount: H × (1 − zk) rounded to 2 places for a rate 0 < zk < 1, zk itself for zk > 1 (an
// amount off); 0 otherwise (no discount, zk ≤ 0 or exactly 1).
Decimal discountAmount(const DocCtx &ctx);
// The quoted total while none is entered: H − discountAmount, not below 0.
Decimal defaultQuote(const DocCtx &ctx);
// True once the operator has typed a quote: zbj above 0 (empty, 0 or below means none typed).
bool quoteTyped(const DocCtx &ctx);
// The quote as the price block shows it: the typed zbj, else defaultQuote.
Decimal quotedTotal(const DocCtx &ctx);
// The figure that a header price column stands for where the price block shows it, for the columns
// FTDYF, zkbj, hsbj (H), zk (the discount amount, not the rate) and zbj (quotedTotal); nullopt for
// any other column. Publishing prints a header price through this, so the customer reads what the
// operator saw.
std::optional<Decimal> priceFigure(const DocCtx &ctx, QStringView column);
// plain(H) + "（含自费项目）" when there are self-paid costs (zkbj > 0), else "（不含自费项目）".
QString costPriceDisplay(const DocCtx &ctx);

// Reference cache rows that a day import brings: rows of reference `ref` that are neither sub-items
// nor package rows and whose jsff names the day (whole-trip rows excepted).
bool refDayItem(const DocCtx &ctx, int row, qint64 ref, qint64 day);
// Rows of reference `ref`, package rows excepted, whose run list names the day (whole-trip rows
// excepted); sub-items included.
bool refRunsOnDay(const DocCtx &ctx, int row, qint64 ref, qint64 day);

// Largest id over the rows of a view; 0 without rows.
qint64 maxId(const Table &view);
// Number of log rows with haderror > 0.
int errorCount(const Table &log);
// A log row as the recovery list shows it: orvname + "（" + pathname + "）" when the path is not blank.
QString logFileText(const Record &logRow);
// Number of field rows with xz = 1.
int chosenFieldCount(const Table &fields);
// 1 when there is at least one field row and every one has xz = 1.
bool allFieldsChosen(const Table &fields);

} // namespace orv::calc
