#pragma once

#include "standardtags.h"

#include "logic/document/doccontext.h"

#include <QList>
#include <QRect>
#include <QString>

// Where the two tag palettes of the sheet stand, how tall they are, which items they list and the day
// order a reorder in the day palette writes. Pure arithmetic in window units.
namespace orv::text {

namespace paletteunits {
inline constexpr int kRowHeight = 68; // one listed item
inline constexpr int kDayWidth = 1079;
inline constexpr int kDayBaseHeight = 838; // everything but the item rows
inline constexpr int kDayRowPitch = 700; // height assumed for each day row above the day
inline constexpr int kDayTop = 258; // below the top of its day row
inline constexpr int kDayLeft = 20; // left of the sheet's left edge
inline constexpr int kStandardWidth = 1211;
inline constexpr int kStandardBaseHeight = 416;
inline constexpr int kStandardTop = 1410; // below the last day row's top, before the standard's offset
inline constexpr int kStandardShift = 376; // right of the standards panel's left edge
inline constexpr int kStandardMinX = 100;
inline constexpr int kItemLeft = 2016; // the item dialog's palette, in the dialog's units
inline constexpr int kItemTop = 316; // top without sub-item rows
inline constexpr int kItemBaseHeight = 980;
inline constexpr int kItemWidth = 1300;
inline constexpr int kPackageLeft = 1938; // the package dialog's palette, in the dialog's units
inline constexpr int kPackageTop = 144; // top without member rows
inline constexpr int kPackageBaseHeight = 628;
inline constexpr int kPackageWidth = 1193;
} // namespace paletteunits

// The day palette for day row `dayRow` with `rows` listed items, the day list standing at `dayListY`
// and the sheet (st_1) at `sheetX`: n × 68 + 838 high, 258 below the top of its day row (700 per day
// row above it), 20 left of the sheet.
QRect dayPaletteRect(int dayListY, int sheetX, int dayRow, int rows);
// The standards palette for a document of `days` days and the standard's `offset`, with `rows` listed
// items and the standards panel at `panelX`: 416 + 68 × n high, at the day list's y + (days − 1) × 700
// + 1410 + offset, 376 right of the panel but never left of 100.
QRect standardPaletteRect(int dayListY, int days, int panelX, int offset, int rows);

// The item dialog's palette with `rows` sub-item rows: 980 + 68 × n high at x 2016, its top 316 − 68 × n
// but never above the dialog's top, so that up to four rows it grows upwards and then downwards.
QRect itemPaletteRect(int rows);
// The package dialog's palette with `rows` member rows: 628 + 68 × n high at x 1938, its top 144 − 68 × n
// but never above the dialog's top.
QRect packagePaletteRect(int rows);

// Rows of the items table the day palette lists for a day: exactly the items the day's text lists
// (dayTextItemRows), so that every name and detail tag it offers is one the text fills.
QList<int> dayPaletteRows(const calc::DocCtx &ctx, qint64 dayId);
// Rows the standards palette lists for a standard, in table order: the items of its kinds (for the
// transport standard only those that count).
QList<int> standardPaletteRows(const calc::DocCtx &ctx, const StandardTags &standard);

// The day order (xcap) of the listed rows in their order: per row its rcid, "<sxt>", jdid, "<sxt>",
// jdmc, "<sxt>", its position from 1 and "<sxrn>". The name is written as every stored order writes
// it (dayitemlists::xcapName), so that no name can break the order apart.
QString dayOrderText(const calc::DocCtx &ctx, const QList<int> &rows);

// `list` with the entry at 1-based `index` moved one place up (down); unchanged at the first (last)
// entry or outside the list.
QList<qint64> movedUp(QList<qint64> list, int index);
QList<qint64> movedDown(QList<qint64> list, int index);

} // namespace orv::text
