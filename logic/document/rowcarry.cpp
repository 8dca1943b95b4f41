/*
 * Carries rows between tables whose columns are paired by name. columnCopies() works out the pairs
 * as column indexes, and copyColumns() and appendCopied() then apply that list row by row, passing
 * each cell through carried(). The list therefore fits only tables with the column order it was
 * made from.
 */
#include "rowcarry.h"

#include <QBitArray>

namespace orv::rowcarry {

QList<ColumnCopy> columnCopies(const Table &buffer, const Table &target, OtherTypes others)
{
    QList<ColumnCopy> copies;
    for (int c = 0; c < buffer.columnCount(); ++c) {
        const Column &column = buffer.column(c);
        const int to = target.columnIndex(column.name);
        const docfile::StoredClass storedClass = docfile::storedClass(column.typeText);
        // A column without a stored class passes only under OtherTypes::Carry.
        if (to >= 0 && (storedClass != docfile::StoredClass::None || others == OtherTypes::Carry))
            copies.append({c, to, storedClass});
    }
    return copies;
}

Value carried(const ColumnCopy &copy, const Value &value)
{
    // A null text stays null and does not become an empty string.
    if (copy.storedClass == docfile::StoredClass::Text && !value.isNull())
        return Value(docfile::unmarkLineBreaks(value.toString()));
    return value;
}

void copyColumns(const QList<ColumnCopy> &copies, const Table &buffer, int bufferRow, Table &target,
                 int targetRow)
{
    const Record record = buffer.record(bufferRow);
    for (const ColumnCopy &copy : copies)
        target.setValue(targetRow, copy.to, carried(copy, record.ref(copy.from)));
}

int appendCopied(const QList<ColumnCopy> &copies, const Table &buffer, int bufferRow, Table &target)
{
    const Record record = buffer.record(bufferRow);
    const int columns = target.columnCount();
    QList<Value> values(columns);
    QBitArray modified(columns);
    for (const ColumnCopy &copy : copies) {
        // A refused value leaves the cell and its modified bit as they were, so a row in which
        // nothing was accepted is appended as New.
        if (std::optional<Value> stored = target.storedValue(copy.to, carried(copy, record.ref(copy.from)))) {
            values[copy.to] = std::move(*stored);
            modified.setBit(copy.to);
        }
    }
    const RowStatus status = modified.count(true) > 0 ? RowStatus::NewModified : RowStatus::New;
    return target.appendRow(std::move(values), modified, status);
}

} // namespace orv::rowcarry
