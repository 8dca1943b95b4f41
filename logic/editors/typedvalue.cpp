/*
 * Lets the column's type decide whether text is kept or parsed as a decimal.
 */
#include "typedvalue.h"

#include "runtime/decimal.h"

namespace orv::editors {

std::optional<Value> typedValue(const Table &table, const QString &column, const QString &text)
{
    const int index = table.columnIndex(column);
    if (index < 0)
        return std::nullopt;
    if (table.column(index).typeClass != TypeClass::Number)
        return Value(text);
    // "  " gives an engaged optional with an empty Value, "abc" gives nullopt: a cleared number
    // differs from a refused one.
    if (text.trimmed().isEmpty())
        return Value();
    const std::optional<Decimal> number = Decimal::fromString(text.trimmed());
    if (!number)
        return std::nullopt;
    return Value(*number);
}

} // namespace orv::editors
