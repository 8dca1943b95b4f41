/*
 * Checks how rows are copied between two tables whose columns differ in name case, type and
 * presence. gf_dstods and gf_dwtodw append source rows to the target, while gf_dstods_samerow
 * overwrites target rows found by a key column. The two layouts below are built to disagree in
 * chosen columns, and the tests compare values, nulls and row states after the copy.
 */
#include "common/rowcopy.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTime>

using namespace orv;

namespace {

// The result is dereferenced unchecked, so pass only text that is a valid number.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

const QDateTime kWhen(QDate(2020, 5, 6), QTime(7, 8, 9));

// The layout read from a file: names and types do not line up with the store's.
Table fileTable()
{
    // Compared with storeTable(), configid and value differ in letter case, and price and cnt
    // differ in type but are still copied. The types of day and flags stop them from going across,
    // and fileonly has no partner.
    return Table(QStringLiteral("d_file"),
                 {{QStringLiteral("CONFIGID"), QStringLiteral("char(20)")},
                  {QStringLiteral("value"), QStringLiteral("char(100)")},
                  {QStringLiteral("price"), QStringLiteral("decimal(2)")},
                  {QStringLiteral("cnt"), QStringLiteral("long")},
                  {QStringLiteral("stamp"), QStringLiteral("datetime")},
                  {QStringLiteral("day"), QStringLiteral("date")},
                  {QStringLiteral("flags"), QStringLiteral("ulong")},
                  {QStringLiteral("fileonly"), QStringLiteral("char(10)")}});
}

Table storeTable()
{
    return Table(QStringLiteral("d_store"),
                 {{QStringLiteral("configid"), QStringLiteral("char(20)")},
                  {QStringLiteral("VALUE"), QStringLiteral("char(100)")},
                  {QStringLiteral("price"), QStringLiteral("number")},
                  {QStringLiteral("cnt"), QStringLiteral("decimal")},
                  {QStringLiteral("stamp"), QStringLiteral("datetime")},
                  {QStringLiteral("day"), QStringLiteral("datetime")},
                  {QStringLiteral("flags"), QStringLiteral("long")},
                  {QStringLiteral("storeonly"), QStringLiteral("char(10)")}});
}

// Fills just the two text columns and leaves the others null. The lower-case names work for both
// layouts because column lookup ignores case.
void addRow(Table &t, const QString &id, const QString &value)
{
    const int row = t.appendRow();
    t.setValue(row, u"configid", id);
    t.setValue(row, u"value", value);
}

QStringList column(const Table &t, QStringView name)
{
    QStringList list;
    // Rows count from 1. A null is listed as "<null>" so that it cannot be mistaken for an empty
    // text.
    for (int r = 1; r <= t.rowCount(); ++r)
        list << (t.value(r, name).isNull() ? QStringLiteral("<null>") : t.text(r, name));
    return list;
}

} // namespace

TEST(RowCopy, AppendsEverySourceRowByColumnNameAndTypeClass)
{
    Table source = fileTable();
    addRow(source, "A", "a");
    source.setValue(1, u"price", Value("12.25"));
    source.setValue(1, u"cnt", Value(qint64(3)));
    source.setValue(1, u"stamp", Value(kWhen));
    source.setValue(1, u"day", Value(kWhen));
    source.setValue(1, u"flags", Value(qint64(9)));
    source.setValue(1, u"fileonly", Value("x"));
    addRow(source, "B", "b"); // numbers and dates stay null
    addRow(source, "C", "c");
    // Clears the marks left by filling the table, so that a later modified count reflects the copy
    // alone.
    source.resetUpdate();
    // The copy shares its rows with source, which lets the end of the test prove that the rows
    // were not even detached.
    const Table sourceBefore = source;

    Table target = storeTable();
    addRow(target, "T1", "t1");
    addRow(target, "T2", "t2");
    target.setValue(1, u"storeonly", Value("keep"));
    target.resetUpdate();

    EXPECT_EQ(gf_dstods(source, target), 0);
    // Two rows were there and three are added, so source row 1 is target row 3 and source row 2 is
    // target row 4.
    ASSERT_EQ(target.rowCount(), 5);
    EXPECT_EQ(column(target, u"configid"), QStringList({"T1", "T2", "A", "B", "C"}));
    EXPECT_EQ(column(target, u"value"), QStringList({"t1", "t2", "a", "b", "c"}));
    EXPECT_EQ(target.decimal(3, u"price"), dec("12.25"));
    EXPECT_EQ(target.decimal(3, u"cnt"), Decimal(3));
    EXPECT_EQ(target.dateTime(3, u"stamp"), kWhen);
    EXPECT_TRUE(target.value(3, u"day").isNull()); // "date" is not a copied type
    EXPECT_TRUE(target.value(3, u"flags").isNull()); // nor is "ulong"
    EXPECT_TRUE(target.value(3, u"storeonly").isNull());
    EXPECT_TRUE(target.value(4, u"price").isNull()); // nulls go across as nulls
    EXPECT_TRUE(target.value(4, u"stamp").isNull());

    // Rows already there and the source stay as they were.
    EXPECT_EQ(target.text(1, u"storeonly"), "keep");
    EXPECT_EQ(target.rowStatus(1), RowStatus::NotModified);
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.modifiedCount(), 0);
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(source.isRowSharedWith(sourceBefore, r));

    Table again = storeTable();
    addRow(again, "T1", "t1");
    addRow(again, "T2", "t2");
    again.setValue(1, u"storeonly", Value("keep"));
    again.resetUpdate();
    // The second function must give the same result from the same start, so the tables are
    // compared cell by cell.
    EXPECT_EQ(gf_dwtodw(source, again), 0);
    // Column numbers start at 0, row numbers at 1.
    for (int c = 0; c < target.columnCount(); ++c) {
        for (int r = 1; r <= target.rowCount(); ++r)
            EXPECT_EQ(again.value(r, c), target.value(r, c)) << r << "," << c;
    }
}

TEST(RowCopy, EmptySourceOrNoCommonColumns)
{
    const Table empty = fileTable();
    Table target = storeTable();
    gf_dstods(empty, target);
    EXPECT_EQ(target.rowCount(), 0);
    addRow(target, "T", "t");
    // Without source rows there is no key to look for, so the target row keeps its value.
    gf_dstods_samerow(empty, target, "configid");
    EXPECT_EQ(column(target, u"value"), QStringList({"t"}));

    // A row is appended even when not one column goes across.
    Table unrelated(QStringLiteral("d_x"), {{QStringLiteral("other"), QStringLiteral("char(5)")}});
    unrelated.setValue(unrelated.appendRow(), u"other", Value("o"));
    gf_dstods(unrelated, target);
    EXPECT_EQ(column(target, u"configid"), QStringList({"T", "<null>"}));

    // An empty table pointer on either side is accepted and still returns 0.
    EXPECT_EQ(gf_dstods(SharedTable(), std::make_shared<Table>(target)), 0);
    EXPECT_EQ(gf_dstods_samerow(std::make_shared<Table>(unrelated), SharedTable(), "other"), 0);
}

TEST(RowCopy, SameRowOverwritesTheFirstRowWithTheKey)
{
    // The rows cover a key with a quote mark, a repeated key, a key differing only in case and an
    // empty key.
    Table target = storeTable();
    addRow(target, "AJTBQ", "old transport");
    addRow(target, "it's", "old quoted");
    addRow(target, "UNTOUCHED", "stays");
    addRow(target, "DUP", "first dup");
    addRow(target, "DUP", "second dup");
    addRow(target, "ajtbq", "other case");
    addRow(target, "", "empty key");
    target.setValue(1, u"storeonly", Value("keep"));
    target.setValue(1, u"price", Value("1"));
    target.resetUpdate();

    Table source = fileTable();
    addRow(source, "AJTBQ", "new transport"); // price stays null: overwrites the store's 1 with null
    addRow(source, "it's", "new quoted");
    addRow(source, "ABSENT", "dropped");
    addRow(source, "DUP", "dup 1");
    addRow(source, "DUP", "dup 2");
    // This row has no key at all. It must not match the target's empty key, whose value stays
    // "empty key".
    source.setValue(source.appendRow(), u"value", Value("null key"));

    // Rows whose key is absent from the target are dropped rather than appended, so the list of
    // keys stays as it was.
    EXPECT_EQ(gf_dstods_samerow(source, target, "CONFIGID"), 0);
    EXPECT_EQ(column(target, u"configid"),
              QStringList({"AJTBQ", "it's", "UNTOUCHED", "DUP", "DUP", "ajtbq", ""}));
    // Both DUP rows of the source land on the first DUP of the target, one after the other. The
    // last one wins with "dup 2", and the second DUP row is not touched.
    EXPECT_EQ(column(target, u"value"),
              QStringList({"new transport", "new quoted", "stays", "dup 2", "second dup", "other case",
                           "empty key"}));
    EXPECT_EQ(target.text(1, u"storeonly"), "keep");
    EXPECT_TRUE(target.value(1, u"price").isNull());
    EXPECT_EQ(target.rowStatus(1), RowStatus::Modified);
    EXPECT_EQ(target.rowStatus(3), RowStatus::NotModified);
    // The changed rows are 1, 2 and 4; row 4 counts once although it was written twice.
    EXPECT_EQ(target.modifiedCount(), 3);

    // An unknown key column finds nothing.
    const Table before = target;
    gf_dstods_samerow(source, target, "nosuch");
    EXPECT_EQ(column(target, u"value"), column(before, u"value"));
}
