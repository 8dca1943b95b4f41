#pragma once

#include "logic/document/doccontext.h"
#include "runtime/decimal.h"
#include "runtime/table.h"

#include <QString>
#include <QStringView>

// The quotation's costing figures: the lodging and meal lists the day view shows, the head count of
// the per-person figures and the three header figures FTDYF, zkbj and hsbj.
namespace orv::costing {

// The document-wide lists of the lodging, breakfast, lunch and dinner items, held as plain text so
// that any character of an item's name or range stays as it is.
struct DayViewLists
{
    QString lodging; // compute_zslb
    QString breakfast; // compute_zclb
    QString lunch; // compute_wclb
    QString dinner; // compute_yclb

    // The list of a day-view column by its name (compute_zslb, compute_zclb, compute_wclb,
    // compute_yclb, without regard to case); "" for any other name.
    QString value(QStringView column) const;

    friend bool operator==(const DayViewLists &, const DayViewLists &) = default;
};

// The four lists of the document, each the kind list of its kind.
DayViewLists dayViewLists(const calc::DocCtx &ctx);

// The header's costing figures: the standard total, the self-paid total and the cost price, their sum.
// Never null: a row without an amount adds 0.
struct HeaderFigures
{
    Decimal FTDYF;
    Decimal zkbj;
    Decimal hsbj;

    friend bool operator==(const HeaderFigures &, const HeaderFigures &) = default;
};

// The figures over the context's item rows (the primary rows of the items table).
HeaderFigures headerFigures(const calc::DocCtx &ctx);

// Writes the three figures into a header row, each only where it differs from the stored value, so
// that a refresh that changes nothing leaves the document unmodified. False when the row does not
// exist or a value is refused.
bool writeHeaderFigures(Table &header, int row, const HeaderFigures &figures);

// The head count of the per-person figures from the header's current row `currentRow` (0 when the
// header has none): renshu truncated toward zero, 1 when below 1 or without a current row; a null
// renshu keeps `previous`.
int headCountFor(const Table &header, int currentRow, int previous);

} // namespace orv::costing
