#pragma once

#include "value.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <initializer_list>

namespace orv {

namespace detail {
struct TableData;
} // namespace detail

// The identity of a row in its table (Table::rowId): given when the row is made (inserted, appended,
// copied in), kept while the row is written, moved, filtered, sorted or deleted, and carried by the copies
// of its table (an undo step hands its rows back under their ids). Never 0 for a row.
using RowId = quint64;

// A set of column indexes in one word: columns 0 to 62 each by a bit of their own; the last bit stands
// for every column from 63 on, so a set that holds one of those answers yes for all of them.
class ColumnSet
{
public:
    ColumnSet() = default;
    ColumnSet(std::initializer_list<int> columns)
    {
        for (const int column : columns)
            insert(column);
    }
    static ColumnSet every()
    {
        ColumnSet all;
        all.m_bits = ~quint64(0);
        return all;
    }

    // A negative index (an unknown column) is left out.
    void insert(int column)
    {
        if (column >= 0)
            m_bits |= bit(column);
    }
    void unite(const ColumnSet &other) { m_bits |= other.m_bits; }
    bool contains(int column) const { return column >= 0 && (m_bits & bit(column)) != 0; }
    bool intersects(const ColumnSet &other) const { return (m_bits & other.m_bits) != 0; }
    bool isEmpty() const { return m_bits == 0; }

    friend bool operator==(const ColumnSet &, const ColumnSet &) = default;

private:
    static constexpr int kExactColumns = 63;
    static quint64 bit(int column) { return quint64(1) << (column < kExactColumns ? column : kExactColumns); }

    quint64 m_bits = 0;
};

// What was written to one table since its account was last taken (Table::takeWrites), row by row: the
// rows inserted, the rows written with the columns written, the rows removed with the values they held
// when they left. A row is in one of the three at most, by where it stood at the start and stands now:
// one inserted and then written counts as inserted, one inserted and removed again not at all, one
// removed and brought back (an undo) as written in the columns that differ.
//
// Also: whether the rows were rearranged (moved, sorted, put in another order, or moved between the
// primary and the filter buffer by a filter; such a row counts as written in no column), whether only
// statuses and column flags changed, and whether the table was replaced without an account of its rows
// (Table::reset): then every row may differ and the sets say nothing.
//
// Recording costs a hash insert for the first write of a row and a lookup for each further one; nothing
// is copied but the shared values of a removed row.
class TableWrites
{
public:
    // Nothing written at all.
    bool isEmpty() const;
    bool isReplaced() const { return m_replaced; }
    bool isRearranged() const { return m_rearranged; }
    bool flagsChanged() const { return m_flags; }
    const QSet<RowId> &inserted() const { return m_inserted; }
    const QHash<RowId, ColumnSet> &modified() const { return m_modified; }
    const QHash<RowId, QList<Value>> &removed() const { return m_removed; }
    // The columns written in any modified row.
    ColumnSet columns() const { return m_columns; }
    // Whether a reader of these columns may see a difference: the table replaced, a row inserted, removed
    // or rearranged, or a row written in one of them.
    bool reaches(const ColumnSet &columns) const;

    // Adds what `later` recorded after this account, as if one account had recorded both.
    void append(const TableWrites &later);

    // --- recording (Table calls these as it writes)
    void noteInserted(RowId row);
    void noteWritten(RowId row, int column);
    void noteRemoved(RowId row, const QList<Value> &values);
    // A row that left or entered the primary buffer under a filter (a rearrangement).
    void noteRefiltered(RowId row);
    void noteRearranged() { m_rearranged = true; }
    void noteFlags() { m_flags = true; }
    void noteReplaced();
    // The rows of `before` were replaced by those of `after` (an assignment): rows matched by their ids,
    // a row held by both counted as written in the columns whose values differ. Ids found twice on
    // either side make it a replacement without an account.
    void noteReplacement(const detail::TableData &before, const detail::TableData &after);

private:
    // Marks a row written in the columns where `now` differs from `then` (a row brought back).
    void noteDifferences(RowId row, const QList<Value> &then, const QList<Value> &now);

    QSet<RowId> m_inserted;
    QHash<RowId, ColumnSet> m_modified;
    QHash<RowId, QList<Value>> m_removed;
    ColumnSet m_columns;
    bool m_rearranged = false;
    bool m_flags = false;
    bool m_replaced = false;
    // The row written last and whether it counts as inserted, so that a loop over one row's columns
    // looks it up once.
    RowId m_lastRow = 0;
    bool m_lastInserted = false;
};

} // namespace orv
