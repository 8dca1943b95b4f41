/*
 * Keeps tables of typed cells in memory. Copies of a table share its data, and after one of them
 * changes they still share the rows that were not written. A schema finds columns by name without
 * regard to case, setValue() converts a value to its column's type, and rows move between the
 * primary, filter and delete buffers. Row numbers start at 1, column indexes at 0. Many changing
 * methods look through const access first, so a call without effect leaves shared rows and the
 * stamp alone; a real change calls touch() and, while recording is on, reports to m_writes.
 */
#include "table.h"
#include "table_p.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace orv {

using detail::RowData;
using detail::RowPtr;
using detail::Schema;
using detail::TableData;

namespace {

// One type word of a layout with the storage type and the class it selects. Column::fromDef()
// compares against lower-case text, so the words in the table must be lower case.
struct TypeWord
{
    const char *word;
    ColumnType type;
    TypeClass typeClass;
};

// Row copying carries only the classes named here; "string", "ulong", "integer", "date" and "time"
// are read and stored like their relatives but are not copied between layouts.
constexpr TypeWord kTypeWords[] = {
    {"char", ColumnType::Text, TypeClass::Text},
    {"nchar", ColumnType::Text, TypeClass::Text},
    {"nvarchar", ColumnType::Text, TypeClass::Text},
    {"varchar", ColumnType::Text, TypeClass::Text},
    {"string", ColumnType::Text, TypeClass::Other},
    {"long", ColumnType::Integer, TypeClass::Number},
    {"int", ColumnType::Integer, TypeClass::Number},
    {"ulong", ColumnType::Integer, TypeClass::Other},
    {"integer", ColumnType::Integer, TypeClass::Other},
    {"decimal", ColumnType::Decimal, TypeClass::Number},
    {"number", ColumnType::Decimal, TypeClass::Number},
    {"real", ColumnType::Decimal, TypeClass::Number},
    {"datetime", ColumnType::DateTime, TypeClass::DateTime},
    {"date", ColumnType::DateTime, TypeClass::Other},
    {"time", ColumnType::DateTime, TypeClass::Other},
};

// Blank text turns into null in integer, decimal and date-time columns; a text column keeps it as
// text.
bool isBlankText(const Value &v)
{
    return v.kind() == Value::Kind::Text && v.toString().trimmed().isEmpty();
}

// The value as the column stores it, or nullopt when it does not convert.
std::optional<Value> convertFor(const Column &column, const Value &v)
{
    using Kind = Value::Kind;
    // Null fits every column type, so it is settled before the type is looked at.
    if (v.isNull())
        return Value();
    switch (column.type) {
    case ColumnType::Text:
        // The column's length is not applied here, so longer text is stored whole.
        return v.kind() == Kind::Text ? v : Value(v.toString());
    case ColumnType::Integer: {
        if (isBlankText(v))
            return Value();
        if (v.kind() == Kind::Integer)
            return v;
        if (v.kind() == Kind::Decimal) {
            // A fraction would be lost silently; only whole decimals fit a whole-number column.
            const Decimal dec = v.toDecimal();
            // Converting back shows whether anything was lost: 3.00 gives 3, which equals the
            // original and is stored, while 3.5 cannot equal a whole number and is refused.
            const qint64 whole = dec.toInt64();
            if (Decimal(whole) != dec)
                return std::nullopt;
            return Value(whole);
        }
        bool ok = false;
        const qint64 n = v.toInt(&ok);
        return ok ? std::optional<Value>(Value(n)) : std::nullopt;
    }
    // The column's decimals setting plays no part here, so a value with more places is stored
    // unrounded.
    case ColumnType::Decimal: {
        if (isBlankText(v))
            return Value();
        if (v.kind() == Kind::Decimal)
            return v;
        bool ok = false;
        const Decimal dec = v.toDecimal(&ok);
        return ok ? std::optional<Value>(Value(dec)) : std::nullopt;
    }
    case ColumnType::DateTime: {
        if (isBlankText(v))
            return Value();
        if (v.kind() == Kind::DateTime)
            return v;
        // Numbers are not read as dates; only text is parsed, and text that gives no valid
        // date-time is refused.
        if (v.kind() != Kind::Text)
            return std::nullopt;
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? std::optional<Value>(Value(dt)) : std::nullopt;
    }
    }
    return std::nullopt;
}

bool isNumber(const Value &v)
{
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Decimal;
}

// Whether a cell holding `stored` already holds `wanted`, for setValueIfChanged().
bool holdsAlready(const Value &stored, const Value &wanted)
{
    // Two nulls match, and a null never matches a value, not even empty text.
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    // Integer and decimal are compared as decimals, so writing the integer 5 over a stored decimal
    // 5 counts as no change.
    if (isNumber(stored) && isNumber(wanted))
        return stored.toDecimal() == wanted.toDecimal();
    // Other kinds are not converted before comparing: the text "5" against a stored integer 5
    // counts as different and goes on to setValue(), which converts it.
    if (stored.kind() != wanted.kind())
        return false;
    return stored.kind() == Value::Kind::Text ? stored == wanted : stored.toString() == wanted.toString();
}

// Must answer true only where convertFor() would hand the value back unchanged, because
// storedValue() skips the conversion on the strength of it.
bool isOwnKind(const Column &column, const Value &v)
{
    using Kind = Value::Kind;
    switch (v.kind()) {
    case Kind::Null:
        return true;
    case Kind::Text:
        return column.type == ColumnType::Text;
    case Kind::Integer:
        return column.type == ColumnType::Integer;
    case Kind::Decimal:
        return column.type == ColumnType::Decimal;
    case Kind::DateTime:
        return column.type == ColumnType::DateTime;
    }
    return false;
}

// Nulls first; values of one column share a kind.
int compareValues(const Value &a, const Value &b)
{
    using Kind = Value::Kind;
    // A null against a value gives 0 - 1 = -1, so the null sorts first; two nulls give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    // Different kinds get a fixed order by their enum position, which never yields 0, so the
    // comparison stays consistent for sorting.
    if (a.kind() != b.kind())
        return int(a.kind()) - int(b.kind());
    switch (a.kind()) {
    case Kind::Text:
        return a.toString().compare(b.toString());
    case Kind::Integer: {
        const qint64 x = a.toInt(), y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Kind::Decimal: {
        const auto order = a.toDecimal() <=> b.toDecimal();
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case Kind::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Kind::Null:
        break;
    }
    return 0;
}

// Builds the column list and both name indexes. The result is handed out as const, so tables can
// share one schema and compare schema pointers to learn that their layouts are the same.
std::shared_ptr<const Schema> makeSchema(const QString &layout, const QList<ColumnDef> &defs)
{
    // The id ties a ColumnHandle to the schema it was resolved against. The counter is atomic
    // because tables may be built on several threads.
    static std::atomic<quint64> lastId {0};
    auto schema = std::make_shared<Schema>();
    schema->id = ++lastId;
    schema->layout = layout;
    schema->columns.reserve(defs.size());
    qsizetype slotCount = 0;
    // The slot count is a power of two, at least 8 and at least twice the column count: 5 columns
    // want 10 and get 16. Masking in place of division relies on the power of two, and the free
    // half ends every probe. Without columns there are no slots at all.
    for (qsizetype wanted = 2 * defs.size(); slotCount < wanted;)
        slotCount = slotCount ? 2 * slotCount : 8;
    schema->asciiSlots.resize(slotCount);
    for (const ColumnDef &def : defs) {
        const QString folded = def.name.toCaseFolded();
        const int index = int(schema->columns.size());
        schema->foldedNames.append(folded);
        // When two names fold to the same text, the first column owns the name; the later one can
        // be reached only by index, yet keeps its place in foldedNames so that positions match the
        // columns.
        if (!schema->byFoldedName.contains(folded)) {
            schema->byFoldedName.insert(folded, index);
            schema->addAsciiSlot(folded, index);
        }
        schema->columns.append(Column::fromDef(def));
    }
    return schema;
}

// True when both lists hold the very same rows in the same order.
bool sameRows(const QList<RowPtr> &a, const QList<RowPtr> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).constData() != b.at(i).constData())
            return false;
    }
    return true;
}

// Shared by every default-constructed or moved-from table; its count never drops to zero.
TableData *emptyTableData()
{
    // The extra reference keeps the count above one while a table points here, so a write through
    // any such table detaches to its own copy instead of changing the shared empty data.
    static TableData *const empty = [] {
        auto *data = new TableData;
        data->schema = makeSchema(QString(), {});
        data->ref.ref();
        return data;
    }();
    return empty;
}

// Row ids are unique across the program's tables, so a row copied from one table into another never
// meets its own id there.
RowId nextRowId()
{
    // Counting starts at 1, which leaves 0 free for rowId() to mean that there is no such row.
    static std::atomic<RowId> last {0};
    return ++last;
}

// Every cell starts as null with its modified flag clear, and both lists match the column count,
// which later index accesses depend on.
RowPtr newRow(int columnCount)
{
    RowPtr row(new RowData);
    row->id = nextRowId();
    row->values.resize(columnCount);
    row->modified.resize(columnCount);
    return row;
}

} // namespace

// ---------------------------------------------------------------- Schema

void Schema::addAsciiSlot(const QString &folded, int index)
{
    // Names with a character outside ASCII get no slot and are found through byFoldedName alone.
    // The hash must be built with the same steps as in lookUp(), or stored names would not be
    // found.
    quint32 hash = kHashStart;
    for (const QChar ch : folded) {
        if (ch.unicode() >= 0x80)
            return;
        hash = hashStep(hash, ch.unicode());
    }
    const qsizetype mask = asciiSlots.size() - 1;
    qsizetype i = qsizetype(hash) & mask;
    // Linear probing: a taken slot sends the search to the next one, wrapping at the end. It ends
    // because at least half of the slots stay free.
    while (asciiSlots.at(i).index >= 0)
        i = (i + 1) & mask;
    asciiSlots[i] = {hash, index, folded};
}

namespace {

// An entry packs the address of the name's characters into the upper 48 bits and the column index
// plus one into the lower 16, so 0 can stand for an empty entry.
constexpr int kRecentIndexBits = 16;
constexpr quint64 kRecentIndexMask = (quint64(1) << kRecentIndexBits) - 1;

// The entry of a name's address in Schema::recent, or -1 when the address does not fit an entry.
int recentSlot(const void *chars)
{
    const quintptr address = reinterpret_cast<quintptr>(chars);
    // An address that uses any of its top 16 bits would lose them when shifted into an entry, so
    // such names skip the cache.
    if (address >> (64 - kRecentIndexBits))
        return -1;
    // Several shifts of the address are mixed so that names lying near each other spread out. The
    // mask needs kRecentSlots to be a power of two.
    return int(((address >> 1) ^ (address >> 7) ^ (address >> 13)) & (Schema::kRecentSlots - 1));
}

} // namespace

// Tries a small cache keyed by the address of the name's characters, then lookUp(). Code that
// passes the same string literal again and again thus skips hashing. Returns -1 for an unknown
// name.
int Schema::indexOf(QStringView name) const
{
    const quint64 address = reinterpret_cast<quintptr>(name.data());
    const int slot = recentSlot(name.data());
    if (slot >= 0) {
        // Relaxed order is enough: an entry is one self-contained word, and it is checked against
        // the schema's own names before use, so a stale or overwritten entry costs only a slower
        // lookup.
        const quint64 entry = recent[size_t(slot)].load(std::memory_order_relaxed);
        if (entry != 0 && (entry >> kRecentIndexBits) == address) {
            const int index = int(entry & kRecentIndexMask) - 1;
            if (index >= 0 && index < foldedNames.size()) {
                const QString &folded = foldedNames.at(index);
                const qsizetype size = name.size();
                // The address alone proves nothing, as memory can be reused for another name. The
                // characters are compared each time, and a mismatch falls through to the full
                // lookup.
                if (folded.size() == size) {
                    const char16_t *chars = reinterpret_cast<const char16_t *>(name.data());
                    const char16_t *key = reinterpret_cast<const char16_t *>(folded.constData());
                    qsizetype c = 0;
                    while (c < size && foldAscii(chars[c]) == key[c])
                        ++c;
                    if (c == size)
                        return index;
                }
            }
        }
    }
    const int index = lookUp(name);
    // Misses are not cached, nor is an index above 65534, since index plus one must fit into 16
    // bits.
    if (slot >= 0 && index >= 0 && quint64(index) + 1 <= kRecentIndexMask) {
        recent[size_t(slot)].store((address << kRecentIndexBits) | quint64(index + 1),
                                   std::memory_order_relaxed);
    }
    return index;
}

// ASCII names of up to 48 characters are folded into a stack buffer and looked up in the slots
// without allocating. Longer names and those with other characters go through full case folding
// and the hash.
int Schema::lookUp(QStringView name) const
{
    constexpr qsizetype kShortName = 48;
    const qsizetype size = name.size();
    if (size <= kShortName) {
        char16_t folded[kShortName];
        const char16_t *chars = reinterpret_cast<const char16_t *>(name.data());
        quint32 hash = kHashStart;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = chars[i];
            if (c >= 0x80)
                break;
            folded[i] = foldAscii(c);
            hash = hashStep(hash, folded[i]);
        }
        if (i == size) {
            // Masking with a size of zero would index into an empty list, so a schema without
            // slots answers at once.
            if (asciiSlots.isEmpty())
                return -1;
            const qsizetype mask = asciiSlots.size() - 1;
            for (qsizetype at = qsizetype(hash) & mask;; at = (at + 1) & mask) {
                const Slot &slot = asciiSlots.at(at);
                // A free slot ends the probe. That is a final answer, with no need to ask
                // byFoldedName, because every folded name that is pure ASCII has a slot.
                if (slot.index < 0)
                    return -1;
                // Hash and length are compared first, so the characters are walked only for a
                // likely match.
                if (slot.hash == hash && slot.folded.size() == size) {
                    const QChar *key = slot.folded.constData();
                    qsizetype c = 0;
                    while (c < size && key[c].unicode() == folded[c])
                        ++c;
                    if (c == size)
                        return slot.index;
                }
            }
        }
    }
    return byFoldedName.value(name.toString().toCaseFolded(), -1);
}

// ---------------------------------------------------------------- Column

Column Column::fromDef(const ColumnDef &def)
{
    // A type word that is not in the table leaves the column as text of class Other.
    Column c;
    c.name = def.name;
    c.typeText = def.typeText;
    c.type = ColumnType::Text;
    c.typeClass = TypeClass::Other;

    const QString text = def.typeText.trimmed().toLower();
    const qsizetype open = text.indexOf(u'(');
    const QString word = (open < 0 ? text : text.left(open)).trimmed();
    int argument = -1;
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        bool ok = false;
        // Only a single whole number counts: "char(20)" gives 20, while "decimal(10,2)" does not
        // parse and leaves -1. If the closing bracket is missing, the rest of the text is read.
        const int n = text.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed().toInt(&ok);
        if (ok)
            argument = n;
    }
    for (const TypeWord &entry : kTypeWords) {
        if (word == QLatin1String(entry.word)) {
            c.type = entry.type;
            c.typeClass = entry.typeClass;
            break;
        }
    }
    // The argument means a length for text and a number of places for decimals. For other types,
    // and for "string", whose class is Other, it is dropped.
    if (c.type == ColumnType::Text && c.typeClass == TypeClass::Text)
        c.length = argument;
    else if (c.type == ColumnType::Decimal)
        c.decimals = argument;
    return c;
}

// ---------------------------------------------------------------- Record

Record::Record(const Schema *schema, const RowData *row) : m_layout(schema), m_row(row)
{
    // The record borrows the row's values and owns nothing, so it must not outlive the row or be
    // kept across a write to it. A null row leaves the record without values.
    if (row) {
        m_values = row->values.constData();
        m_count = int(row->values.size());
    }
}

const Value &Record::nullValue()
{
    // One lasting null object, so that a reference to it stays valid after the call.
    static const Value null;
    return null;
}

const Value &Record::ref(QStringView name) const
{
    return ref(static_cast<const Schema *>(m_layout)->indexOf(name));
}

Value Record::value(QStringView name) const
{
    return ref(name);
}

RowStatus Record::status() const
{
    // A record without a row reports NotModified, the same as an untouched row, so the status
    // cannot tell whether the row exists.
    return m_row ? m_row->status : RowStatus::NotModified;
}

// ---------------------------------------------------------------- Table

Table::Table() : d(emptyTableData()) { }

Table::Table(const QString &layout, const QList<ColumnDef> &columns) : d(new TableData)
{
    d->schema = makeSchema(layout, columns);
    touch();
}

quint64 Table::stamp() const
{
    return d->stamp;
}

// Gives the contents a fresh stamp, unique among all tables. Writing through d detaches first, so
// copies that shared the data keep their old stamp along with their old contents.
void Table::touch()
{
    static std::atomic<quint64> last {0};
    d->stamp = ++last;
}

Table::~Table() = default;

// The write recording is not copied; it belongs to the table object, and a copy starts with
// recording off.
Table::Table(const Table &other) : d(other.d) { }

Table &Table::operator=(const Table &other)
{
    // The recorder needs both the old and the new contents, so it is told before d is replaced.
    // This table's recording stays on through the assignment.
    if (m_writes)
        m_writes->noteReplacement(*d, *other.d);
    d = other.d;
    return *this;
}

Table::Table(Table &&other) noexcept
    : d(std::exchange(other.d, QSharedDataPointer<TableData>(emptyTableData())))
{ }

Table &Table::operator=(Table &&other) noexcept
{
    if (m_writes)
        m_writes->noteReplacement(*d, *other.d);
    // A swap leaves this table's former contents in the source, where they live until that table
    // is changed or destroyed.
    d.swap(other.d);
    return *this;
}

QString Table::layout() const
{
    return d->schema->layout;
}

int Table::columnCount() const
{
    return int(d->schema->columns.size());
}

const Column &Table::column(int index) const
{
    // An index out of range yields a default column, so callers get a valid reference in every
    // case.
    static const Column none;
    const auto &columns = d->schema->columns;
    return index >= 0 && index < columns.size() ? columns.at(index) : none;
}

QList<ColumnDef> Table::columnDefs() const
{
    QList<ColumnDef> defs;
    defs.reserve(d->schema->columns.size());
    for (const Column &c : d->schema->columns)
        defs.append({c.name, c.typeText});
    return defs;
}

int Table::columnIndex(QStringView name) const
{
    return d->schema->indexOf(name);
}

int Table::columnIndex(const ColumnHandle &column) const
{
    // A handle made for this schema gives its index without a name lookup; for any other schema
    // the name is looked up again. A handle whose name was not found keeps -1 for its own schema.
    return column.m_layout == d->schema->id ? column.m_index : columnIndex(column.m_name);
}

ColumnHandle Table::columnHandle(const QString &name) const
{
    return ColumnHandle(d->schema->id, columnIndex(name), name);
}

// Takes over only the schema, not the rows or the filter. As the schema is the same object, column
// handles stay fast and shareRow() works between the two tables.
Table Table::emptyCopy() const
{
    Table copy;
    copy.d = new TableData;
    copy.d->schema = d->schema;
    copy.touch();
    return copy;
}

int Table::rowCount() const
{
    return rowCount(Buffer::Primary);
}

int Table::rowCount(Buffer buffer) const
{
    return int(d->rows(buffer).size());
}

int Table::modifiedCount() const
{
    int count = 0;
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        for (const RowPtr &row : d->rows(b)) {
            // Rows of status New do not count, as nothing has been written to them, and neither do
            // deleted rows. Rows hidden by the filter do.
            if (row->status == RowStatus::NewModified || row->status == RowStatus::Modified)
                ++count;
        }
    }
    return count;
}

int Table::insertRow(int before)
{
    QList<RowPtr> &rows = d->rows(Buffer::Primary);
    // A position outside the existing rows appends. With 3 rows, before = 2 inserts at list index
    // 1 and returns 2, while 0 or 4 appends and returns 4.
    const int at = (before < 1 || before > rows.size()) ? int(rows.size()) : before - 1;
    rows.insert(at, newRow(columnCount()));
    if (m_writes)
        m_writes->noteInserted(rows.at(at)->id);
    touch();
    return at + 1;
}

std::optional<Value> Table::storedValue(int column, Value &&value) const
{
    if (column < 0 || column >= columnCount())
        return std::nullopt;
    // A value of the column's own kind is stored as it is, which is what convertFor() would return.
    const Column &target = d->schema->columns.at(column);
    if (isOwnKind(target, value))
        return std::move(value);
    return convertFor(target, value);
}

// Stores the values, flags and status as given, without converting, so the caller must supply
// values that suit the columns, as storedValue() returns them. Returns the new row number, or 0
// when either list does not match the column count.
int Table::appendRow(QList<Value> &&values, const QBitArray &modified, RowStatus status)
{
    if (values.size() != columnCount() || modified.size() != columnCount())
        return 0;
    RowPtr row(new RowData);
    row->id = nextRowId();
    row->values = std::move(values);
    row->modified = modified;
    row->status = status;
    if (m_writes)
        m_writes->noteInserted(row->id);
    QList<RowPtr> &rows = d->rows(Buffer::Primary);
    rows.append(std::move(row));
    touch();
    return int(rows.size());
}

bool Table::deleteRow(int row)
{
    if (row < 1 || row > rowCount())
        return false;
    // The row moves to the delete buffer with its id, values and flags. The recorder reads it
    // before it is moved away.
    RowPtr taken = d->rows(Buffer::Primary).takeAt(row - 1);
    if (m_writes)
        m_writes->noteRemoved(taken->id, taken->values);
    d->rows(Buffer::Delete).append(std::move(taken));
    touch();
    return true;
}

// Drops the rows for good, without passing them through the delete buffer. Both ends are included:
// 2 to 4 removes three rows from list index 1.
bool Table::discardRows(int first, int last, Buffer buffer)
{
    if (first < 1 || last < first || last > rowCount(buffer))
        return false;
    // Rows dropped from the deleted ones left the rows of the table when they were deleted.
    if (m_writes && buffer != Buffer::Delete) {
        // The rows are reported before the removal because their ids and values are read from the
        // list itself.
        for (int row = first; row <= last; ++row) {
            const RowData &dropped = *std::as_const(d)->rows(buffer).at(row - 1);
            m_writes->noteRemoved(dropped.id, dropped.values);
        }
    }
    d->rows(buffer).remove(first - 1, last - first + 1);
    touch();
    return true;
}

bool Table::moveRow(int from, int to)
{
    const int n = rowCount();
    if (from < 1 || from > n || to < 1 || to > n)
        return false;
    if (from != to) {
        // The row ends up at position to: moving row 1 to 3 in A, B, C gives B, C, A.
        d->rows(Buffer::Primary).move(from - 1, to - 1);
        if (m_writes)
            m_writes->noteRearranged();
        touch();
    }
    return true;
}

// Empties every buffer but keeps the layout and the filter. A table already without rows keeps its
// stamp.
void Table::reset()
{
    if (rowCount(Buffer::Primary) == 0 && rowCount(Buffer::Filter) == 0 && rowCount(Buffer::Delete) == 0)
        return;
    for (QList<RowPtr> &rows : d->buffers)
        rows.clear();
    if (m_writes)
        m_writes->noteReplaced();
    touch();
}

Record Table::record(int row, Buffer buffer) const
{
    const QList<RowPtr> &rows = d->rows(buffer);
    // A row number out of range gives a record without a row, and the value() and rowStatus()
    // calls built on it rely on that instead of checking the range themselves.
    const RowData *data = (row >= 1 && row <= rows.size()) ? rows.at(row - 1).constData() : nullptr;
    return Record(d->schema.get(), data);
}

QList<Value> Table::rowValues(int row, Buffer buffer) const
{
    const QList<RowPtr> &rows = d->rows(buffer);
    return row >= 1 && row <= rows.size() ? rows.at(row - 1)->values : QList<Value>();
}

Value Table::value(int row, int column, Buffer buffer) const
{
    return record(row, buffer).value(column);
}

Value Table::value(int row, QStringView name, Buffer buffer) const
{
    return value(row, columnIndex(name), buffer);
}

Value Table::value(int row, const ColumnHandle &column, Buffer buffer) const
{
    return value(row, columnIndex(column), buffer);
}

bool Table::setValue(int row, int column, const Value &value, Buffer buffer)
{
    return setValue(row, column, Value(value), buffer);
}

bool Table::setValue(int row, int column, Value &&value, Buffer buffer)
{
    if (row < 1 || row > rowCount(buffer))
        return false;
    // Conversion comes before any change, so a refused value or a column out of range leaves the
    // row as it was. It also proves the column valid for the accesses below.
    std::optional<Value> stored = storedValue(column, std::move(value));
    if (!stored)
        return false;
    // Writing again what a written cell holds changes nothing, and leaves the row shared with copies.
    const RowData *current = std::as_const(d)->rows(buffer).at(row - 1).constData();
    const bool same = current->values.at(column) == *stored;
    if (same && current->modified.testBit(column)
        && (current->status == RowStatus::NewModified || current->status == RowStatus::Modified))
        return true;
    // Detaches the table data and then this row, so copies that shared either keep the old value.
    // The comparison above has to be finished by now, as the old value is overwritten next.
    RowData *data = d->rows(buffer)[row - 1].data();
    data->values[column] = std::move(*stored);
    data->modified.setBit(column);
    if (data->status == RowStatus::New)
        data->status = RowStatus::NewModified;
    else if (data->status == RowStatus::NotModified)
        data->status = RowStatus::Modified;
    // A deleted row is no longer among the rows the table shows; the same value again changes only the
    // row's flags, which no reader of the values needs to see.
    if (m_writes && buffer != Buffer::Delete) {
        if (same)
            m_writes->noteFlags();
        else
            m_writes->noteWritten(data->id, column);
    }
    touch();
    return true;
}

bool Table::setValue(int row, QStringView name, const Value &value, Buffer buffer)
{
    return setValue(row, columnIndex(name), value, buffer);
}

bool Table::setValue(int row, const ColumnHandle &column, const Value &value, Buffer buffer)
{
    return setValue(row, columnIndex(column), value, buffer);
}

bool Table::setValueIfChanged(int row, QStringView name, const Value &value)
{
    return setValueIfChanged(row, columnIndex(name), value);
}

bool Table::setValueIfChanged(int row, const ColumnHandle &column, const Value &value)
{
    return setValueIfChanged(row, columnIndex(column), value);
}

// Unlike setValue(), an equal value marks nothing: the cell's flag, the row's status and the stamp
// all stay as they are, and the call still returns true.
bool Table::setValueIfChanged(int row, int column, const Value &value)
{
    if (row < 1 || row > rowCount() || column < 0)
        return false;
    if (holdsAlready(record(row).ref(column), value))
        return true;
    return setValue(row, column, value);
}

RowStatus Table::rowStatus(int row, Buffer buffer) const
{
    return record(row, buffer).status();
}

bool Table::setRowStatus(int row, RowStatus status, Buffer buffer)
{
    if (row < 1 || row > rowCount(buffer))
        return false;
    const RowData *current = std::as_const(d)->rows(buffer).at(row - 1).constData();
    RowStatus next = status;
    bool clearFlags = false;
    switch (status) {
    case RowStatus::NotModified:
        // A row that was new stays new after losing its edits, so NewModified goes to New; from
        // any other status, New included, the row becomes NotModified.
        next = current->status == RowStatus::NewModified ? RowStatus::New : RowStatus::NotModified;
        clearFlags = true;
        break;
    case RowStatus::Modified:
        // Marking as modified keeps the knowledge that a row is new, and leaves the column flags
        // alone.
        if (current->status == RowStatus::New)
            next = RowStatus::NewModified;
        else if (current->status == RowStatus::NotModified)
            next = RowStatus::Modified;
        else
            next = current->status;
        break;
    case RowStatus::New:
        clearFlags = true;
        break;
    case RowStatus::NewModified:
        break;
    }
    // Flags still set on a row of the right status are reason enough to write when they have to be
    // cleared.
    if (next == current->status && (!clearFlags || current->modified.count(true) == 0))
        return true; // leave the row shared with other copies
    RowData *data = d->rows(buffer)[row - 1].data();
    data->status = next;
    if (clearFlags)
        data->modified.fill(false);
    if (m_writes)
        m_writes->noteFlags();
    touch();
    return true;
}

bool Table::isColumnModified(int row, int column, Buffer buffer) const
{
    const QList<RowPtr> &rows = d->rows(buffer);
    if (row < 1 || row > rows.size() || column < 0 || column >= columnCount())
        return false;
    return rows.at(row - 1)->modified.testBit(column);
}

// Makes the current contents the unmodified state: primary and filtered rows lose status and
// flags, and the deleted rows are dropped.
void Table::resetUpdate()
{
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        const int n = rowCount(b);
        for (int i = 0; i < n; ++i) {
            // Looks through const access first, so rows that are already unmodified stay shared
            // with other copies.
            const RowData *row = std::as_const(d)->rows(b).at(i).constData();
            if (row->status == RowStatus::NotModified && row->modified.count(true) == 0)
                continue;
            RowData *data = d->rows(b)[i].data();
            data->status = RowStatus::NotModified;
            data->modified.fill(false);
            if (m_writes)
                m_writes->noteFlags();
            touch();
        }
    }
    if (rowCount(Buffer::Delete) > 0) {
        d->rows(Buffer::Delete).clear();
        if (m_writes)
            m_writes->noteFlags();
        touch();
    }
}

// Only stores the predicate; rows change buffers when applyFilter() runs. An empty predicate lets
// every row pass, which brings the hidden rows back.
void Table::setFilter(RowPredicate predicate)
{
    d->filter = std::move(predicate);
    touch();
}

bool Table::hasFilter() const
{
    return bool(d->filter);
}

// Sorts the primary and filtered rows anew into the two buffers, primary rows first. With A, B
// shown and C, D hidden, a filter passing B and C shows B, C and hides A, D. Rows that return
// therefore follow those that stayed, not their former place. Deleted rows are not tested.
void Table::applyFilter()
{
    if (rowCount(Buffer::Primary) == 0 && rowCount(Buffer::Filter) == 0)
        return;
    const RowPredicate &pass = d->filter;
    const Schema *schema = d->schema.get();
    auto passes = [&](const RowPtr &row) { return !pass || pass(Record(schema, row.constData())); };

    QList<RowPtr> primary, filtered;
    QList<RowId> crossed;
    for (const RowPtr &row : std::as_const(d)->rows(Buffer::Primary)) {
        const bool pass = passes(row);
        (pass ? primary : filtered).append(row);
        // Collects the ids of rows that change sides, here those that become hidden and in the
        // next loop those that return.
        if (!pass)
            crossed.append(row->id);
    }
    for (const RowPtr &row : std::as_const(d)->rows(Buffer::Filter)) {
        const bool pass = passes(row);
        (pass ? primary : filtered).append(row);
        if (pass)
            crossed.append(row->id);
    }
    if (sameRows(primary, std::as_const(d)->rows(Buffer::Primary))
        && sameRows(filtered, std::as_const(d)->rows(Buffer::Filter)))
        return;
    if (m_writes) {
        m_writes->noteRearranged();
        for (const RowId id : std::as_const(crossed))
            m_writes->noteRefiltered(id);
    }
    d->rows(Buffer::Primary) = std::move(primary);
    d->rows(Buffer::Filter) = std::move(filtered);
    touch();
}

void Table::sort(const RowLess &less)
{
    if (!less || rowCount() < 2)
        return;
    const Schema *schema = d->schema.get();
    // Only the list of row pointers is sorted, and in a copy, so the result can be compared with
    // the current order and dropped when nothing moved.
    QList<RowPtr> sorted = std::as_const(d)->rows(Buffer::Primary);
    // A stable sort keeps rows that compare equal in their present order. The comparison must be a
    // strict ordering, so equal rows have to give false both ways.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const RowPtr &a, const RowPtr &b) {
        return less(Record(schema, a.constData()), Record(schema, b.constData()));
    });
    if (sameRows(sorted, std::as_const(d)->rows(Buffer::Primary)))
        return;
    d->rows(Buffer::Primary) = std::move(sorted);
    if (m_writes)
        m_writes->noteRearranged();
    touch();
}

// Each entry names the present row to put at that place: {3, 1, 2} turns A, B, C into C, A, B.
bool Table::reorder(const QList<int> &order)
{
    const int count = rowCount();
    if (order.size() != count)
        return false;
    QList<bool> seen(count, false);
    for (const int row : order) {
        // With the right count, no number out of range and none repeated, every row is named
        // exactly once, so no row can be lost or doubled.
        if (row < 1 || row > count || seen[row - 1])
            return false;
        seen[row - 1] = true;
    }
    bool same = true;
    for (int i = 0; i < count && same; ++i)
        same = order.at(i) == i + 1;
    if (same)
        return true;
    QList<RowPtr> &rows = d->rows(Buffer::Primary);
    QList<RowPtr> reordered;
    reordered.reserve(count);
    for (const int row : order)
        reordered.append(rows.at(row - 1));
    rows.swap(reordered);
    if (m_writes)
        m_writes->noteRearranged();
    touch();
    return true;
}

void Table::sort(const QList<SortKey> &keys)
{
    QList<std::pair<int, bool>> columns;
    for (const SortKey &key : keys) {
        // Names are resolved once, before the sort, and unknown ones are skipped. If none remains,
        // the order is left alone.
        const int index = columnIndex(key.column);
        if (index >= 0)
            columns.append({index, key.ascending});
    }
    if (columns.isEmpty())
        return;
    sort([&columns](const Record &a, const Record &b) {
        for (const auto &[index, ascending] : columns) {
            const int order = compareValues(a.value(index), b.value(index));
            // The first key that differs decides. Descending order reverses the whole comparison,
            // so nulls then come last.
            if (order != 0)
                return ascending ? order < 0 : order > 0;
        }
        return false;
    });
}

int Table::find(const RowPredicate &predicate, int start, int end) const
{
    const QList<RowPtr> &rows = d->rows(Buffer::Primary);
    const int n = int(rows.size());
    if (!predicate || n == 0)
        return 0;
    const Schema *schema = d->schema.get();
    auto matches = [&](int row) { return predicate(Record(schema, rows.at(row - 1).constData())); };

    // An end below the start searches backward, starting no higher than the last row. With 6 rows,
    // start 7 and end 6 therefore tests row 6, while end 0 means forward to the last row.
    if (end >= 1 && end < start) {
        for (int row = std::min(start, n); row >= end; --row) {
            if (matches(row))
                return row;
        }
        return 0;
    }
    const int last = (end < 1 || end > n) ? n : end;
    for (int row = std::max(start, 1); row <= last; ++row) {
        if (matches(row))
            return row;
    }
    return 0;
}

// Copies rows into the target's primary buffer by column position, ignoring names. Returns the
// number copied, or -1 when the column counts differ or first is below 1.
int Table::copyRows(int first, int last, Buffer buffer, Table &target, int before) const
{
    const int columns = columnCount();
    if (columns != target.columnCount() || first < 1)
        return -1;
    const QList<RowPtr> &source = d->rows(buffer);
    // The range is cut to the rows that exist: 4 to 9 of a buffer with 5 rows copies two.
    last = std::min(last, int(source.size()));
    if (last < first)
        return 0;

    bool sameTypes = d->schema == std::as_const(target.d)->schema;
    if (!sameTypes) {
        sameTypes = true;
        for (int c = 0; c < columns && sameTypes; ++c)
            sameTypes = column(c).type == target.column(c).type;
    }

    // Gathered before the target changes: the target may be this very table.
    QList<RowPtr> copies;
    copies.reserve(last - first + 1);
    for (int r = first; r <= last; ++r) {
        const RowPtr &row = source.at(r - 1);
        // An untouched new row already has the status and flags the copy should have, so it can be
        // taken over whole. Every other row gets a fresh one that takes its values but not its
        // status or flags.
        if (sameTypes && row->status == RowStatus::New && row->modified.count(true) == 0) {
            // The copy shares the values; its id is its own, as the target may hold the row already.
            RowPtr copy(new RowData(*row));
            copy->id = nextRowId();
            copies.append(std::move(copy));
            continue;
        }
        RowPtr copy = newRow(columns);
        for (int c = 0; c < columns; ++c) {
            const Value &v = row->values.at(c);
            // A value that does not convert to the target's type becomes null, and the copy goes
            // on.
            copy->values[c] = sameTypes ? v : convertFor(target.column(c), v).value_or(Value());
        }
        copies.append(std::move(copy));
    }

    QList<RowPtr> &rows = target.d->rows(Buffer::Primary);
    const int at = (before < 1 || before > rows.size()) ? int(rows.size()) : before - 1;
    for (int i = 0; i < copies.size(); ++i) {
        rows.insert(at + i, copies.at(i));
        if (target.m_writes)
            target.m_writes->noteInserted(copies.at(i)->id);
    }
    target.touch();
    return int(copies.size());
}

// Compares two primary rows of the same schema. Status and modified flags must match in full; the
// columns in except are excused only for their values.
bool Table::sameRowExcept(int row, const Table &other, int otherRow, const QList<int> &except) const
{
    const QList<RowPtr> &mine = d->rows(Buffer::Primary);
    const QList<RowPtr> &theirs = other.d->rows(Buffer::Primary);
    if (row < 1 || row > mine.size() || otherRow < 1 || otherRow > theirs.size()
        || d->schema != other.d->schema)
        return false;
    const detail::RowData &a = *mine.at(row - 1);
    const detail::RowData &b = *theirs.at(otherRow - 1);
    if (&a == &b)
        return true;
    if (a.status != b.status || a.modified != b.modified || a.values.size() != b.values.size())
        return false;
    for (int column = 0; column < a.values.size(); ++column) {
        if (!(a.values.at(column) == b.values.at(column)) && !except.contains(column))
            return false;
    }
    return true;
}

// Makes the row point to the other table's row, so it takes over that row's id, status and flags
// as well as its values. Both tables must use the same schema object.
bool Table::shareRow(int row, const Table &other, int otherRow)
{
    const QList<RowPtr> &theirs = other.d->rows(Buffer::Primary);
    if (row < 1 || row > rowCount() || otherRow < 1 || otherRow > theirs.size()
        || d->schema != other.d->schema)
        return false;
    const RowData *mine = std::as_const(d)->rows(Buffer::Primary).at(row - 1).constData();
    if (mine == theirs.at(otherRow - 1).constData())
        return true;
    // Reported before the pointer is replaced, because that may free the old row whose id and
    // values are read here. Under the same id only differing cells count as written; another id
    // counts as one row gone and one come.
    if (m_writes) {
        const RowData &shared = *theirs.at(otherRow - 1);
        if (shared.id == mine->id) {
            for (int column = 0; column < shared.values.size(); ++column) {
                if (!(shared.values.at(column) == mine->values.value(column)))
                    m_writes->noteWritten(mine->id, column);
            }
        } else {
            m_writes->noteRemoved(mine->id, mine->values);
            m_writes->noteInserted(shared.id);
        }
    }
    d->rows(Buffer::Primary)[row - 1] = theirs.at(otherRow - 1);
    touch();
    return true;
}

// Sets cells to null without marking them or the row as modified, which sets it apart from writing
// null with setValue(). Columns out of range are ignored.
bool Table::clearValues(int row, const QList<int> &columns)
{
    if (row < 1 || row > rowCount())
        return false;
    const detail::RowData &stored = *d.constData()->rows(Buffer::Primary).at(row - 1);
    // Checked on the shared data first, so a row with nothing to clear is not detached.
    if (std::none_of(columns.cbegin(), columns.cend(), [&stored](int column) {
            return column >= 0 && column < stored.values.size() && !stored.values.at(column).isNull();
        }))
        return true;
    detail::RowData &data = *d->rows(Buffer::Primary)[row - 1];
    for (const int column : columns) {
        // Testing for null again means that a column listed twice is reported once.
        if (column >= 0 && column < data.values.size() && !data.values.at(column).isNull()) {
            data.values[column] = Value();
            if (m_writes)
                m_writes->noteWritten(data.id, column);
        }
    }
    touch();
    return true;
}

RowId Table::rowId(int row, Buffer buffer) const
{
    const QList<RowPtr> &rows = d->rows(buffer);
    return row >= 1 && row <= rows.size() ? rows.at(row - 1)->id : 0;
}

QHash<RowId, int> Table::rowNumbers(const QSet<RowId> &ids) const
{
    QHash<RowId, int> found;
    if (ids.isEmpty())
        return found;
    found.reserve(ids.size());
    const QList<RowPtr> &rows = d->rows(Buffer::Primary);
    // The walk stops once all ids are found, which works because row ids are unique. Ids of
    // hidden, deleted or unknown rows are missing from the result.
    for (int row = 1; row <= rows.size() && found.size() < ids.size(); ++row) {
        const RowId id = rows.at(row - 1)->id;
        if (ids.contains(id))
            found.insert(id, row);
    }
    return found;
}

// Switching off discards what was recorded; switching on again while recording keeps it.
void Table::setRecordingWrites(bool on)
{
    if (!on)
        m_writes.reset();
    else if (!m_writes)
        m_writes = std::make_unique<TableWrites>();
}

TableWrites Table::takeWrites()
{
    if (!m_writes)
        return {};
    // Hands over the record and leaves an empty one in its place, so recording goes on from here.
    return std::exchange(*m_writes, TableWrites());
}

bool Table::isRowSharedWith(const Table &other, int row, Buffer buffer) const
{
    const QList<RowPtr> &mine = d->rows(buffer);
    const QList<RowPtr> &theirs = other.d->rows(buffer);
    if (row < 1 || row > mine.size() || row > theirs.size())
        return false;
    // Compares storage, not contents: two rows with equal values held separately are not shared.
    return mine.at(row - 1).constData() == theirs.at(row - 1).constData();
}

bool Table::isRowSharedWith(const Table &other, int row, int otherRow) const
{
    const QList<RowPtr> &mine = d->rows(Buffer::Primary);
    const QList<RowPtr> &theirs = other.d->rows(Buffer::Primary);
    if (row < 1 || row > mine.size() || otherRow < 1 || otherRow > theirs.size())
        return false;
    return mine.at(row - 1).constData() == theirs.at(otherRow - 1).constData();
}

} // namespace orv
