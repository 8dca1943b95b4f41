#pragma once

// What the parts of SheetView share: the reach of a drawn object, the alignment of an object's text,
// and a stored text as a widget shows it.

#include "sheetview.h"

#include "runtime/table.h"

#include <QString>

namespace orv::sheetview {

// How far a drawn object may reach past its rectangle (the edges of antialiased glyphs): what is drawn
// again is widened by it, and an object is drawn again when it comes that close to what is.
constexpr int kDrawReach = 2;

inline int alignmentOf(int flags)
{
    int align = (flags & SheetObject::Wrap) ? Qt::AlignTop : Qt::AlignVCenter;
    if (flags & SheetObject::Center)
        align |= Qt::AlignHCenter;
    else if (flags & SheetObject::Right)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    if (flags & SheetObject::Wrap)
        align |= Qt::TextWordWrap;
    return align;
}

// What a widget shows of a stored text: line breaks as "\n".
inline QString toWidgetText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The text an editor starts with for a cell.
inline QString editText(const Table &table, int row, const QString &column)
{
    const Value value = table.value(row, column);
    const int index = table.columnIndex(column);
    if (index >= 0 && table.column(index).type == ColumnType::DateTime && !value.isNull())
        return value.toDateTime().date().toString(Qt::ISODate);
    return toWidgetText(value.toString());
}

} // namespace orv::sheetview
