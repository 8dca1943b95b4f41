/*
 * Copies cell values between two tables, pairing their columns by name. The pairs are worked out
 * once before the row loop, and one routine then writes each row through them, either into a newly
 * inserted row or into the first row with an equal key text. The overloads for shared tables check
 * both pointers and hand on to the plain ones. Rows count from 1 and columns from 0.
 */
#include "rowcopy.h"

#include <QList>

namespace orv {

namespace {

struct ColumnPair
{
    int source;
    int target;
    // Type class of the source column, kept here so that copying a cell needs no column lookup.
    TypeClass typeClass;
};

// The source columns that the target can take, decided once per call.
QList<ColumnPair> matchingColumns(const Table &source, const Table &target)
{
    QList<ColumnPair> pairs;
    for (int c = 0; c < source.columnCount(); ++c) {
        const Column &column = source.column(c);
        if (column.typeClass == TypeClass::Other)
            continue;
        const int t = target.columnIndex(column.name);
        if (t >= 0)
            pairs.append({c, t, column.typeClass});
    }
    return pairs;
}

void copyRow(const Table &source, int sourceRow, Table &target, int targetRow, const QList<ColumnPair> &pairs)
{
    for (const ColumnPair &pair : pairs) {
        Value v = source.value(sourceRow, pair.source);
        // Numbers are converted to decimal before the write; a null skips the conversion so that
        // it arrives as null.
        if (pair.typeClass == TypeClass::Number && !v.isNull())
            v = Value(v.toDecimal());
        // A refused write leaves the cell as it was; the copy goes on.
        (void)target.setValue(targetRow, pair.target, v);
    }
}

} // namespace

int gf_dstods(const Table &ds_source, Table &ds_target)
{
    // Counted before the first insert, so the loop still ends when both arguments are the same
    // table.
    const int rows = ds_source.rowCount();
    const QList<ColumnPair> pairs = matchingColumns(ds_source, ds_target);
    for (int r = 1; r <= rows; ++r) {
        const int t = ds_target.insertRow(0);
        copyRow(ds_source, r, ds_target, t, pairs);
    }
    return 0;
}

int gf_dstods_samerow(const Table &ds_source, Table &ds_target, const QString &colname)
{
    const int rows = ds_source.rowCount();
    const QList<ColumnPair> pairs = matchingColumns(ds_source, ds_target);
    const int targetKey = ds_target.columnIndex(colname);
    if (targetKey < 0)
        return 0;
    for (int r = 1; r <= rows; ++r) {
        const Value key = ds_source.value(r, colname);
        if (key.isNull())
            continue;
        const QString keyText = key.toString();
        // Each source row searches the target again from row 1, so 100 source rows against 200
        // target rows can take 20,000 comparisons.
        const int t = ds_target.find(
            [targetKey, &keyText](const Record &row) {
                const Value v = row.value(targetKey);
                // Keys are compared by their text, so columns of different types can match when
                // toString gives the same result for both.
                return !v.isNull() && v.toString() == keyText;
            },
            1, ds_target.rowCount());
        if (t > 0)
            copyRow(ds_source, r, ds_target, t, pairs);
    }
    return 0;
}

int gf_dwtodw(const Table &ds_source, Table &ds_target)
{
    return gf_dstods(ds_source, ds_target);
}

int gf_dstods(const SharedTable &ds_source, const SharedTable &ds_target)
{
    return ds_source && ds_target ? gf_dstods(*ds_source, *ds_target) : 0;
}

int gf_dstods_samerow(const SharedTable &ds_source, const SharedTable &ds_target, const QString &colname)
{
    return ds_source && ds_target ? gf_dstods_samerow(*ds_source, *ds_target, colname) : 0;
}

int gf_dwtodw(const SharedTable &ds_source, const SharedTable &ds_target)
{
    return ds_source && ds_target ? gf_dstods(*ds_source, *ds_target) : 0;
}

} // namespace orv
