/*
 * Computes palette rectangles from row counts, gathers the item rows that two of the palettes
 * list, and writes or rearranges a day's order. Nothing is kept between calls: the rectangles
 * depend on their arguments alone, and the row lists are read afresh from the context as 1-based
 * table rows, the form dayOrderText reads them back in.
 */
#include "paletteplace.h"

#include "daytext.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_selection.h"
#include "logic/document/doctables.h"
#include "logic/editing/dayitemlists.h"

#include <algorithm>

namespace orv::text {

using namespace paletteunits;

QRect dayPaletteRect(int dayListY, int sheetX, int dayRow, int rows)
{
    // Day row 2 with 3 items and the list at 100 gives y 100 + 700 + 258 = 1058 and height 204 +
    // 838 = 1042.
    return QRect(sheetX - kDayLeft, dayListY + (dayRow - 1) * kDayRowPitch + kDayTop, kDayWidth,
                 qMax(0, rows) * kRowHeight + kDayBaseHeight);
}

QRect itemPaletteRect(int rows)
{
    using namespace paletteunits;
    const int rowPart = rows > 0 ? kRowHeight * rows : 0;
    // The top falls by what the height gains, so the bottom edge stays at 1296 through four rows
    // (top 44); at five the top is held at 0 and the bottom moves to 1320.
    return {kItemLeft, std::max(0, kItemTop - rowPart), kItemWidth, kItemBaseHeight + rowPart};
}

QRect packagePaletteRect(int rows)
{
    using namespace paletteunits;
    const int rowPart = rows > 0 ? kRowHeight * rows : 0;
    return {kPackageLeft, std::max(0, kPackageTop - rowPart), kPackageWidth, kPackageBaseHeight + rowPart};
}

QRect standardPaletteRect(int dayListY, int days, int panelX, int offset, int rows)
{
    return QRect(qMax(panelX + kStandardShift, kStandardMinX),
                 dayListY + (days - 1) * kDayRowPitch + kStandardTop + offset, kStandardWidth,
                 kStandardBaseHeight + kRowHeight * qMax(0, rows));
}

QList<int> dayPaletteRows(const calc::DocCtx &ctx, qint64 dayId)
{
    return dayTextItemRows(ctx, dayId);
}

QList<int> standardPaletteRows(const calc::DocCtx &ctx, const StandardTags &standard)
{
    QList<int> rows;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        // Selection matters only to a countedOnly standard; the others list unselected items too.
        if (isOfStandard(standard, ctx.item(row)) && (!standard.countedOnly || calc::isSelected(ctx, row)))
            rows.append(row);
    }
    return rows;
}

QString dayOrderText(const calc::DocCtx &ctx, const QList<int> &rows)
{
    QString text;
    int position = 0;
    for (const int row : rows) {
        const Record r = ctx.item(row);
        // The position counts listed rows, not table rows: rows 7 and 3 are numbered 1 and 2.
        text += calc::plain(calc::wholeOf(r, col::rcid)) + kXcapFieldSep
            + calc::plain(calc::wholeOf(r, col::jdid)) + kXcapFieldSep
            + dayitemlists::xcapName(r.text(col::jdmc)) + kXcapFieldSep + QString::number(++position)
            + kXcapEntrySep;
    }
    return text;
}

QList<qint64> movedUp(QList<qint64> list, int index)
{
    // The list is a copy, so the caller's stays as it was.
    if (index > 1 && index <= list.size())
        list.swapItemsAt(index - 1, index - 2);
    return list;
}

QList<qint64> movedDown(QList<qint64> list, int index)
{
    if (index >= 1 && index < list.size())
        list.swapItemsAt(index - 1, index);
    return list;
}

} // namespace orv::text
