#pragma once

#include "tablewrites.h"
#include "value.h"

#include <QBitArray>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace orv {

enum class ColumnType { Text, Integer, Decimal, DateTime };

// Which columns row copying carries between layouts: text (char, nchar, nvarchar, varchar),
// number (long, int, decimal, number, real), date-time (datetime); any other type text is Other.
enum class TypeClass { Text, Number, DateTime, Other };

struct ColumnDef
{
    QString name; // as the layout spells it (also the XML element name)
    QString typeText; // "char(40)", "long", "decimal(2)", "number", "datetime", …
};

class Column
{
public:
    // Parses the type text (without regard to case). Unknown type texts give a Text column of class Other.
    static Column fromDef(const ColumnDef &def);

    QString name;
    QString typeText;
    ColumnType type = ColumnType::Text;
    TypeClass typeClass = TypeClass::Text;
    int length = -1; // char(n): n
    int decimals = -1; // decimal(n): n
};

// Row status of the update model:
//   New          inserted and not changed since (or inserted, changed, then set to NotModified)
//   NewModified  inserted, then changed
//   Modified     NotModified, then changed
//   NotModified  unchanged since the last resetUpdate()
enum class RowStatus { New, NewModified, Modified, NotModified };

enum class Buffer { Primary, Filter, Delete };

namespace detail {
struct RowData;
struct TableData;
struct Schema;
class ColumnHandleSetBase;

// What the inline readers below need of a layout; the rest of it is private to the table.
struct LayoutHead
{
    // Unique among all layouts the process makes (never reused), so a handle found in one layout tells
    // its records from those of any other, even of a layout made later at the same address. 0: none.
    quint64 id = 0;
    // The column sets found for this layout, by set number (ColumnHandleSet): null until first asked for.
    static constexpr int kSetSlots = 32;
    mutable std::array<std::atomic<const void *>, kSetSlots> sets {};
};
} // namespace detail

// A column of a table layout, found once by name (Table::columnHandle, ColumnHandleSet). Reading a record of
// that layout through it costs an index; a record of any other layout (another table's, or a layout
// without the column) is read by the column's name, as Record::ref(QStringView) would, so a handle
// kept past a change of layout never reads another column. A default handle reads null everywhere.
class ColumnHandle
{
public:
    ColumnHandle() = default;

    const QString &name() const { return m_name; }
    // The column's index in the layout the handle was found in; -1 when that layout has no such column.
    int index() const { return m_index; }

private:
    friend class Record;
    friend class Table;
    friend class ColumnFinder;
    ColumnHandle(quint64 layout, int index, const QString &name)
        : m_layout(layout), m_index(index), m_name(name)
    { }

    quint64 m_layout = 0; // LayoutHead::id of the layout it was found in
    int m_index = -1;
    QString m_name;
};

// Read access to one row, whichever buffer it is in. Valid until the table changes. A record of a row
// that does not exist reads null everywhere.
class Record
{
public:
    Record(const detail::Schema *schema, const detail::RowData *row);

    bool isValid() const { return m_row != nullptr; }

    Value value(int column) const { return ref(column); }
    Value value(QStringView name) const; // null for an unknown column
    Value value(const ColumnHandle &column) const { return ref(column); }
    // The stored value itself, for readers that only look at it (a shared null for an unknown column).
    const Value &ref(int column) const
    {
        return column >= 0 && column < m_count ? m_values[column] : nullValue();
    }
    const Value &ref(QStringView name) const;
    const Value &ref(const ColumnHandle &column) const
    {
        return column.m_layout == m_layout->id ? ref(column.m_index) : ref(column.m_name);
    }
    QString text(QStringView name) const { return value(name).toString(); }
    qint64 integer(QStringView name) const { return value(name).toInt(); }
    Decimal decimal(QStringView name) const { return value(name).toDecimal(); }
    QDateTime dateTime(QStringView name) const { return value(name).toDateTime(); }
    QString text(const ColumnHandle &column) const { return ref(column).toString(); }
    qint64 integer(const ColumnHandle &column) const { return ref(column).toInt(); }
    Decimal decimal(const ColumnHandle &column) const { return ref(column).toDecimal(); }
    RowStatus status() const;

private:
    friend class detail::ColumnHandleSetBase;
    static const Value &nullValue();

    const detail::LayoutHead *m_layout; // never null: a table always has a layout
    const detail::RowData *m_row;
    const Value *m_values = nullptr; // the row's values, m_count of them (none for a missing row)
    int m_count = 0;
};

using RowPredicate = std::function<bool(const Record &)>;
using RowLess = std::function<bool(const Record &, const Record &)>;

struct SortKey
{
    QString column;
    bool ascending = true;
};

// An in-memory table with named, typed columns, three row buffers (primary, filtered, deleted) and
// the row-status model above.
//
// Rows of a buffer are numbered from 1 (row 0 means "none"), as every caller of the program counts
// them. Columns are addressed by name without regard to case, by 0-based index, or by a handle found
// once per layout (ColumnHandle, ColumnHandleSet), which loops over rows use instead of a name.
//
// Table is a value type with implicit sharing: copying it is cheap, and rows that neither copy changes
// stay shared between the copies (the undo history keeps one copy per step). Views that must see the
// same rows and statuses hold one std::shared_ptr<Table>.
class Table
{
public:
    Table();
    Table(const QString &layout, const QList<ColumnDef> &columns);
    ~Table();
    Table(const Table &);
    Table &operator=(const Table &);
    Table(Table &&) noexcept;
    Table &operator=(Table &&) noexcept;

    // --- layout
    QString layout() const;
    int columnCount() const;
    const Column &column(int index) const;
    QList<ColumnDef> columnDefs() const;
    int columnIndex(QStringView name) const; // -1 when unknown
    // The column's index here: the handle's own when it was found in this layout, else by its name.
    int columnIndex(const ColumnHandle &column) const;
    // The column of that name (without regard to case), found once: see ColumnHandle.
    ColumnHandle columnHandle(const QString &name) const;
    bool hasColumn(QStringView name) const { return columnIndex(name) >= 0; }
    // Another table with the same columns and no rows.
    Table emptyCopy() const;

    // --- rows
    int rowCount() const; // primary buffer
    int rowCount(Buffer buffer) const;
    int filteredCount() const { return rowCount(Buffer::Filter); }
    int deletedCount() const { return rowCount(Buffer::Delete); }
    // New-modified and modified rows of the primary and filter buffers (plain new rows do not count).
    int modifiedCount() const;

    // Inserts an empty row (status New, every value null) before `before`; 0 or a row past the end
    // appends. Returns the new row's number.
    int insertRow(int before);
    int appendRow() { return insertRow(0); }
    // For readers that build whole rows: the value as setValue would store it in the column, or nothing
    // for an unknown column or a value that does not convert.
    std::optional<Value> storedValue(int column, Value &&value) const;
    // Appends a primary row with one value per column (each as storedValue gives it), the given column
    // flags and status, as if the row had been appended and those columns set. Returns the new row's
    // number, or 0 (and no change) when the counts do not match the columns.
    int appendRow(QList<Value> &&values, const QBitArray &modified, RowStatus status);
    // Moves the row to the deleted buffer. False for a row that does not exist.
    bool deleteRow(int row);
    // Drops rows first..last of a buffer without keeping them as deleted.
    bool discardRows(int first, int last, Buffer buffer = Buffer::Primary);
    // Moves a primary row so that it ends up at position `to` (1..rowCount()).
    bool moveRow(int from, int to);
    // Removes every row of every buffer (the counts become 0); the filter stays set.
    void reset();

    // --- values (primary buffer unless a buffer is given)
    Record record(int row, Buffer buffer = Buffer::Primary) const;
    // Every value of a row, in column order, sharing the row's storage until either side changes (so a
    // whole row can be carried into another table of the same columns without copying it); empty for a
    // row that does not exist.
    QList<Value> rowValues(int row, Buffer buffer = Buffer::Primary) const;
    Value value(int row, int column, Buffer buffer = Buffer::Primary) const;
    Value value(int row, QStringView name, Buffer buffer = Buffer::Primary) const;
    Value value(int row, const ColumnHandle &column, Buffer buffer = Buffer::Primary) const;
    QString text(int row, QStringView name) const { return value(row, name).toString(); }
    qint64 integer(int row, QStringView name) const { return value(row, name).toInt(); }
    Decimal decimal(int row, QStringView name) const { return value(row, name).toDecimal(); }
    QDateTime dateTime(int row, QStringView name) const { return value(row, name).toDateTime(); }
    QString text(int row, const ColumnHandle &column) const { return value(row, column).toString(); }
    qint64 integer(int row, const ColumnHandle &column) const { return value(row, column).toInt(); }

    // Stores the value converted to the column's type, marks the column modified and moves the row
    // New → NewModified or NotModified → Modified. A null value or blank text stores null in a number or
    // date column; a decimal with a fraction does not convert to a whole-number column. Returns false (and
    // changes nothing) for an unknown row or column or a value that does not convert.
    bool setValue(int row, int column, const Value &value, Buffer buffer = Buffer::Primary);
    bool setValue(int row, int column, Value &&value, Buffer buffer = Buffer::Primary);
    bool setValue(int row, QStringView name, const Value &value, Buffer buffer = Buffer::Primary);
    bool setValue(int row, const ColumnHandle &column, const Value &value, Buffer buffer = Buffer::Primary);
    // setValue() unless the cell already holds the value — both null, equal as numbers when both are
    // numbers, else of one kind and equal as text (a date-time to the second) — so that writing what is
    // there again leaves the row status and the column flag as they were. True when the cell holds the
    // value afterwards; false as for setValue() for an unknown row or column or a value that does not
    // convert.
    bool setValueIfChanged(int row, QStringView name, const Value &value);
    bool setValueIfChanged(int row, const ColumnHandle &column, const Value &value);

    // --- update flags
    RowStatus rowStatus(int row, Buffer buffer = Buffer::Primary) const;
    // NotModified turns NewModified into New and any other status into NotModified (and clears the
    // column flags); Modified turns New into NewModified and NotModified into Modified; New and
    // NewModified are set as given.
    bool setRowStatus(int row, RowStatus status, Buffer buffer = Buffer::Primary);
    bool isColumnModified(int row, int column, Buffer buffer = Buffer::Primary) const;
    // Every row becomes NotModified and the deleted rows are forgotten.
    void resetUpdate();

    // --- filter, sort, find
    // An empty predicate means no filter. The filter is kept until replaced.
    void setFilter(RowPredicate predicate);
    bool hasFilter() const;
    // Moves primary rows that fail the filter to the filter buffer and filtered rows that pass back to
    // the primary buffer, after its own rows (each group keeps its relative order); with no filter every
    // row returns.
    void applyFilter();
    // Stable sort of the primary buffer.
    void sort(const RowLess &less);
    // Stable sort by columns: text by Unicode order, numbers and dates by value, nulls first.
    void sort(const QList<SortKey> &keys);
    // Puts the primary rows in the given order: row i becomes the row that was number order[i - 1].
    // For callers that work out sort keys once per row. False (and no change) unless `order` holds each
    // of 1..rowCount() once.
    bool reorder(const QList<int> &order);
    // First primary row from `start` to `end` (inclusive; end < 1 means the last row) that matches, or 0.
    // When end < start (and end >= 1) the search runs backwards, from min(start, rowCount()).
    int find(const RowPredicate &predicate, int start = 1, int end = -1) const;

    // --- copying
    // Copies rows first..last of a buffer into `target` before row `before` (0 appends), matching columns
    // by position; the copies are New rows with the column values of the source (statuses are not
    // carried). A value that does not fit the target column's type is copied as null. `last` past the end
    // means the last row; last < first copies nothing and returns 0. Returns the number of rows copied, or
    // -1 when the layouts have different column counts or first < 1.
    int copyRows(int first, int last, Buffer buffer, Table &target, int before) const;

    // --- for histories that keep rows without the values they can make again (primary buffer)
    // True when row `row` here and row `otherRow` of `other` hold equal values in every column except
    // `except` (column indexes), the same status and the same column flags. False for a row missing on
    // either side or tables of different layouts.
    bool sameRowExcept(int row, const Table &other, int otherRow, const QList<int> &except) const;
    // Makes row `row` share the row data of row `otherRow` of `other`, a table of the same layout. False
    // (and no change) for a row missing on either side or different layouts.
    bool shareRow(int row, const Table &other, int otherRow);
    // Stores null in the given columns of the row, leaving its status and column flags as they are.
    // False for a row that does not exist.
    bool clearValues(int row, const QList<int> &columns);

    // True when both tables hold the very same row data at that position (for tests of the sharing).
    // The second form compares row `row` here with row `otherRow` of `other` (primary buffer).
    bool isRowSharedWith(const Table &other, int row, int otherRow) const;
    bool isRowSharedWith(const Table &other, int row, Buffer buffer = Buffer::Primary) const;

    // --- change marks
    // A mark that every write gives a new value, unique across all tables of the program; a copy
    // keeps the mark of its source until either side is written. Equal marks therefore mean equal
    // content, so a view can tell whether a table changed since it last read it.
    quint64 stamp() const;

    // --- what was written, row by row (tablewrites.h)
    // The identity of a row (0 for no row). Unique among the rows of the table; a copy of the table holds
    // its rows under the same ids.
    RowId rowId(int row, Buffer buffer = Buffer::Primary) const;
    // The primary rows of the ids asked for that are there: id → row number, in one walk of the rows.
    QHash<RowId, int> rowNumbers(const QSet<RowId> &ids) const;
    // Starts or ends the account of this table's writes: while it runs every member that writes notes
    // what it wrote. The account belongs to this table object: a copy or a move of the table keeps none,
    // and another table assigned to this one is noted as the rows it replaced.
    void setRecordingWrites(bool on);
    bool isRecordingWrites() const { return m_writes != nullptr; }
    // What was written since the account started or was last taken; the account goes on afresh. Empty
    // when no account runs.
    TableWrites takeWrites();
    // The account as it stands, without taking it (null when none runs).
    const TableWrites *writes() const { return m_writes.get(); }

private:
    friend class detail::ColumnHandleSetBase;

    // Gives the table a new stamp; every member that writes calls it.
    void touch();
    bool setValueIfChanged(int row, int column, const Value &value);

    QSharedDataPointer<detail::TableData> d;
    std::unique_ptr<TableWrites> m_writes;
};

using SharedTable = std::shared_ptr<Table>;

} // namespace orv
