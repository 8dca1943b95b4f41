// Taking an item off a day and dissolving a package, and the day-list edits behind them.

#include "test_editing_support.h"

#include "logic/editing/daylist.h"

namespace editingtest {
namespace {

// Each row runs withoutDay on a comma-separated list of bracketed day numbers. The rows fix three
// rules: a day matches as a whole bracketed entry, one adjoining comma goes with it, and a day
// that is not listed leaves the text as it was.
TEST(DayListTest, TakingADayOutOfAList)
{
    struct Case
    {
        QString list;
        qint64 day;
        QString expected;
    };
    // Taking day 1 from "<11>,<1>" must leave "<11>", so the digit inside 11 does not count as a
    // match. Removing the sole entry gives an empty string, while a null list stays null.
    const QList<Case> cases {
        {"<1>,<2>,<3>", 2, "<1>,<3>"},
        {"<1>,<2>,<3>", 3, "<1>,<2>"},
        {"<1>,<2>,<3>", 1, "<2>,<3>"},
        {"<2>", 2, ""},
        {"<11>,<1>", 1, "<11>"},
        {"<1>,<3>", 2, "<1>,<3>"},
        // An empty element leaves one comma, never two tokens run together.
        {"<1>,,<3>", 2, "<1>,<3>"},
        {"<1>,<2>,,<3>", 2, "<1>,<3>"},
        {QString(), 2, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString() + " - " + std::to_string(c.day));
        const QString result = daylist::withoutDay(c.list, c.day);
        EXPECT_EQ(result, c.expected);
        // QString treats null and empty as equal in ==, so the line above would pass if one were
        // returned for the other. This check keeps them apart.
        EXPECT_EQ(result.isNull(), c.expected.isNull());
    }
}

// The three days matter to the whole-trip case: "<100>" minus day 2 can come out as "<1>,<3>"
// because the trip ends at day 3.
class TakeOffTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(3);
        traceHooks();
    }
};

// A main item's change is written to jsff. An item with an ssjdid gets it in jsffz and keeps its
// own jsff, and in both cases jsfs ends at 0, whatever it was before.
TEST_F(TakeOffTest, TheDayLeavesTheListTheItemWorksOn)
{
    struct Case
    {
        const char *name;
        Item item;
        qint64 day;
        QString column; // the list written
        QString expected; // null: a null list
        QString untouched; // the other list keeps this value
    };
    const QString none;
    // The sub-item with jsfs 3 starts with no jsffz: its jsff "<2>,<3>" minus day 3 is stored as
    // "<2>" in jsffz. The "last day only" row lists "<3>" but takes off day 2, and still expects
    // an empty jsff.
    const QList<Case> cases {
        {"chosen days", {.jdid = 10, .jsfs = 0, .jsff = "<1>,<2>,<3>"}, 2, col::jsff, "<1>,<3>", none},
        {"whole trip", {.jdid = 10, .jsfs = 0, .jsff = "<100>"}, 2, col::jsff, "<1>,<3>", none},
        {"first day only", {.jdid = 10, .jsfs = 1, .jsff = "<1>"}, 1, col::jsff, "", none},
        {"last day only", {.jdid = 10, .jsfs = 2, .jsff = "<3>"}, 2, col::jsff, "", none},
        {"no way", {.jdid = 10, .jsfs = std::nullopt, .jsff = "<1>"}, 1, col::jsff, "", none},
        {"day not listed", {.jdid = 10, .jsfs = 0, .jsff = "<1>"}, 3, col::jsff, "<1>", none},
        {"null list", {.jdid = 10, .jsfs = 0}, 2, col::jsff, none, none},
        {"sub-item with its main item",
         {.jdid = 11, .ssjdid = 10, .jsfs = 3, .jsff = "<2>,<3>"},
         3,
         col::jsffz,
         "<2>",
         "<2>,<3>"},
        {"sub-item on chosen days",
         {.jdid = 11, .ssjdid = 10, .jsfs = 0, .jsff = "<9>", .jsffz = "<1>,<2>"},
         1,
         col::jsffz,
         "<2>",
         "<9>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse ids 10 and 11, so rows of an earlier case would be found by the id
        // lookups below.
        items().reset();
        // A sub-item needs the row its ssjdid points to, so the main item goes in first.
        if (c.item.ssjdid > 0)
            addItem({.jdid = c.item.ssjdid, .jsff = "<1>,<2>,<3>"});
        const int row = addItem(c.item);
        messages.clear();

        EXPECT_EQ(doc->uf_delrcxm(c.day, c.item.jdid), 0);
        ASSERT_EQ(
            messages.texts(),
            QStringList {QStringLiteral("您确定要取消“项目%1”项目在当前行程的应用吗？").arg(c.item.jdid)});
        // The row is looked up again by id after the call instead of reusing the number from
        // before it.
        const int after = itemRow(c.item.jdid);
        ASSERT_GT(after, 0) << "the row stays";
        EXPECT_EQ(items().integer(after, col::jsfs), 0);
        // A null expectation is compared with an empty Value, so a null list that turned into an
        // empty string would fail here.
        EXPECT_EQ(items().value(after, c.column), c.expected.isNull() ? Value() : Value(c.expected));
        if (c.column == col::jsffz) {
            EXPECT_EQ(items().text(after, col::jsff), c.untouched);
        }
        (void)row;
        drained();
    }
}

// A declined question returns 0, just as a completed change does, so the result alone cannot show
// that nothing happened. The list and the trace are therefore checked after each case too.
TEST_F(TakeOffTest, RefusalsAndNoChangeNothing)
{
    addItem({.jdid = 10, .jsfs = 0, .jsff = "<1>,<2>"});
    addItem({.jdid = 20, .tc = 2, .tcid = 20});
    drained();

    struct Case
    {
        qint64 rcid;
        qint64 jdid;
        int result;
        QStringList messages;
    };
    // A zero day or item id and a package row (tc 2) are refused silently; an unknown id is
    // refused with a message.
    const QList<Case> cases {
        {0, 10, -1, {}},
        {1, 0, -1, {}},
        {1, 99, -1, {"无法找到该项目！"}},
        {1, 20, -1, {}}, // a package row
        {1, 10, 0, {"您确定要取消“项目10”项目在当前行程的应用吗？"}}, // answered No
    };
    for (const Case &c : cases) {
        messages.clear();
        messages.answer(MessageAnswer::No);
        EXPECT_EQ(doc->uf_delrcxm(c.rcid, c.jdid), c.result);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(items().text(itemRow(10), col::jsff), "<1>,<2>");
        EXPECT_TRUE(drained().isEmpty());
    }
    // With no items at all the call returns 0, unlike the -1 for an unknown id in a filled table.
    items().reset();
    EXPECT_EQ(doc->uf_delrcxm(1, 10), 0);
}

TEST_F(TakeOffTest, ACompletedChangeRefreshesAndRecordsOneStep)
{
    addItem({.jdid = 10, .jsfs = 0, .jsff = "<1>,<2>"});
    drained();
    EXPECT_EQ(doc->uf_delrcxm(2, 10), 0);
    // The bar comes last in the expected trace, so no traced step of the refresh is left to follow
    // it.
    mark();
    EXPECT_EQ(drained(), L({"height", "xmlist", "rcsm", "hs", "savedo", "|"}));
    EXPECT_EQ(history().stepCount(), 1);
}

// A package row has tc 2 and its own id as tcid; its members have tc 1 and that same tcid. Package
// 12 with member 13 is there to show that only rows of the dissolved package change.
TEST_F(TakeOffTest, DissolvingAPackageMakesItsMembersPlainItems)
{
    addItem({.jdid = 7, .jdmc = "桂林套餐", .tc = 2, .tcid = 7});
    addItem({.jdid = 8, .tc = 1, .tcid = 7, .jsff = "<1>"});
    addItem({.jdid = 9, .tc = 1, .tcid = 7, .jsff = "<2>"});
    addItem({.jdid = 12, .tc = 2, .tcid = 12});
    addItem({.jdid = 13, .tc = 1, .tcid = 12});
    drained();

    EXPECT_EQ(doc->uf_canceltc(7), 0);
    EXPECT_EQ(messages.texts(), L({"您确定要取消“桂林套餐”套餐吗？"}));
    // The package's own row 7 is gone, while its members 8 and 9 remain.
    EXPECT_EQ(itemIds(), (QList<qint64> {8, 9, 12, 13}));
    for (qint64 member : {8, 9}) {
        EXPECT_EQ(items().integer(itemRow(member), col::tc), 0);
        EXPECT_EQ(items().integer(itemRow(member), col::tcid), 0);
    }
    EXPECT_EQ(items().integer(itemRow(13), col::tc), 1);
    EXPECT_EQ(items().integer(itemRow(13), col::tcid), 12);
    EXPECT_EQ(items().text(itemRow(9), col::jsff), "<2>");
    // Only the undo entry is counted, so this holds whatever other refresh steps are traced.
    EXPECT_EQ(drained().filter("savedo").size(), 1);
}

TEST_F(TakeOffTest, DissolvingRefusals)
{
    addItem({.jdid = 7, .jdmc = "套餐", .tc = 2, .tcid = 7});
    addItem({.jdid = 8, .tc = 1, .tcid = 7});
    drained();
    struct Case
    {
        qint64 jdid;
        int result;
        QStringList messages;
    };
    // A member row (tc 1) is refused with a message, and declining the question for a real package
    // gives 0, not -1.
    const QList<Case> cases {
        {0, -1, {}},
        {99, -1, {"无法找到该套餐！"}},
        {8, -1, {"当前项目并非套餐，无法取消！"}},
        {7, 0, {"您确定要取消“套餐”套餐吗？"}}, // answered No
    };
    for (const Case &c : cases) {
        messages.clear();
        messages.answer(MessageAnswer::No);
        EXPECT_EQ(doc->uf_canceltc(c.jdid), c.result);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(itemIds(), (QList<qint64> {7, 8}));
        EXPECT_TRUE(drained().isEmpty());
    }
}

} // namespace
} // namespace editingtest
