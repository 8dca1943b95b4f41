/*
 * The tests build small tables, apply one operation and then look at the rows, their statuses, the
 * column flags, the counts or the stamp. Rows are numbered from 1 and columns from 0, and a row
 * lies in the primary, the filter or the delete buffer. A new row starts as New, so tests about
 * changes first call resetUpdate() to get a NotModified baseline. Copies of a table share rows
 * until one side writes, which lets a test keep a cheap copy to compare with.
 */
#include "runtime/table.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTime>

#include <functional>

using namespace orv;

namespace {

// The result is dereferenced without a check, so the text must be a valid decimal number.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss));
}

// Many tests address these columns by number: name is 0, n is 1, amt is 2 and dt is 3. Changing
// their order breaks those tests.
Table sampleTable()
{
    return Table(QStringLiteral("d_sample"),
                 {{QStringLiteral("name"), QStringLiteral("char(20)")},
                  {QStringLiteral("n"), QStringLiteral("long")},
                  {QStringLiteral("amt"), QStringLiteral("decimal(2)")},
                  {QStringLiteral("dt"), QStringLiteral("datetime")}});
}

// A table whose rows hold the given names, all NotModified.
Table namesTable(const QStringList &names)
{
    Table t = sampleTable();
    for (const QString &name : names)
        t.setValue(t.appendRow(), u"name", name);
    // Appending and setting leaves the rows as NewModified; this takes that away, so later changes
    // show up as Modified.
    t.resetUpdate();
    return t;
}

// A null name reads as an empty string here, so a fresh row shows up as "" in the expected lists.
QStringList names(const Table &t, Buffer buffer = Buffer::Primary)
{
    QStringList list;
    for (int r = 1; r <= t.rowCount(buffer); ++r)
        list << t.value(r, u"name", buffer).toString();
    return list;
}

// The name is captured by value because a filter keeps the predicate after this call's argument is
// gone.
RowPredicate nameIs(const QString &name)
{
    return [name](const Record &r) { return r.text(u"name") == name; };
}

} // namespace

TEST(Column, ParsesTypeTexts)
{
    struct Case
    {
        const char *typeText;
        ColumnType type;
        TypeClass typeClass;
        int length;
        int decimals;
    };
    // A length or number of decimals of -1 means that the type text gives none. The storage type
    // and the class are decided separately: "ulong" is stored as an integer, yet its class is
    // Other. An unknown type such as "blob", or an empty text, is stored as text.
    const Case cases[] = {
        {"char(40)", ColumnType::Text, TypeClass::Text, 40, -1},
        {"CHAR(8)", ColumnType::Text, TypeClass::Text, 8, -1},
        {"nchar(2)", ColumnType::Text, TypeClass::Text, 2, -1},
        {"nvarchar(100)", ColumnType::Text, TypeClass::Text, 100, -1},
        {"varchar", ColumnType::Text, TypeClass::Text, -1, -1},
        {"string", ColumnType::Text, TypeClass::Other, -1, -1},
        {"long", ColumnType::Integer, TypeClass::Number, -1, -1},
        {"int", ColumnType::Integer, TypeClass::Number, -1, -1},
        {"ulong", ColumnType::Integer, TypeClass::Other, -1, -1},
        {"integer", ColumnType::Integer, TypeClass::Other, -1, -1},
        {"decimal(2)", ColumnType::Decimal, TypeClass::Number, -1, 2},
        {"decimal", ColumnType::Decimal, TypeClass::Number, -1, -1},
        {"number", ColumnType::Decimal, TypeClass::Number, -1, -1},
        {"real", ColumnType::Decimal, TypeClass::Number, -1, -1},
        {"datetime", ColumnType::DateTime, TypeClass::DateTime, -1, -1},
        {"date", ColumnType::DateTime, TypeClass::Other, -1, -1},
        {"time", ColumnType::DateTime, TypeClass::Other, -1, -1},
        {"blob", ColumnType::Text, TypeClass::Other, -1, -1},
        {"", ColumnType::Text, TypeClass::Other, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeText);
        const Column col = Column::fromDef({QStringLiteral("x"), QString::fromLatin1(c.typeText)});
        EXPECT_EQ(col.type, c.type);
        EXPECT_EQ(col.typeClass, c.typeClass);
        EXPECT_EQ(col.length, c.length);
        EXPECT_EQ(col.decimals, c.decimals);
        // The type text is kept as written, so "CHAR(8)" is not turned into lower case.
        EXPECT_EQ(col.typeText, QString::fromLatin1(c.typeText));
    }
}

TEST(Value, Conversions)
{
    struct Case
    {
        Value value;
        QString text;
        qint64 integer;
        bool intOk;
        Decimal decimal;
        bool decOk;
    };
    // Decimals lose their fraction towards zero: 120.50 gives 120 and -7.9 gives -7. Text is
    // stricter: "12.0" gives 12, but "12.5" is refused as a whole number. A null value converts to
    // zero successfully, whereas an empty text fails.
    const Case cases[] = {
        {Value(), "", 0, true, Decimal(), true},
        {Value(qint64(12)), "12", 12, true, Decimal(12), true},
        {Value(dec("120.50")), "120.5", 120, true, dec("120.5"), true},
        {Value(dec("-7.9")), "-7.9", -7, true, dec("-7.9"), true},
        {Value(" 42 "), " 42 ", 42, true, Decimal(42), true},
        {Value("12.0"), "12.0", 12, true, Decimal(12), true},
        {Value("12.5"), "12.5", 0, false, dec("12.5"), true},
        {Value("abc"), "abc", 0, false, Decimal(), false},
        {Value(""), "", 0, false, Decimal(), false},
        {Value(at(2020, 1, 2, 3, 4, 5)), "2020-01-02T03:04:05", 0, false, Decimal(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.value.toString(), c.text);
        // The flag starts as the opposite of what is expected, so a conversion that leaves it
        // untouched fails the test.
        bool ok = !c.intOk;
        EXPECT_EQ(c.value.toInt(&ok), c.integer);
        EXPECT_EQ(ok, c.intOk);
        ok = !c.decOk;
        EXPECT_EQ(c.value.toDecimal(&ok), c.decimal);
        EXPECT_EQ(ok, c.decOk);
    }

    // An invalid date-time makes a null value, not a date-time value that happens to be invalid.
    EXPECT_TRUE(Value(QDateTime()).isNull());
    EXPECT_EQ(Value("2020-03-04").toDateTime(), at(2020, 3, 4));
    EXPECT_EQ(Value("2020-03-04T05:06:07").toDateTime(), at(2020, 3, 4, 5, 6, 7));
    EXPECT_EQ(Value("2020-03-04 05:06:07").toDateTime(), at(2020, 3, 4, 5, 6, 7));
    // A date that does not exist, a day-first text and a plain number all give an invalid
    // date-time.
    EXPECT_FALSE(Value("2020-02-30").toDateTime().isValid());
    EXPECT_FALSE(Value("04.03.2020").toDateTime().isValid());
    EXPECT_FALSE(Value(qint64(5)).toDateTime().isValid());
}

TEST(Table, SetValueConvertsToTheColumnType)
{
    struct Case
    {
        const char *column;
        Value input;
        bool accepted;
        Value stored;
    };
    // Blank text becomes null in the number and date-time columns but stays an empty text in the
    // name column. A fraction is refused by the whole-number column and not cut off, although
    // toInt() on a decimal value does cut it.
    const Case cases[] = {
        {"name", Value(qint64(12)), true, Value("12")},
        {"name", Value(dec("1.50")), true, Value("1.5")},
        {"name", Value(""), true, Value("")},
        {"name", Value(), true, Value()},
        {"name", Value(at(2020, 1, 2)), true, Value("2020-01-02T00:00:00")},
        {"n", Value("12"), true, Value(qint64(12))},
        {"n", Value(" -3 "), true, Value(qint64(-3))},
        {"n", Value(dec("4")), true, Value(qint64(4))},
        {"n", Value(dec("4.5")), false, Value()},
        {"n", Value("4.5"), false, Value()},
        {"n", Value("x"), false, Value()},
        {"n", Value(""), true, Value()},
        {"n", Value("  "), true, Value()},
        {"n", Value(at(2020, 1, 2)), false, Value()},
        {"amt", Value("1.5"), true, Value(dec("1.5"))},
        {"amt", Value(qint64(3)), true, Value(Decimal(3))},
        {"amt", Value("1,5"), false, Value()},
        {"amt", Value(""), true, Value()},
        {"dt", Value("2021-05-06"), true, Value(at(2021, 5, 6))},
        {"dt", Value("2021-05-06T07:08:09"), true, Value(at(2021, 5, 6, 7, 8, 9))},
        {"dt", Value("tomorrow"), false, Value()},
        {"dt", Value(qint64(20210506)), false, Value()},
        {"dt", Value(""), true, Value()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.input.toString().toStdString());
        Table t = sampleTable();
        t.appendRow();
        const QString column = QString::fromLatin1(c.column);
        t.setValue(1, column, Value("2000-01-01")); // a prior value shows that a refusal changes nothing
        // At least one of the two writes fits each column: dt takes the date and refuses the 1, n
        // and amt take only the 1, and name takes both and ends as "1". So every case starts from
        // a value that is not null.
        t.setValue(1, column, Value(qint64(1)));
        t.resetUpdate();
        const Value before = t.value(1, column);

        // A refused value leaves the earlier value and the NotModified status; an accepted one
        // marks the row, even when it stores null.
        EXPECT_EQ(t.setValue(1, column, c.input), c.accepted);
        EXPECT_EQ(t.value(1, column), c.accepted ? c.stored : before);
        EXPECT_EQ(t.rowStatus(1), c.accepted ? RowStatus::Modified : RowStatus::NotModified);
    }
}

// A cell that already holds the value is not written: the row keeps its status and the column its flag.
TEST(Table, SetValueIfChangedWritesOnlyADifferentValue)
{
    struct Case
    {
        const char *name;
        QString column;
        Value stored;
        Value wanted;
        bool writes;
    };
    // The comparison does not first convert to the column type. In the name column the text "3"
    // and the number 3 count as different, so the cell is written although it ends up holding "3"
    // again. Numbers compare by value across types and scales: 3 equals 3.00, and 1.50 equals 1.5.
    // Null and empty text are different values.
    const Case cases[] = {
        {"same text", QStringLiteral("name"), Value("Lijiang"), Value("Lijiang"), false},
        {"other text", QStringLiteral("name"), Value("Lijiang"), Value("Dali"), true},
        {"null and null", QStringLiteral("name"), Value(), Value(), false},
        {"null and empty text", QStringLiteral("name"), Value(), Value(QString()), true},
        {"text and null", QStringLiteral("name"), Value("Dali"), Value(), true},
        {"number as text", QStringLiteral("name"), Value("3"), Value(3), true},
        {"same whole number", QStringLiteral("n"), Value(3), Value(3), false},
        {"whole number as decimal", QStringLiteral("n"), Value(3), Value(dec("3.00")), false},
        {"other whole number", QStringLiteral("n"), Value(3), Value(4), true},
        {"decimal, other scale", QStringLiteral("amt"), Value(dec("1.50")), Value(dec("1.5")), false},
        {"other decimal", QStringLiteral("amt"), Value(dec("1.50")), Value(dec("1.51")), true},
        {"same date-time", QStringLiteral("dt"), Value(at(2024, 5, 1)), Value(at(2024, 5, 1)), false},
        {"other date-time", QStringLiteral("dt"), Value(at(2024, 5, 1)), Value(at(2024, 5, 2)), true},
    };
    for (const Case &c : cases) {
        Table t = sampleTable();
        const int row = t.appendRow();
        ASSERT_TRUE(t.setValue(row, c.column, c.stored)) << c.name;
        t.resetUpdate();
        const int column = t.columnIndex(c.column);

        // True does not say that something was written: it also comes back when the cell already
        // held the value.
        EXPECT_TRUE(t.setValueIfChanged(row, c.column, c.wanted)) << c.name;
        EXPECT_EQ(t.rowStatus(row), c.writes ? RowStatus::Modified : RowStatus::NotModified) << c.name;
        EXPECT_EQ(t.isColumnModified(row, column), c.writes) << c.name;
        EXPECT_EQ(t.modifiedCount(), c.writes ? 1 : 0) << c.name;
        if (c.writes) {
            // The expected cell is what storedValue() makes of the wanted value, which is the
            // number 3 turned into "3" in the name column. The dereference relies on each wanted
            // value being one that its column accepts.
            EXPECT_EQ(t.value(row, column), *t.storedValue(column, Value(c.wanted))) << c.name;
        }
    }

    // A write that setValue() refuses is refused here too, changing nothing.
    Table t = namesTable({QStringLiteral("Lijiang")});
    // The three refusals are a row past the end, an unknown column and a fraction for a
    // whole-number column.
    EXPECT_FALSE(t.setValueIfChanged(2, u"name", Value("Dali")));
    EXPECT_FALSE(t.setValueIfChanged(1, u"nosuch", Value("Dali")));
    EXPECT_FALSE(t.setValueIfChanged(1, u"n", Value(dec("1.5"))));
    EXPECT_EQ(t.rowStatus(1), RowStatus::NotModified);
    EXPECT_EQ(t.value(1, u"n"), Value());
}

TEST(Table, ColumnsAreFoundWithoutRegardToCase)
{
    Table t = sampleTable();
    EXPECT_EQ(t.layout(), "d_sample");
    EXPECT_EQ(t.columnCount(), 4);
    EXPECT_EQ(t.columnIndex(u"AMT"), 2);
    EXPECT_EQ(t.columnIndex(u"Dt"), 3);
    EXPECT_EQ(t.columnIndex(u"missing"), -1);
    // An index outside the columns gives an empty column description, so a caller may pass on the
    // -1 of a failed lookup.
    EXPECT_EQ(t.column(-1).name, QString());

    const int row = t.appendRow();
    EXPECT_TRUE(t.setValue(row, u"NAME", Value("x")));
    EXPECT_EQ(t.text(row, u"name"), "x");
    EXPECT_EQ(t.record(row).text(u"Name"), "x");
    EXPECT_FALSE(t.setValue(row, u"missing", Value("x")));
    EXPECT_TRUE(t.value(row, u"missing").isNull());
    // The table has one row, so row 2 is outside: writing is refused and the record is invalid.
    // Reading row 0 below gives null in the same way.
    EXPECT_FALSE(t.setValue(2, u"name", Value("x")));
    EXPECT_FALSE(t.record(2).isValid());
    EXPECT_TRUE(t.value(0, 0).isNull());
}

TEST(Table, NameLookupsFollowTheCharactersNotTheirAddress)
{
    // Lookups remember names by the address of their characters; the same memory later spelling
    // another name must be looked up afresh.
    const Table t = sampleTable();
    // Each name is written to the same memory, so the address stays the same while the characters
    // change. There is room for four, exactly the length of "name"; a longer name needs a larger
    // array.
    char16_t chars[4] = {};
    const auto spell = [&chars](const char16_t *name) {
        const qsizetype size = std::char_traits<char16_t>::length(name);
        std::copy(name, name + size, chars);
        // The size is passed along because the characters have no terminator and older ones may
        // still follow: after "dtx", "n" leaves "tx" behind it.
        return QStringView(chars, size);
    };
    // The order matters. "amt" twice allows a remembered answer, then "dt" must not get it. "dt"
    // and "dtx", like "n", "nam" and "name", begin alike at one address, so only the length tells
    // them apart.
    const std::pair<const char16_t *, int> cases[] = {
        {u"amt", 2},  {u"amt", 2}, {u"AMT", 2},  {u"dt", 3},
        {u"dtx", -1}, {u"n", 1},   {u"nam", -1}, {u"name", 0},
    };
    for (const auto &[name, index] : cases)
        EXPECT_EQ(t.columnIndex(spell(name)), index) << QString::fromUtf16(name).toStdString();
}

TEST(Table, RowStatusTransitions)
{
    enum class Step { SetValue, SetNew, SetNewModified, SetModified, SetNotModified };
    struct Case
    {
        const char *name;
        bool fromNotModified; // else the row is freshly inserted (New)
        QList<Step> steps;
        RowStatus status;
        int modifiedCount;
        bool columnFlag;
    };
    // Setting NotModified depends on where the row stands: a NewModified row falls back to New,
    // while a plain New row becomes NotModified. Setting Modified on a New row gives NewModified.
    // A status set directly raises no column flag; only a written value does, and setting Modified
    // afterwards keeps that flag.
    const Case cases[] = {
        {"inserted", false, {}, RowStatus::New, 0, false},
        {"inserted, changed", false, {Step::SetValue}, RowStatus::NewModified, 1, true},
        {"inserted, changed, not modified",
         false,
         {Step::SetValue, Step::SetNotModified},
         RowStatus::New,
         0,
         false},
        {"inserted, not modified", false, {Step::SetNotModified}, RowStatus::NotModified, 0, false},
        {"inserted, modified", false, {Step::SetModified}, RowStatus::NewModified, 1, false},
        {"reset", true, {}, RowStatus::NotModified, 0, false},
        {"reset, changed", true, {Step::SetValue}, RowStatus::Modified, 1, true},
        {"reset, changed twice", true, {Step::SetValue, Step::SetValue}, RowStatus::Modified, 1, true},
        {"reset, changed, not modified",
         true,
         {Step::SetValue, Step::SetNotModified},
         RowStatus::NotModified,
         0,
         false},
        {"reset, modified", true, {Step::SetModified}, RowStatus::Modified, 1, false},
        {"reset, set new", true, {Step::SetNew}, RowStatus::New, 0, false},
        {"reset, set new-modified", true, {Step::SetNewModified}, RowStatus::NewModified, 1, false},
        {"changed, modified keeps", true, {Step::SetValue, Step::SetModified}, RowStatus::Modified, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table t = sampleTable();
        t.appendRow();
        t.appendRow(); // a bystander that stays as it is
        if (c.fromNotModified)
            t.resetUpdate();
        // The status is noted after the possible reset, since that reaches the second row too.
        const RowStatus bystander = t.rowStatus(2);
        for (Step step : c.steps) {
            switch (step) {
            case Step::SetValue:
                ASSERT_TRUE(t.setValue(1, u"amt", Value("1.25")));
                break;
            case Step::SetNew:
                ASSERT_TRUE(t.setRowStatus(1, RowStatus::New));
                break;
            case Step::SetNewModified:
                ASSERT_TRUE(t.setRowStatus(1, RowStatus::NewModified));
                break;
            case Step::SetModified:
                ASSERT_TRUE(t.setRowStatus(1, RowStatus::Modified));
                break;
            case Step::SetNotModified:
                ASSERT_TRUE(t.setRowStatus(1, RowStatus::NotModified));
                break;
            }
        }
        EXPECT_EQ(t.rowStatus(1), c.status);
        EXPECT_EQ(t.modifiedCount(), c.modifiedCount);
        // Column 2 is amt, the one the steps write; column 0 is untouched and must stay without a
        // flag.
        EXPECT_EQ(t.isColumnModified(1, 2), c.columnFlag);
        EXPECT_FALSE(t.isColumnModified(1, 0));
        EXPECT_EQ(t.rowStatus(2), bystander);
    }
}

TEST(Table, CountsCoverFilteredAndDeletedRowsUntilReset)
{
    Table t = namesTable({"a", "b", "c", "d"});
    t.setValue(1, u"n", Value(qint64(1))); // a: Modified
    t.setValue(2, u"n", Value(qint64(2))); // b: Modified
    t.appendRow(); // plain New: not counted
    EXPECT_EQ(t.modifiedCount(), 2);

    // Only "a" matches, so "b" leaves the primary buffer, as do the unmodified rows and the plain
    // new one. The count stays at 2 because it covers the filter buffer as well.
    t.setFilter(nameIs("a"));
    t.applyFilter(); // b now waits in the filter buffer, still modified
    EXPECT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.modifiedCount(), 2);

    ASSERT_TRUE(t.deleteRow(1)); // a
    EXPECT_EQ(t.deletedCount(), 1);
    // The deleted row keeps its Modified status in the delete buffer. The modified count still
    // falls from 2 to 1, as only "b" is left to count.
    EXPECT_EQ(t.rowStatus(1, Buffer::Delete), RowStatus::Modified);
    EXPECT_EQ(t.modifiedCount(), 1); // deleted rows are counted as deleted only
    EXPECT_FALSE(t.deleteRow(5));

    // The reset empties the delete buffer and also clears the statuses and column flags of rows
    // that are filtered out.
    t.resetUpdate();
    EXPECT_EQ(t.modifiedCount(), 0);
    EXPECT_EQ(t.deletedCount(), 0);
    EXPECT_EQ(t.rowStatus(1, Buffer::Filter), RowStatus::NotModified);
    EXPECT_FALSE(t.isColumnModified(1, 1, Buffer::Filter));
}

TEST(Table, CopiesShareUnchangedRows)
{
    const Table original = namesTable({"a", "b", "c"});
    Table copy = original;
    ASSERT_TRUE(copy.isRowSharedWith(original, 1));

    // The write gives the copy a row 2 of its own; rows 1 and 3 stay shared with the original.
    ASSERT_TRUE(copy.setValue(2, u"name", Value("B")));
    EXPECT_EQ(names(original), QStringList({"a", "b", "c"}));
    EXPECT_EQ(original.rowStatus(2), RowStatus::NotModified);
    EXPECT_EQ(names(copy), QStringList({"a", "B", "c"}));
    EXPECT_TRUE(copy.isRowSharedWith(original, 1));
    EXPECT_FALSE(copy.isRowSharedWith(original, 2));
    EXPECT_TRUE(copy.isRowSharedWith(original, 3));

    // Structural changes of the copy leave the original's rows alone and the rows shared.
    copy.insertRow(1);
    // After the insertion "a" is row 2 of the copy, so this deletes a row that the original still
    // holds.
    copy.deleteRow(2);
    copy.sort({{"name", false}});
    EXPECT_EQ(names(original), QStringList({"a", "b", "c"}));
    EXPECT_EQ(original.deletedCount(), 0);

    // Setting statuses that are already in place does not split rows.
    Table again = original;
    again.resetUpdate();
    again.setRowStatus(1, RowStatus::NotModified);
    EXPECT_TRUE(again.isRowSharedWith(original, 1));
    EXPECT_TRUE(again.isRowSharedWith(original, 3));

    // Views that hold one SharedTable see each other's changes.
    SharedTable shared = std::make_shared<Table>(original);
    // This copies the pointer and not the table, so both names lead to the same rows, unlike the
    // copies above.
    SharedTable view = shared;
    view->setValue(1, u"name", Value("z"));
    EXPECT_EQ(shared->text(1, u"name"), "z");
}

// A history keeps a row without the values it can make again, and shares a row that is the same without
// them with another copy.
TEST(Table, RowsComparedSharedAndClearedApartFromSomeColumns)
{
    Table before = namesTable({"a", "b"});
    before.setValue(1, u"n", 1);
    before.setValue(2, u"n", 2);
    // The baseline is taken after the reset, so rows of the two tables differ later only by what
    // the test writes to them.
    before.resetUpdate();
    Table step = before;
    step.setValue(1, u"name", Value("A")); // column 0: one that is made again
    step.setValue(2, u"n", 3);
    step.resetUpdate();
    const QList<int> made {0};

    // Row 1 differs in name alone, which is left out of the comparison. Row 2 differs in n, 3
    // against 2, which is not left out.
    EXPECT_TRUE(step.sameRowExcept(1, before, 1, made));
    EXPECT_FALSE(step.sameRowExcept(2, before, 2, made));
    EXPECT_FALSE(step.sameRowExcept(1, before, 2, made));
    EXPECT_FALSE(step.sameRowExcept(1, before, 3, made)) << "a missing row";
    Table other(QStringLiteral("d_other"), sampleTable().columnDefs());
    other.appendRow();
    EXPECT_FALSE(other.sameRowExcept(1, before, 1, made)) << "another layout";
    // The status and the column flags count.
    Table flagged = step;
    // The cell already holds 1, so no value changes; the write still marks the row and the column,
    // and that alone makes the rows unequal.
    flagged.setValue(1, u"n", 1);
    EXPECT_FALSE(flagged.sameRowExcept(1, before, 1, made));

    // Sharing takes over the whole row, the left-out column included: "A" becomes "a" again. It is
    // refused for a table of another layout and for a row that does not exist.
    ASSERT_TRUE(step.shareRow(1, before, 1));
    EXPECT_TRUE(step.isRowSharedWith(before, 1, 1));
    EXPECT_EQ(step.text(1, u"name"), "a");
    EXPECT_FALSE(step.shareRow(1, other, 1));
    EXPECT_FALSE(step.shareRow(3, before, 1));

    // Cleared values leave the status and flags alone, and the copies that shared the row as they were.
    Table kept = step;
    // This write sets the Modified status and the flag of column 2, so that the checks below can
    // show that clearing keeps both.
    kept.setValue(2, u"amt", Decimal(5));
    ASSERT_TRUE(kept.clearValues(2, {0, 2}));
    EXPECT_TRUE(kept.value(2, u"name").isNull());
    EXPECT_TRUE(kept.value(2, u"amt").isNull());
    EXPECT_EQ(kept.integer(2, u"n"), 3);
    EXPECT_EQ(kept.rowStatus(2), RowStatus::Modified);
    EXPECT_TRUE(kept.isColumnModified(2, 2));
    // The row was shared with this table until it was changed, and its name is still there.
    EXPECT_EQ(step.text(2, u"name"), "b");
    EXPECT_FALSE(kept.clearValues(3, {0}));
}

TEST(Table, MovedFromTableIsEmptyAndUsable)
{
    Table a = namesTable({"a"});
    // The rows and the columns both move, so what stays behind has neither; it can still take a
    // row and numbers it 1.
    Table b = std::move(a);
    EXPECT_EQ(names(b), QStringList({"a"}));
    EXPECT_EQ(a.rowCount(), 0); // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(a.columnCount(), 0);
    EXPECT_EQ(a.appendRow(), 1);
    EXPECT_EQ(Table().rowCount(), 0);
}

TEST(Table, InsertDeleteDiscardMove)
{
    Table t = namesTable({"a", "b", "c"});
    EXPECT_EQ(t.insertRow(2), 2);
    // Row 0 and a row past the end both mean appending. The table has four rows by now, so the new
    // ones become 5 and 6.
    EXPECT_EQ(t.insertRow(0), 5);
    EXPECT_EQ(t.insertRow(99), 6);
    EXPECT_EQ(t.rowStatus(2), RowStatus::New);
    EXPECT_TRUE(t.value(2, u"name").isNull());
    EXPECT_EQ(names(t), QStringList({"a", "", "b", "c", "", ""}));

    // Discarded rows are gone at once and do not pass through the delete buffer, so the deleted
    // count stays 0.
    EXPECT_TRUE(t.discardRows(5, 6));
    EXPECT_EQ(t.deletedCount(), 0);
    // Four rows are left, so 4 to 5 reaches past the end. The range is refused as a whole and row
    // 4 stays, as the names below confirm.
    EXPECT_FALSE(t.discardRows(4, 5));
    EXPECT_FALSE(t.discardRows(0, 1));
    EXPECT_TRUE(t.discardRows(2, 2));
    EXPECT_EQ(names(t), QStringList({"a", "b", "c"}));

    struct Move
    {
        int from, to;
        bool ok;
        QStringList order;
    };
    // The target is the place the row has afterwards: moving 1 to 3 turns a, b, c into b, c, a.
    // Moving a row onto itself succeeds, and a place outside the table is refused.
    const Move moves[] = {
        {1, 3, true, {"b", "c", "a"}},  {3, 1, true, {"c", "a", "b"}},  {2, 2, true, {"a", "b", "c"}},
        {0, 1, false, {"a", "b", "c"}}, {1, 4, false, {"a", "b", "c"}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(QString("%1->%2").arg(m.from).arg(m.to).toStdString());
        // Each move works on a fresh copy, so the expected orders do not build on one another.
        Table moved = t;
        EXPECT_EQ(moved.moveRow(m.from, m.to), m.ok);
        EXPECT_EQ(names(moved), m.order);
    }

    t.deleteRow(2);
    EXPECT_EQ(names(t, Buffer::Delete), QStringList({"b"}));
    EXPECT_TRUE(t.discardRows(1, 1, Buffer::Delete));
    EXPECT_EQ(t.deletedCount(), 0);

    // This leaves "c" filtered out and puts "a" in the delete buffer, so the reset has rows to
    // remove there. The filter itself survives the reset.
    t.setFilter(nameIs("a"));
    t.applyFilter();
    t.deleteRow(1);
    t.reset();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.filteredCount(), 0);
    EXPECT_EQ(t.deletedCount(), 0);
    EXPECT_TRUE(t.hasFilter());
}

TEST(Table, FilterMovesRowsBetweenBuffers)
{
    Table t = namesTable({"a1", "b1", "a2", "b2", "a3"});
    auto startsWith = [](const char *prefix) {
        // The prefix is turned into a string that the predicate owns, since the filter is applied
        // after this function has returned.
        const QString p = QString::fromLatin1(prefix);
        return RowPredicate([p](const Record &r) { return r.text(u"name").startsWith(p); });
    };

    EXPECT_FALSE(t.hasFilter());
    t.setFilter(startsWith("a"));
    EXPECT_TRUE(t.hasFilter());
    EXPECT_EQ(names(t), QStringList({"a1", "b1", "a2", "b2", "a3"})); // nothing moves before applying
    t.applyFilter();
    EXPECT_EQ(names(t), QStringList({"a1", "a2", "a3"}));
    EXPECT_EQ(names(t, Buffer::Filter), QStringList({"b1", "b2"}));

    t.setFilter(startsWith("b"));
    // A new filter looks at the rows filtered out earlier too: the "b" rows come back and the "a"
    // rows leave, each group in its own order.
    t.applyFilter();
    EXPECT_EQ(names(t), QStringList({"b1", "b2"}));
    EXPECT_EQ(names(t, Buffer::Filter), QStringList({"a1", "a2", "a3"}));

    // Rows keep their values and statuses in the filter buffer.
    EXPECT_TRUE(t.setValue(2, u"n", Value(qint64(7)), Buffer::Filter));
    EXPECT_EQ(t.rowStatus(2, Buffer::Filter), RowStatus::Modified);

    // An empty predicate removes the filter. The rows that come back are put behind those in the
    // primary buffer, so the first order is not restored.
    t.setFilter({});
    t.applyFilter();
    EXPECT_FALSE(t.hasFilter());
    EXPECT_EQ(names(t), QStringList({"b1", "b2", "a1", "a2", "a3"}));
    EXPECT_EQ(t.filteredCount(), 0);
    // "a2" was row 2 of the filter buffer and is now row 4, behind b1, b2 and a1, with its value
    // kept.
    EXPECT_EQ(t.integer(4, u"n"), 7);
}

TEST(Table, SortsByKeys)
{
    Table t = sampleTable();
    struct Row
    {
        const char *name;
        Value n;
        Value amt;
        Value dt;
    };
    // The rows contain ties on purpose: "a" twice, n of 2 twice, amt of 2.5 twice and one date
    // twice. They also have a null in each column but the name.
    const Row rows[] = {
        {"b", Value(qint64(10)), Value(dec("2.5")), Value(at(2020, 1, 2))},
        {"a", Value(qint64(9)), Value(dec("10")), Value()},
        {"c", Value(), Value(dec("-1")), Value(at(2019, 12, 31))},
        {"a", Value(qint64(2)), Value(), Value(at(2020, 1, 1))},
        {"张", Value(qint64(2)), Value(dec("2.5")), Value(at(2020, 1, 1))},
    };
    for (const Row &r : rows) {
        const int row = t.appendRow();
        t.setValue(row, u"name", Value(QString::fromUtf8(r.name)));
        t.setValue(row, u"n", r.n);
        t.setValue(row, u"amt", r.amt);
        t.setValue(row, u"dt", r.dt);
    }
    // Each case sorts a copy of this one, because the order of ties depends on the order before
    // the sort.
    const Table unsorted = t;

    struct Case
    {
        QList<SortKey> keys;
        QStringList order; // name + n
    };
    // Nulls come first when ascending and last when descending. Ties keep their earlier order in
    // both directions: "a2" stays before "张2" for n. Numbers compare as numbers, so 2.5 comes
    // before 10. A second key decides only where the first ties, and a key with an unknown column
    // changes nothing.
    const Case cases[] = {
        {{{"N", true}}, {"c", "a2", "张2", "a9", "b10"}},
        {{{"n", false}}, {"b10", "a9", "a2", "张2", "c"}},
        {{{"amt", true}}, {"a2", "c", "b10", "张2", "a9"}},
        {{{"dt", true}, {"name", false}}, {"a9", "c", "张2", "a2", "b10"}},
        {{{"name", true}, {"n", true}}, {"a2", "a9", "b10", "c", "张2"}},
        {{{"missing", true}}, {"b10", "a9", "c", "a2", "张2"}},
    };
    for (const Case &c : cases) {
        Table sorted = unsorted;
        sorted.sort(c.keys);
        QStringList order;
        for (int r = 1; r <= sorted.rowCount(); ++r)
            order << sorted.text(r, u"name") + sorted.text(r, u"n");
        EXPECT_EQ(order, c.order) << c.keys.first().column.toStdString();
    }

    t.sort([](const Record &a, const Record &b) { return a.integer(u"n") % 3 < b.integer(u"n") % 3; });
    EXPECT_EQ(t.text(1, u"name"), "a"); // 9 and null (read as 0) tie; ties stay in order
    EXPECT_EQ(t.integer(1, u"n"), 9);
    EXPECT_EQ(t.text(2, u"name"), "c");
}

TEST(Table, AppendsWholeRowsAsSetCellByCell)
{
    Table t = sampleTable();
    struct Case
    {
        int column;
        Value value;
        std::optional<Value> stored;
    };
    // A missing result means that the value is refused, while a null value is one that can be
    // stored: blank text gives null for n, "abc" gives no result. Columns 4 and -1 are outside the
    // four columns.
    const Case cases[] = {
        {0, Value("x"), Value("x")},           {0, Value(qint64(5)), Value("5")},
        {1, Value("12"), Value(qint64(12))},   {1, Value("  "), Value()},
        {1, Value(dec("2.5")), std::nullopt},  {1, Value("abc"), std::nullopt},
        {2, Value("2.50"), Value(dec("2.5"))}, {3, Value("2024-05-01"), Value(at(2024, 5, 1))},
        {4, Value("x"), std::nullopt},         {-1, Value("x"), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.storedValue(c.column, Value(c.value)), c.stored) << c.column;

    QList<Value> values(4);
    values[0] = Value("a");
    values[1] = Value(qint64(3));
    QBitArray modified(4);
    modified.setBit(0);
    // The flags and the status are taken as passed and not worked out from the values: column 1
    // has a value but no flag. The result is the number of the new row.
    EXPECT_EQ(t.appendRow(QList<Value>(values), modified, RowStatus::NewModified), 1);
    EXPECT_EQ(t.text(1, u"name"), "a");
    EXPECT_EQ(t.integer(1, u"n"), 3);
    EXPECT_TRUE(t.isColumnModified(1, 0));
    EXPECT_FALSE(t.isColumnModified(1, 1));
    EXPECT_EQ(t.rowStatus(1), RowStatus::NewModified);
    EXPECT_EQ(t.modifiedCount(), 1);

    // The list and the flags must each have one entry per column. With 3 in place of 4 the result
    // is 0, which is no row number, and nothing is appended.
    EXPECT_EQ(t.appendRow(QList<Value>(3), QBitArray(4), RowStatus::New), 0);
    EXPECT_EQ(t.appendRow(QList<Value>(4), QBitArray(3), RowStatus::New), 0);
    EXPECT_EQ(t.rowCount(), 1);
}

TEST(Table, HandsOutARowsValuesWithoutCopyingThem)
{
    Table t = namesTable({"a", "b"});
    t.setValue(2, u"n", 7);
    QList<Value> values = t.rowValues(2);
    ASSERT_EQ(values.size(), t.columnCount());
    EXPECT_EQ(values.at(0), Value("b"));
    EXPECT_EQ(values.at(1), Value(qint64(7)));
    // Changing the list leaves the row as it is.
    values[0] = Value("x");
    EXPECT_EQ(t.text(2, u"name"), "b");
    // A row outside the table gives an empty list, so the size has to be checked before a value is
    // read from it.
    EXPECT_TRUE(t.rowValues(3).isEmpty());
    EXPECT_TRUE(t.rowValues(0).isEmpty());
    t.deleteRow(1);
    EXPECT_EQ(t.rowValues(1, Buffer::Delete).at(0), Value("a"));
}

TEST(Table, ReordersByAGivenPermutation)
{
    Table t = namesTable({"a", "b", "c"});
    const Table before = t;
    // Each entry names the old row that goes to that place: 3, 1, 2 puts "c" first, then "a" and
    // "b".
    EXPECT_TRUE(t.reorder({3, 1, 2}));
    EXPECT_EQ(names(t), QStringList({"c", "a", "b"}));
    EXPECT_EQ(names(before), QStringList({"a", "b", "c"}));

    // The bad lists are too short, name a row twice, start at 0 or go past the last row. Each is
    // refused and leaves the order alone.
    for (const QList<int> &bad :
         {QList<int> {1, 2}, QList<int> {1, 1, 2}, QList<int> {0, 1, 2}, QList<int> {1, 2, 4}}) {
        EXPECT_FALSE(t.reorder(bad));
        EXPECT_EQ(names(t), QStringList({"c", "a", "b"}));
    }
}

TEST(Table, FindsForwardAndBackward)
{
    const Table t = namesTable({"x", "y", "x", "y", "x"});
    struct Case
    {
        const char *name;
        int start;
        int end;
        int found;
    };
    // An end of -1 or 0 means the last row, and an end past the last row is cut back to it. With
    // an end before the start the search runs backward: "y" from 5 to 1 finds row 4, and a start
    // of 9 begins at the last row. A start of 0 begins at row 1, and a start of 6 with an open end
    // finds nothing.
    const Case cases[] = {
        {"x", 1, -1, 1}, {"y", 1, -1, 2}, {"x", 2, -1, 3}, {"x", 4, 5, 5}, {"x", 4, 4, 0},
        {"y", 5, 1, 4},  {"x", 5, 1, 5},  {"y", 3, 1, 2},  {"y", 1, 0, 2}, {"y", 9, 1, 4},
        {"z", 1, -1, 0}, {"x", 0, -1, 1}, {"y", 6, -1, 0}, {"x", 2, 9, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2..%3").arg(c.name).arg(c.start).arg(c.end).toStdString());
        EXPECT_EQ(t.find(nameIs(c.name), c.start, c.end), c.found);
    }
    EXPECT_EQ(t.find(nameIs("it's")), 0);
    // An empty predicate matches no row.
    EXPECT_EQ(t.find({}), 0);
}

TEST(Table, CopyRowsMakesNewRows)
{
    Table source = namesTable({"a", "b", "c"});
    source.setValue(2, u"amt", Value("3.5"));
    Table target = sampleTable();
    target.appendRow();
    target.resetUpdate();

    // The rows go in before row 1 of the target, which pushes its own row to the end; the result
    // is the number of rows copied.
    EXPECT_EQ(source.copyRows(2, 3, Buffer::Primary, target, 1), 2);
    EXPECT_EQ(names(target), QStringList({"b", "c", ""}));
    // Neither the status nor the column flags come along: row 2 of the source is Modified, yet its
    // copy is New and is not counted as modified.
    EXPECT_EQ(target.rowStatus(1), RowStatus::New);
    EXPECT_FALSE(target.isColumnModified(1, 2));
    EXPECT_EQ(target.decimal(1, u"amt"), dec("3.5"));
    EXPECT_EQ(target.modifiedCount(), 0);
    EXPECT_EQ(source.rowStatus(2), RowStatus::Modified); // the source keeps its statuses

    // The last row is cut back from 99 to 3, and 0 as the place means the end, so the target grows
    // from three rows to six.
    EXPECT_EQ(source.copyRows(1, 99, Buffer::Primary, target, 0), 3);
    EXPECT_EQ(target.rowCount(), 6);
    // A range that ends before it starts copies nothing and gives 0. A first row of 0 is an error
    // and gives -1, as does a target with fewer columns.
    EXPECT_EQ(source.copyRows(1, 0, Buffer::Primary, target, 0), 0);
    EXPECT_EQ(source.copyRows(0, 1, Buffer::Primary, target, 0), -1);

    Table narrow(QStringLiteral("d_narrow"), {{QStringLiteral("name"), QStringLiteral("char(20)")}});
    EXPECT_EQ(source.copyRows(1, 1, Buffer::Primary, narrow, 0), -1);
    EXPECT_EQ(narrow.rowCount(), 0);

    // Into itself, from the deleted buffer as well.
    source.copyRows(1, 3, Buffer::Primary, source, 0);
    EXPECT_EQ(names(source), QStringList({"a", "b", "c", "a", "b", "c"}));
    source.deleteRow(1);
    // A copy out of the delete buffer brings the deleted "a" back as row 1, in front of "b".
    EXPECT_EQ(source.copyRows(1, 1, Buffer::Delete, source, 1), 1);
    EXPECT_EQ(source.text(1, u"name"), "a");

    // Columns match by position; values that the target's type refuses arrive as null.
    Table other(QStringLiteral("d_other"),
                {{QStringLiteral("label"), QStringLiteral("char(5)")},
                 {QStringLiteral("count"), QStringLiteral("char(5)")},
                 {QStringLiteral("total"), QStringLiteral("long")},
                 {QStringLiteral("when"), QStringLiteral("datetime")}});
    // Row 2 of the source is "b" with an amt of 3.5. The target's third column takes whole numbers
    // only, so that cell stays null while the rest of the row is still copied.
    EXPECT_EQ(source.copyRows(2, 2, Buffer::Primary, other, 0), 1);
    EXPECT_EQ(other.text(1, u"label"), "b");
    EXPECT_TRUE(other.value(1, u"total").isNull()); // 3.5 is no whole number
    EXPECT_EQ(other.rowStatus(1), RowStatus::New);
}

TEST(Table, StampMovesWithEveryWriteAndOnlyThen)
{
    struct Case
    {
        const char *what;
        std::function<void(Table &)> change;
        bool writes;
    };
    // What counts is a change of the table, not the call. Writing "a" over "a" in a clean row
    // still moves the stamp, because it marks the row and the column as modified. Moving a row
    // onto itself, a sort that finds the rows in order, or a status already in place changes
    // nothing and keeps the stamp.
    const Case cases[] = {
        {"new value", [](Table &t) { t.setValue(1, u"name", QStringLiteral("x")); }, true},
        {"first write of the value there", [](Table &t) { t.setValue(1, u"name", QStringLiteral("a")); },
         true},
        {"row inserted", [](Table &t) { t.insertRow(1); }, true},
        {"row deleted", [](Table &t) { t.deleteRow(2); }, true},
        {"row discarded", [](Table &t) { t.discardRows(1, 1); }, true},
        {"row moved", [](Table &t) { t.moveRow(1, 3); }, true},
        {"row kept in place", [](Table &t) { t.moveRow(2, 2); }, false},
        {"reordered",
         [](Table &t) {
             t.reorder({3, 2, 1});
         },
         true},
        {"order kept",
         [](Table &t) {
             t.reorder({1, 2, 3});
         },
         false},
        {"sorted anew",
         [](Table &t) {
             t.sort({{QStringLiteral("name"), false}});
         },
         true},
        {"sorted as it was",
         [](Table &t) {
             t.sort({{QStringLiteral("name"), true}});
         },
         false},
        {"filtered",
         [](Table &t) {
             t.setFilter(nameIs(QStringLiteral("b")));
             t.applyFilter();
         },
         true},
        {"status set", [](Table &t) { t.setRowStatus(1, RowStatus::Modified); }, true},
        {"status as it was", [](Table &t) { t.setRowStatus(1, RowStatus::NotModified); }, false},
        {"values cleared", [](Table &t) { t.clearValues(1, {0}); }, true},
        {"nothing to clear", [](Table &t) { t.clearValues(1, {1}); }, false},
        {"reset", [](Table &t) { t.reset(); }, true},
    };
    for (const Case &c : cases) {
        // Each case starts from three clean rows in ascending order, which is what makes the sort
        // and reorder cases without a change possible.
        Table table = namesTable({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        const quint64 before = table.stamp();
        c.change(table);
        EXPECT_EQ(table.stamp() != before, c.writes) << c.what;
    }

    // A written cell written again with what it holds stays as it was; a copy keeps the stamp until
    // either side is written, and a write gives a stamp no other table has.
    Table table = namesTable({QStringLiteral("a")});
    table.setValue(1, u"name", QStringLiteral("z"));
    const quint64 written = table.stamp();
    // Value, status and column flag are already in place from the first write, so the stamp stays.
    table.setValue(1, u"name", QStringLiteral("z"));
    EXPECT_EQ(table.stamp(), written);
    Table copy = table;
    EXPECT_EQ(copy.stamp(), written);
    copy.setValue(1, u"name", QStringLiteral("y"));
    // Both tables started from the same stamp and now hold the same rows, but their stamps differ:
    // a stamp is not worked out from the contents. Equal stamps therefore point to a copy without
    // writes, while different ones do not prove different contents.
    table.setValue(1, u"name", QStringLiteral("y"));
    EXPECT_NE(copy.stamp(), written);
    EXPECT_NE(table.stamp(), copy.stamp());
    EXPECT_NE(table.emptyCopy().stamp(), Table().stamp());
    // Two empty copies of one table differ as well, so each gets a stamp of its own.
    EXPECT_NE(table.emptyCopy().stamp(), table.emptyCopy().stamp());
    Table target = sampleTable();
    const quint64 empty = target.stamp();
    // Rows copied in count as a write to the target.
    EXPECT_EQ(table.copyRows(1, 1, Buffer::Primary, target, 0), 1);
    EXPECT_NE(target.stamp(), empty);
}
