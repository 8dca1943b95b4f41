#include "runtime/columnhandleset.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace orv;

namespace {

const QString kName = QStringLiteral("name");
const QString kCount = QStringLiteral("n");
const QString kAmount = QStringLiteral("amt");
const QString kWhen = QStringLiteral("dt");

// The layout the handles below are found in, one row: name "a", n 1, amt 2.5, dt set.
Table firstLayout()
{
    Table t(QStringLiteral("d_first"),
            {{kName, QStringLiteral("char(20)")},
             {kCount, QStringLiteral("long")},
             {kAmount, QStringLiteral("decimal(2)")},
             {kWhen, QStringLiteral("datetime")}});
    const int row = t.appendRow();
    t.setValue(row, kName, Value("a"));
    t.setValue(row, kCount, Value(1));
    t.setValue(row, kAmount, Value(*Decimal::fromString(u"2.5")));
    t.setValue(row, kWhen, Value(QDateTime(QDate(2024, 5, 1), QTime(8, 0))));
    return t;
}

// The same names in another order, without dt, and a column of its own where the first layout has dt:
// every index found in the first layout names another column here. One row: amt 7, name "b", n 3, extra
// "x".
Table otherLayout()
{
    Table t(QStringLiteral("d_other"),
            {{QStringLiteral("AMT"), QStringLiteral("decimal(2)")},
             {QStringLiteral("Name"), QStringLiteral("char(20)")},
             {kCount, QStringLiteral("long")},
             {QStringLiteral("extra"), QStringLiteral("char(20)")}});
    const int row = t.appendRow();
    t.setValue(row, kAmount, Value(7));
    t.setValue(row, kName, Value("b"));
    t.setValue(row, kCount, Value(3));
    t.setValue(row, u"extra", Value("x"));
    return t;
}

struct Columns
{
    ColumnHandle name, count, amount, when;
};

int finds = 0;

Columns findColumns(const ColumnFinder &f)
{
    ++finds;
    return {f(kName), f(kCount), f(kAmount), f(kWhen)};
}

} // namespace

TEST(ColumnHandle, ReadsItsOwnLayoutByIndexAndAnyOtherByName)
{
    const Table first = firstLayout();
    const Table other = otherLayout();
    const ColumnHandle name = first.columnHandle(QStringLiteral("NAME"));
    const ColumnHandle when = first.columnHandle(kWhen);
    const ColumnHandle missing = first.columnHandle(QStringLiteral("extra"));
    EXPECT_EQ(name.index(), 0);
    EXPECT_EQ(when.index(), 3);
    EXPECT_EQ(missing.index(), -1);
    EXPECT_EQ(name.name(), "NAME");

    EXPECT_EQ(first.record(1).ref(name).toString(), "a");
    EXPECT_EQ(first.value(1, when).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    EXPECT_TRUE(first.record(1).ref(missing).isNull());
    // Index 0 of the other layout is its amount, index 3 its own column: the handles still read the
    // name, and null for the column it lacks; a column found missing in the first reads by name too.
    EXPECT_EQ(other.record(1).ref(name).toString(), "b");
    EXPECT_EQ(other.value(1, name).toString(), "b");
    EXPECT_TRUE(other.record(1).ref(when).isNull());
    EXPECT_EQ(other.record(1).ref(missing).toString(), "x");
    EXPECT_EQ(other.columnIndex(name), 1);
    EXPECT_EQ(other.columnIndex(when), -1);

    // A missing row and a default handle read null.
    EXPECT_TRUE(first.record(2).ref(name).isNull());
    EXPECT_TRUE(first.record(1).ref(ColumnHandle()).isNull());
    EXPECT_TRUE(other.record(1).ref(ColumnHandle()).isNull());
}

TEST(ColumnHandle, WritesTheColumnOfItsNameInAnyLayout)
{
    Table first = firstLayout();
    Table other = otherLayout();
    const ColumnHandle count = first.columnHandle(kCount);
    const ColumnHandle when = first.columnHandle(kWhen);
    first.resetUpdate();
    other.resetUpdate();

    EXPECT_TRUE(first.setValueIfChanged(1, count, Value(1)));
    EXPECT_EQ(first.rowStatus(1), RowStatus::NotModified);
    EXPECT_TRUE(first.setValueIfChanged(1, count, Value(4)));
    EXPECT_EQ(first.value(1, kCount).toInt(), 4);
    EXPECT_TRUE(first.setValue(1, count, Value(5)));
    EXPECT_EQ(first.value(1, kCount).toInt(), 5);

    EXPECT_TRUE(other.setValue(1, count, Value(6)));
    EXPECT_TRUE(other.setValueIfChanged(1, count, Value(8)));
    EXPECT_EQ(other.value(1, kCount).toInt(), 8);
    EXPECT_EQ(other.value(1, kAmount).toDecimal(), Decimal(7));
    EXPECT_EQ(other.value(1, u"extra").toString(), "x");
    EXPECT_FALSE(other.setValue(1, when, Value("x")));
    EXPECT_FALSE(other.setValueIfChanged(1, when, Value("x")));
    EXPECT_EQ(other.value(1, u"extra").toString(), "x");
}

TEST(ColumnHandle, OutlivingItsTableReadsLaterLayoutsByName)
{
    ColumnHandle amount;
    {
        const Table first = firstLayout();
        amount = first.columnHandle(kAmount);
        ASSERT_EQ(amount.index(), 2);
    }
    // Layouts made after the first is gone may take its memory; none of them takes its identity.
    for (int i = 0; i < 50; ++i) {
        Table t(QStringLiteral("d_later"),
                {{QStringLiteral("a"), QStringLiteral("char(20)")},
                 {QStringLiteral("b"), QStringLiteral("char(20)")},
                 {QStringLiteral("c"), QStringLiteral("char(20)")},
                 {kAmount, QStringLiteral("decimal(2)")}});
        t.setValue(t.appendRow(), u"c", Value("wrong"));
        EXPECT_TRUE(t.record(1).ref(amount).isNull());
        t.setValue(1, kAmount, Value(i));
        EXPECT_EQ(t.record(1).ref(amount).toInt(), i);
    }
}

TEST(ColumnHandleSet, FindsOncePerLayoutSharedByEveryCopy)
{
    static const ColumnHandleSet<Columns> set(findColumns);
    finds = 0;
    const Table first = firstLayout();
    const Columns &found = set.of(first);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(found.amount.index(), 2);
    EXPECT_EQ(first.record(1).ref(found.count).toInt(), 1);

    // Copies, records and empty copies share the layout and what was found in it.
    Table copy = first;
    copy.setValue(1, kName, Value("changed"));
    EXPECT_EQ(&set.of(copy), &found);
    EXPECT_EQ(&set.of(first.record(1)), &found);
    EXPECT_EQ(&set.of(first.record(9)), &found);
    EXPECT_EQ(&set.of(first.emptyCopy()), &found);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(copy.record(1).ref(found.name).toString(), "changed");

    // The same columns made anew are a layout of their own, and so is another order; a column the
    // layout lacks gives a handle that reads null.
    const Table again = firstLayout();
    const Columns &foundAgain = set.of(again);
    EXPECT_NE(&foundAgain, &found);
    EXPECT_EQ(finds, 2);
    const Table other = otherLayout();
    const Columns &inOther = set.of(other.record(1));
    EXPECT_EQ(finds, 3);
    EXPECT_EQ(inOther.name.index(), 1);
    EXPECT_EQ(inOther.when.index(), -1);
    EXPECT_EQ(other.record(1).ref(inOther.name).toString(), "b");
    EXPECT_TRUE(other.record(1).ref(inOther.when).isNull());
    // Handles kept from one layout and read on the other still find their own columns.
    EXPECT_EQ(other.record(1).ref(found.amount).toDecimal(), Decimal(7));
    EXPECT_EQ(first.record(1).ref(inOther.amount).toDecimal(), *Decimal::fromString(u"2.5"));
    EXPECT_EQ(first.record(1).ref(inOther.when).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(8, 0)));

    // A default table has a layout without columns.
    EXPECT_EQ(set.of(Table()).name.index(), -1);
    EXPECT_TRUE(Table().record(1).ref(set.of(Table()).name).isNull());
}

TEST(ColumnHandleSet, SetsBeyondTheLayoutsSlotsWorkAlike)
{
    // More sets than a layout keeps slots for: the later ones are kept with the layout all the same.
    std::vector<std::unique_ptr<ColumnHandleSet<Columns>>> sets;
    for (int i = 0; i < 2 * detail::LayoutHead::kSetSlots; ++i)
        sets.push_back(std::make_unique<ColumnHandleSet<Columns>>(findColumns));
    const Table first = firstLayout();
    const Table other = otherLayout();
    finds = 0;
    for (const auto &set : sets) {
        const Columns &found = set->of(first);
        EXPECT_EQ(&set->of(first.record(1)), &found);
        EXPECT_EQ(first.record(1).ref(found.name).toString(), "a");
        EXPECT_EQ(set->of(other).name.index(), 1);
        EXPECT_EQ(other.record(1).ref(found.name).toString(), "b");
    }
    EXPECT_EQ(finds, 2 * int(sets.size()));
}

TEST(ColumnHandleSet, ThreadsMeetingANewLayoutFindItOnce)
{
    static const ColumnHandleSet<Columns> set(findColumns);
    for (int round = 0; round < 20; ++round) {
        finds = 0;
        const Table table = firstLayout();
        constexpr int kThreads = 4;
        std::latch start(kThreads);
        std::vector<const Columns *> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[size_t(i)] = &set.of(table.record(1));
            });
        }
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(finds, 1);
        for (const Columns *columns : seen)
            EXPECT_EQ(columns, &set.of(table));
    }
}
