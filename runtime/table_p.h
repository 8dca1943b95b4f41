#pragma once

#include "table.h"

#include <QHash>

#include <array>

namespace orv::detail {

// The columns of a layout. Immutable once built, so every copy of a table shares one.
struct Schema
{
    QString layout;
    QList<Column> columns;
    QHash<QString, int> byFoldedName; // case-folded name → index; the first of equal names wins

    int indexOf(QStringView name) const { return byFoldedName.value(name.toString().toCaseFolded(), -1); }
};

struct RowData : QSharedData
{
    QList<Value> values; // one per column; stored values have the column's kind or are null
    QBitArray modified; // per column, set by a change since the last reset
    RowStatus status = RowStatus::New;
};

using RowPtr = QSharedDataPointer<RowData>;

struct TableData : QSharedData
{
    std::shared_ptr<const Schema> schema;
    std::array<QList<RowPtr>, 3> buffers; // indexed by Buffer
    RowPredicate filter;

    const QList<RowPtr> &rows(Buffer b) const { return buffers[static_cast<size_t>(b)]; }
    QList<RowPtr> &rows(Buffer b) { return buffers[static_cast<size_t>(b)]; }
};

} // namespace orv::detail
