/*
 * Derives the day view's lists, the header's totals and the head count from a document context,
 * leaving the arithmetic to calc. Reading and storing are separate steps: headerFigures() only
 * computes, and writeHeaderFigures() puts its result into a header row.
 */
#include "costingfigures.h"

#include "logic/document/calc_money.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"

namespace orv::costing {

QString DayViewLists::value(QStringView column) const
{
    const QString name = column.trimmed().toString().toLower();
    if (name == QLatin1String("compute_zslb"))
        return lodging;
    if (name == QLatin1String("compute_zclb"))
        return breakfast;
    if (name == QLatin1String("compute_wclb"))
        return lunch;
    if (name == QLatin1String("compute_yclb"))
        return dinner;
    return QString();
}

DayViewLists dayViewLists(const calc::DocCtx &ctx)
{
    // The values are placed by position, so their order must follow the fields of DayViewLists.
    return {calc::kindList(ctx, kind::kLodging), calc::kindList(ctx, kind::kBreakfast),
            calc::kindList(ctx, kind::kLunch), calc::kindList(ctx, kind::kDinner)};
}

HeaderFigures headerFigures(const calc::DocCtx &ctx)
{
    const Decimal standard = calc::standardTotal(ctx);
    const Decimal selfPaid = calc::selfPaidTotal(ctx);
    return {standard, selfPaid, standard + selfPaid};
}

bool writeHeaderFigures(Table &header, int row, const HeaderFigures &figures)
{
    if (row < 1 || row > header.rowCount())
        return false;
    // Each later call stands before "&& ok", so a refused value does not keep the remaining
    // figures from being written.
    bool ok = header.setValueIfChanged(row, col::FTDYF, Value(figures.FTDYF));
    ok = header.setValueIfChanged(row, col::zkbj, Value(figures.zkbj)) && ok;
    ok = header.setValueIfChanged(row, col::hsbj, Value(figures.hsbj)) && ok;
    return ok;
}

int headCountFor(const Table &header, int currentRow, int previous)
{
    // Table rows count from 1, so 0 fails here too and the value is not read.
    if (currentRow < 1 || currentRow > header.rowCount())
        return 1;
    return calc::headCount(header.value(currentRow, col::renshu), previous);
}

} // namespace orv::costing
