// The account a table keeps of its writes, row by row: every way of writing a table reports the rows it
// inserted, wrote (with the columns) and removed, so that a reader can follow a change without looking
// at the rows it did not write.

#include "runtime/table.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>

using namespace orv;

namespace {

Table sampleTable()
{
    return Table(QStringLiteral("d_sample"),
                 {{QStringLiteral("name"), QStringLiteral("char(20)")},
                  {QStringLiteral("n"), QStringLiteral("long")},
                  {QStringLiteral("amt"), QStringLiteral("decimal(2)")}});
}

// Rows a, b, c (n = 1, 2, 3), saved (NotModified), with an account running from here on.
Table recordingTable()
{
    Table t = sampleTable();
    const QStringList names {"a", "b", "c"};
    for (int i = 0; i < names.size(); ++i) {
        const int row = t.appendRow();
        t.setValue(row, u"name", names.at(i));
        t.setValue(row, u"n", i + 1);
    }
    t.resetUpdate();
    t.setRecordingWrites(true);
    return t;
}

// The account in words, rows named by the name they held when the account started ("+" for each row
// inserted since): "+1 b{0,2} -c order flags whole".
std::string summary(const TableWrites &writes, const QHash<RowId, QString> &names)
{
    QStringList parts;
    if (!writes.inserted().isEmpty())
        parts << QStringLiteral("+%1").arg(writes.inserted().size());
    QStringList modified;
    for (auto it = writes.modified().cbegin(); it != writes.modified().cend(); ++it) {
        QStringList columns;
        for (int column = 0; column < 3; ++column)
            if (it.value().contains(column))
                columns << QString::number(column);
        modified << names.value(it.key(), QStringLiteral("?")) + '{' + columns.join(',') + '}';
    }
    std::sort(modified.begin(), modified.end());
    parts << modified;
    QStringList removed;
    for (auto it = writes.removed().cbegin(); it != writes.removed().cend(); ++it)
        removed << '-' + names.value(it.key(), QStringLiteral("?"));
    std::sort(removed.begin(), removed.end());
    parts << removed;
    if (writes.isRearranged())
        parts << QStringLiteral("order");
    if (writes.flagsChanged())
        parts << QStringLiteral("flags");
    if (writes.isReplaced())
        parts << QStringLiteral("whole");
    return parts.join(' ').toStdString();
}

QHash<RowId, QString> namesById(const Table &t)
{
    QHash<RowId, QString> names;
    for (int row = 1; row <= t.rowCount(); ++row)
        names.insert(t.rowId(row), t.text(row, u"name"));
    return names;
}

} // namespace

TEST(TableWrites, EveryWayOfWritingReportsTheRowsItWrote)
{
    const struct
    {
        const char *name;
        std::function<void(Table &)> write;
        const char *expected;
    } cases[] = {
        {"a value", [](Table &t) { t.setValue(2, u"amt", Value(QStringLiteral("1.5"))); }, "b{2}"},
        {"two columns of one row, one of them twice",
         [](Table &t) {
             t.setValue(1, u"n", 7);
             t.setValue(1, u"amt", 2);
             t.setValue(1, u"n", 8);
         },
         "a{1,2}"},
        {"the value a cell holds, through setValueIfChanged",
         [](Table &t) { t.setValueIfChanged(1, u"n", 1); }, ""},
        {"a refused value", [](Table &t) { t.setValue(1, u"n", Value(QStringLiteral("x"))); }, ""},
        // A saved row takes the value it holds as an edit (its flags), yet no value differs.
        {"the value a cell holds, written again", [](Table &t) { t.setValue(1, u"n", 1); }, "flags"},
        {"a row inserted and then written", [](Table &t) { t.setValue(t.insertRow(1), u"name", "z"); }, "+1"},
        {"a whole row appended",
         [](Table &t) {
             t.appendRow({"z", 9, Value()}, QBitArray(3), RowStatus::New);
         },
         "+1"},
        {"a row inserted and deleted again", [](Table &t) { t.deleteRow(t.insertRow(0)); }, ""},
        {"a row written and then deleted",
         [](Table &t) {
             t.setValue(3, u"n", 30);
             t.deleteRow(3);
         },
         "-c"},
        {"rows discarded without being kept as deleted", [](Table &t) { t.discardRows(1, 2); }, "-a -b"},
        {"deleted rows discarded",
         [](Table &t) {
             t.deleteRow(1);
             (void)t.takeWrites();
             t.discardRows(1, 1, Buffer::Delete);
         },
         ""},
        {"a row moved", [](Table &t) { t.moveRow(3, 1); }, "order"},
        {"a row moved to where it is", [](Table &t) { t.moveRow(2, 2); }, ""},
        {"sorted into another order",
         [](Table &t) {
             t.sort({{QStringLiteral("n"), false}});
         },
         "order"},
        {"sorted into the order it has",
         [](Table &t) {
             t.sort({{QStringLiteral("n"), true}});
         },
         ""},
        {"put in another order",
         [](Table &t) {
             t.reorder({2, 1, 3});
         },
         "order"},
        {"a filter that takes a row out, then none that brings it back",
         [](Table &t) {
             t.setFilter([](const Record &r) { return r.text(u"name") != "b"; });
             t.applyFilter();
         },
         "b{} order"},
        {"a value cleared",
         [](Table &t) {
             t.clearValues(2, {1, 2});
         },
         "b{1}"},
        {"a status set", [](Table &t) { t.setRowStatus(1, RowStatus::Modified); }, "flags"},
        {"rows copied into the table itself",
         [](Table &t) { EXPECT_EQ(t.copyRows(1, 2, Buffer::Primary, t, 0), 2); }, "+2"},
        {"emptied", [](Table &t) { t.reset(); }, "whole"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Table t = recordingTable();
        const QHash<RowId, QString> names = namesById(t);
        c.write(t);
        EXPECT_EQ(summary(t.takeWrites(), names), c.expected);
        EXPECT_EQ(summary(t.takeWrites(), names), "") << "taking the account starts a new one";
    }
}

// The save marks every row as saved and forgets the deleted ones: the rows stay as they were.
TEST(TableWrites, TheResetAfterASaveWritesNoRow)
{
    Table t = recordingTable();
    t.setValue(1, u"n", 10);
    t.deleteRow(2);
    const QHash<RowId, QString> names = namesById(t);
    (void)t.takeWrites();
    t.resetUpdate();
    const TableWrites writes = t.takeWrites();
    EXPECT_EQ(summary(writes, names), "flags");
    EXPECT_FALSE(writes.reaches(ColumnSet::every()));
}

// An undo hands back the rows of an earlier copy: what differs from the rows shown is reported, rows
// that come back under their old ids as written, in the columns that differ.
TEST(TableWrites, AnEarlierCopyAssignedBackReportsWhatItChanged)
{
    Table t = recordingTable();
    const QHash<RowId, QString> names = namesById(t);
    const Table step = t; // a, b, c
    t.setValue(1, u"n", 10); // a written
    t.deleteRow(2); // b deleted
    t.appendRow(); // a new row
    t.moveRow(1, 2); // c, a, new
    (void)t.takeWrites();

    t = step;
    // b was not there when this account started: it comes in; the new row goes.
    EXPECT_EQ(summary(t.takeWrites(), names), "+1 a{1} -? order");
    EXPECT_EQ(t.rowNumbers({names.key("b")}).value(names.key("b")), 2) << "b is back under its id";

    // Deleted and brought back within one account: written in the columns that differ from what the row
    // held when it left; a row brought back as it left is no change.
    t.setValue(3, u"amt", 4);
    t.deleteRow(3);
    t.deleteRow(1);
    t = step;
    EXPECT_EQ(summary(t.takeWrites(), names), "c{2}");

    // Moving a table in is assigning it.
    Table moved = step;
    moved.setValue(1, u"name", "A");
    t = std::move(moved);
    EXPECT_EQ(summary(t.takeWrites(), names), "a{0}");
}

TEST(TableWrites, RowsKeepTheirIdsThroughWritesMovesAndCopies)
{
    Table t = recordingTable();
    const RowId a = t.rowId(1), b = t.rowId(2), c = t.rowId(3);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(a != b && b != c && a != c);
    const Table copy = t;
    t.setValue(1, u"n", 5);
    t.moveRow(1, 3);
    EXPECT_EQ(t.rowId(3), a);
    EXPECT_EQ(copy.rowId(1), a) << "the copy keeps the row the write split off";
    EXPECT_EQ(t.rowNumbers({a, c, 999999}), (QHash<RowId, int> {{a, 3}, {c, 2}}));
    EXPECT_EQ(t.rowId(4), 0u);

    // A copied row is a row of its own, in whichever table.
    Table other = sampleTable();
    t.copyRows(1, 1, Buffer::Primary, other, 0);
    EXPECT_NE(other.rowId(1), t.rowId(1));
    t.deleteRow(1);
    EXPECT_EQ(t.rowId(1, Buffer::Delete), b);
}

TEST(TableWrites, OnlyTheTableThatRecordsKeepsAnAccount)
{
    Table t = recordingTable();
    Table copy = t;
    copy.setValue(1, u"n", 3);
    EXPECT_FALSE(copy.isRecordingWrites());
    EXPECT_TRUE(copy.takeWrites().isEmpty());
    EXPECT_TRUE(t.takeWrites().isEmpty()) << "the copy's write is not the table's";

    // A copy made into a recording table is inserted there.
    Table target = sampleTable();
    target.setRecordingWrites(true);
    EXPECT_EQ(t.copyRows(1, 3, Buffer::Primary, target, 0), 3);
    EXPECT_EQ(target.takeWrites().inserted().size(), 3);
    EXPECT_TRUE(t.takeWrites().isEmpty());

    t.setRecordingWrites(false);
    t.setValue(1, u"n", 4);
    EXPECT_EQ(t.writes(), nullptr);
}

// Accounts taken one after the other add up to the account of both.
TEST(TableWrites, AccountsAddUp)
{
    using Write = std::function<void(Table &, const Table &start)>;
    const struct
    {
        const char *name;
        Write first;
        Write second;
    } cases[] = {
        {"inserted, then written", [](Table &t, const Table &) { t.appendRow(); },
         [](Table &t, const Table &) { t.setValue(4, u"n", 1); }},
        {"inserted, then deleted", [](Table &t, const Table &) { t.appendRow(); },
         [](Table &t, const Table &) { t.deleteRow(4); }},
        {"written, then deleted", [](Table &t, const Table &) { t.setValue(1, u"n", 9); },
         [](Table &t, const Table &) { t.deleteRow(1); }},
        {"written in two columns", [](Table &t, const Table &) { t.setValue(1, u"n", 9); },
         [](Table &t, const Table &) { t.setValue(1, u"amt", 9); }},
        {"emptied, then filled", [](Table &t, const Table &) { t.reset(); },
         [](Table &t, const Table &) { t.appendRow(); }},
        {"moved, then written", [](Table &t, const Table &) { t.moveRow(1, 2); },
         [](Table &t, const Table &) { t.setValue(1, u"n", 2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Table once = recordingTable();
        const Table onceStart = once;
        const QHash<RowId, QString> onceNames = namesById(once);
        c.first(once, onceStart);
        c.second(once, onceStart);
        Table twice = recordingTable();
        const Table twiceStart = twice;
        const QHash<RowId, QString> twiceNames = namesById(twice);
        c.first(twice, twiceStart);
        TableWrites sum = twice.takeWrites();
        c.second(twice, twiceStart);
        sum.append(twice.takeWrites());
        // The rows of the two tables have ids of their own: compare by row name.
        EXPECT_EQ(summary(sum, twiceNames), summary(once.takeWrites(), onceNames));
    }

    // A row that comes back in a later account: what it held then is not known, so every column counts.
    Table t = recordingTable();
    const Table start = t;
    const QHash<RowId, QString> names = namesById(t);
    t.deleteRow(2);
    TableWrites sum = t.takeWrites();
    t = start;
    sum.append(t.takeWrites());
    EXPECT_EQ(summary(sum, names), "b{0,1,2}");
}

TEST(TableWrites, ReachesTheColumnsItWrote)
{
    Table t = recordingTable();
    t.setValue(1, u"amt", 3);
    const TableWrites written = t.takeWrites();
    EXPECT_TRUE(written.reaches({2}));
    EXPECT_FALSE(written.reaches({0, 1}));
    EXPECT_EQ(written.columns(), ColumnSet({2}));
    t.deleteRow(1);
    EXPECT_TRUE(t.takeWrites().reaches({}));

    // Columns from 63 on share one mark.
    ColumnSet high {70};
    EXPECT_TRUE(high.contains(64));
    EXPECT_FALSE(high.contains(62));
    EXPECT_FALSE(high.contains(-1));
}
