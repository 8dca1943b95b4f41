/*
 * Writes a table cell only when the new value differs from the stored one.
 */
#include "tablewrite.h"

namespace orv::costing {

namespace {
bool isNumber(const Value &v)
{
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Decimal;
}
} // namespace

bool sameValue(const Value &stored, const Value &wanted)
{
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    // Integer 2 and decimal 2 are the same value here, although their kinds differ.
    if (isNumber(stored) && isNumber(wanted))
        return stored.toDecimal() == wanted.toDecimal();
    return stored.kind() == wanted.kind() && stored.toString() == wanted.toString();
}

bool setIfChanged(Table &table, int row, QStringView column, const Value &value)
{
    if (row < 1 || row > table.rowCount() || !table.hasColumn(column))
        return false;
    // An equal value counts as success without a write, so false means a bad position or a failed
    // setValue.
    if (sameValue(table.value(row, column), value))
        return true;
    return table.setValue(row, column, value);
}

} // namespace orv::costing
