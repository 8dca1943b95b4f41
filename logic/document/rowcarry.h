#pragma once

#include "logic/document/documentfile.h"
#include "runtime/table.h"

#include <QList>

namespace orv::rowcarry {

// One column of a table file's buffer carried into a table of the program's layout, by column name.
struct ColumnCopy
{
    int from;
    int to;
    docfile::StoredClass storedClass;
};

// Whether buffer columns of a type that a document load does not carry (date, time and other type
// texts) are carried anyway, as far as their values convert to the target column.
enum class OtherTypes { Skip, Carry };

// The columns to carry, worked out once per table in buffer column order (so that of two buffer
// columns matching one target column, the later wins). A column the target lacks is left out.
QList<ColumnCopy> columnCopies(const Table &buffer, const Table &target,
                               OtherTypes others = OtherTypes::Skip);

// What a buffer cell carries into its target column: texts with their line breaks restored.
Value carried(const ColumnCopy &copy, const Value &value);

// Copies one buffer row into an existing target row. A value the target column refuses leaves it as
// it was.
void copyColumns(const QList<ColumnCopy> &copies, const Table &buffer, int bufferRow, Table &target,
                 int targetRow);

// Appends one buffer row to the target, its columns carried as copyColumns carries them into a freshly
// appended row; the row is built whole first. Returns the new row's number.
int appendCopied(const QList<ColumnCopy> &copies, const Table &buffer, int bufferRow, Table &target);

} // namespace orv::rowcarry
