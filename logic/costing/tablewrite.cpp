/*
 * Compares a cell with the wanted value first, so that Table::setValue is called only for a real
 * change.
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
    // An integer 3 and a decimal 3 are equal here, although their kinds differ and the kind test
    // below would separate them.
    if (isNumber(stored) && isNumber(wanted))
        return stored.toDecimal() == wanted.toDecimal();
    if (stored.kind() != wanted.kind())
        return false;
    // Two texts compare as they are; a date-time as its text, to the second.
    return stored.kind() == Value::Kind::Text ? stored == wanted : stored.toString() == wanted.toString();
}

bool setIfChanged(Table &table, int row, QStringView column, const Value &value)
{
    const int index = table.columnIndex(column);
    if (row < 1 || row > table.rowCount() || index < 0)
        return false;
    // An unchanged cell reports success, which leaves false to mean a refused write.
    if (sameValue(table.record(row).ref(index), value))
        return true;
    return table.setValue(row, index, value);
}

} // namespace orv::costing
