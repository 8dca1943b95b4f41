// The row filter of a list interface: which conditions an interface row gives, in which order, and
// which list rows they select.

#include "logic/document/calcregistry.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/publish/sqfilter.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace orv;

namespace {

using Op = SqCondition::Op;

// An interface table with one row of the source and the given columns; the number columns not given
// hold 2 (any), the text columns null.
Table interfaceRow(const QString &source, const QHash<QString, Value> &set)
{
    Table t = doctables::newInterfaces();
    t.appendRow();
    t.setValue(1, col::sjy, source);
    for (const QString &flag : {col::tc, col::ifzf, col::ifsx, col::ifzs, col::ifzc, col::ifwc, col::ifyc})
        t.setValue(1, flag, 2);
    // The given columns are written after the defaults, so a flag in `set` replaces its 2.
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        t.setValue(1, it.key(), it.value());
    return t;
}

// Conditions as "column op operand" texts, for comparing with the expected table.
QStringList written(const SqFilter &f)
{
    QStringList out;
    // Integers are written without quotes and other operands with them, so the expected texts also
    // tell a numeric condition (tc = 0) from a text one (compute_IFZC = '√').
    for (const SqCondition &c : f.conditions)
        out << c.column + (c.op == Op::Equal ? QStringLiteral(" = ") : QStringLiteral(" <> "))
                + (c.operand.kind() == Value::Kind::Integer
                       ? c.operand.toString()
                       : QLatin1Char('\'') + c.operand.toString() + QLatin1Char('\''));
    return out;
}

// One interface row and the conditions it has to give. An empty `expected` means that no row of
// the list is held back; `what` only labels a failure.
struct FilterCase
{
    const char *what;
    QString source;
    QHash<QString, Value> set;
    QStringList expected;
};

// The settings come in a QHash, which keeps no order, so the order in `expected` is that of the
// filter itself. Item flags compare a number: 0 and 1 each give an equality. Day flags compare the
// mark: 1 asks for √ and 0 for anything different. A flag of 2 gives no condition in either list.
TEST(SqFilterConditions, FollowTheTableOfEachSource)
{
    const QString items = sqsource::kItems;
    const QString days = sqsource::kDays;
    const QList<FilterCase> cases {
        {"a single-value interface", QStringLiteral("报价单名称"), {{col::guo, "中国"}, {col::tc, 1}}, {}},
        {"nothing set", items, {{col::lx, "不限"}, {col::jdjb, ""}}, {}},
        {"only sheng, without a leading and", days, {{col::sheng, "云南"}}, {"sheng = '云南'"}},
        {"guo 不限 is a condition, lx 不限 is none",
         items,
         {{col::guo, "不限"}, {col::lx, "不限"}},
         {"guo = '不限'"}},
        {"lx of spaces gives none, a leading space is kept",
         items,
         {{col::lx, "  "}, {col::jdjb, " 五星"}},
         {"JDJB = ' 五星'"}},
        {"tc 0 selects plain items; tc 2 nothing", items, {{col::tc, 0}, {col::ifsx, 2}}, {"tc = 0"}},
        {"item flags in their order",
         items,
         {{col::ifsx, 0}, {col::ifzf, 1}, {col::tc, 1}},
         {"tc = 1", "compute_ifzflist = 1", "compute_IFSX = 0"}},
        {"guo, lx and ifzf in this order",
         items,
         {{col::ifzf, 1}, {col::lx, "景点"}, {col::guo, "中国"}},
         {"guo = '中国'", "LX = '景点'", "compute_ifzflist = 1"}},
        {"day flags: 1 equal, 0 differs",
         days,
         {{col::ifzs, 0}, {col::ifzc, 1}, {col::ifwc, 2}, {col::ifyc, 1}, {col::sscs, "昆明"}},
         {"sscs = '昆明'", "compute_ifzs <> '√'", "compute_IFZC = '√'", "compute_IFYC = '√'"}},
        {"a day list ignores the item columns", days, {{col::lx, "景点"}, {col::tc, 1}}, {}},
        {"an item list ignores the day columns", items, {{col::ifzs, 1}}, {}},
    };
    for (const FilterCase &c : cases) {
        const Table row = interfaceRow(c.source, c.set);
        EXPECT_EQ(written(uf_getsqfilter(row, 1)), c.expected) << c.what;
    }
}

// The columns named for a source are exactly those whose setting gives the source's list a condition,
// so that the dialog offers no condition that publishing would ignore.
TEST(SqFilterConditions, TheNamedColumnsAreTheOnesTheFilterReads)
{
    // The lists are compared element by element, so this order has to be the one in which
    // uf_sqfiltercolumns returns its names.
    const QStringList all {col::guo,  col::sheng, col::sscs, col::lx,   col::jdjb,
                           col::xh1,  col::xh2,   col::xh3,  col::tc,   col::ifzf,
                           col::ifsx, col::ifzs,  col::ifzc, col::ifwc, col::ifyc};
    for (const QString &source : {sqsource::kDays, sqsource::kItems, QStringLiteral("报价单名称")}) {
        QStringList read;
        for (const QString &column : all) {
            // Flag columns hold numbers and are set to 1. The others get a text that is neither
            // blank nor 不限, since such a value could give no condition and make a column look
            // unread.
            const bool flag = column.startsWith(QLatin1String("if")) || column == col::tc;
            // Just one column is set for each table, the rest staying at 2 or null, so a filter
            // with conditions proves that this column is read.
            const Table t = interfaceRow(source, {{column, flag ? Value(1) : Value(QStringLiteral("甲"))}});
            if (!uf_getsqfilter(t, 1).isEmpty())
                read << column;
        }
        EXPECT_EQ(uf_sqfiltercolumns(source), read) << source.toStdString();
    }
}

TEST(SqFilterConditions, RowsOutsideTheTableGiveNoFilter)
{
    // Rows count from 1, so in this one-row table 0 lies before the first row and 2 behind the
    // last.
    const Table t = interfaceRow(sqsource::kItems, {{col::guo, "中国"}});
    EXPECT_TRUE(uf_getsqfilter(t, 0).isEmpty());
    EXPECT_TRUE(uf_getsqfilter(t, 2).isEmpty());
    EXPECT_FALSE(uf_getsqfilter(t, 1).isEmpty());
}

// A value with an apostrophe, "%" or "_" is one literal text: it selects exactly the rows holding it.
TEST(SqFilterMatches, SpecialCharactersAreOrdinaryText)
{
    Table list = doctables::newItems();
    // Read as a pattern, O_Hare would also select O'Hare and OxHare, and O% would select every
    // city here. The last city differs from the first only by a trailing space, which shows that
    // the comparison does not trim.
    const QStringList cities {"O'Hare", "O_Hare", "O%", "OxHare", "O'Hare "};
    for (const QString &city : cities)
        list.setValue(list.appendRow(), col::sscs, city);
    const calc::DocCtx ctx(list, doctables::newDays());
    for (const QString &wanted : {QStringLiteral("O'Hare"), QStringLiteral("O_Hare"), QStringLiteral("O%")}) {
        const Table t = interfaceRow(sqsource::kItems, {{col::sscs, wanted}});
        const SqFilter f = uf_getsqfilter(t, 1);
        const SqFilter::CellValue cells = listCells(list, layout::kItems, ctx);
        QStringList passed;
        for (int row = 1; row <= list.rowCount(); ++row) {
            if (f.matches(cells, row))
                passed << list.text(row, col::sscs);
        }
        EXPECT_EQ(passed, QStringList {wanted});
    }
}

// The day conditions test the computed marks of the sheet's day list; null cells pass nothing.
TEST(SqFilterMatches, DayMarksAndNumbers)
{
    Table days = doctables::newDays();
    for (int i = 1; i <= 3; ++i) {
        const int row = days.appendRow();
        days.setValue(row, col::rcid, i);
        // Only day 2 carries the mark.
        days.setValue(row, col::ifzs, i == 2 ? 1 : 0);
    }
    const Table items = doctables::newItems();
    const calc::DocCtx ctx(items, days);
    const SqFilter::CellValue cells = listCells(days, calc::viewlayout::kDayList, ctx);
    // Builds a day filter from the ifzs setting alone and returns the numbers of the rows it lets
    // through.
    const auto passing = [&](int ifzs) {
        const SqFilter f = uf_getsqfilter(interfaceRow(sqsource::kDays, {{col::ifzs, ifzs}}), 1);
        QList<int> rows;
        for (int row = 1; row <= days.rowCount(); ++row) {
            if (f.matches(cells, row))
                rows << row;
        }
        return rows;
    };
    EXPECT_EQ(passing(1), QList<int> {2});
    // Days 1 and 3 have no mark, and a missing mark differs from √, so the setting 0 selects them.
    EXPECT_EQ(passing(0), (QList<int> {1, 3}));
    EXPECT_EQ(passing(2), (QList<int> {1, 2, 3}));

    // This filter is built by hand to test the comparison itself: the number 0 equals the text 0,
    // but a null cell is not taken for 0.
    SqFilter tc;
    tc.conditions << SqCondition {col::tc, Op::Equal, Value(0)};
    // Gives a cell reader that returns the same value for every column and row.
    const auto cell = [](const Value &v) { return [v](const QString &, int) { return v; }; };
    EXPECT_TRUE(tc.matches(cell(Value(0)), 1));
    EXPECT_TRUE(tc.matches(cell(Value("0")), 1));
    EXPECT_FALSE(tc.matches(cell(Value(1)), 1));
    EXPECT_FALSE(tc.matches(cell(Value()), 1));
}

} // namespace
