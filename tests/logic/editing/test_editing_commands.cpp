// Deleting days, items, packages and interfaces, and clearing prices, discount and total.

#include "test_editing_support.h"

#include <functional>

namespace editingtest {
namespace {

using CommandsTest = EditingTest;

// The order of the checks shows in the cases: with one day left, id 0 gets the message about the
// last day, not the one about the id. Ids of zero or below and ids that match no row have messages
// of their own.
TEST_F(CommandsTest, DeletingADayRefusals)
{
    struct Case
    {
        int days;
        qint64 rcid;
        QStringList messages;
        QString title;
    };
    const QList<Case> cases {
        {1, 1, {"删除行程操作无效，文件应包含至少一天行程！"}, kTitleNotice},
        {1, 0, {"删除行程操作无效，文件应包含至少一天行程！"}, kTitleNotice},
        {2, 0, {"获取日程ID出错！"}, kTitleError},
        {2, -4, {"获取日程ID出错！"}, kTitleError},
        {2, 9, {"获行程行号出错！"}, kTitleError},
    };
    for (const Case &c : cases) {
        days().reset();
        addDays(c.days);
        messages.clear();
        EXPECT_EQ(doc->uf_delrc(c.rcid), -1);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(messages.messages().value(0).title, c.title);
        EXPECT_EQ(days().rowCount(), c.days);
    }
    // The two days of the last case are still there, so day 2 can be deleted and the question
    // comes up. A No returns 0, unlike the -1 of a refusal. The step count at the end covers the
    // refusals above as well.
    messages.clear();
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(doc->uf_delrc(2), 0);
    EXPECT_EQ(messages.texts(), L({"您确定要删除该行程及与之相关的数据吗？"}));
    EXPECT_EQ(dayIds(), (QList<qint64> {1, 2}));
    EXPECT_EQ(history().stepCount(), 0);
}

// The items are chosen by their day lists after a refresh, which leaves an ordering key in rcid (2 for
// an item of the second day, 100 and more for several days): rcid never decides.
TEST_F(CommandsTest, DeletingADayTakesTheItemsOfThatDayAloneAndEveryTraceOfTheDay)
{
    // Day 2 is the one deleted below. Main items carry their days in jsff, the sub-items with jsfs
    // 0 in jsffz. An item goes when losing day 2 leaves it no existing day, or when its main item
    // goes; otherwise only the entry for day 2 is taken out.
    addDays(3, QDate(2024, 5, 1));
    addItem({.jdid = 10, .jsff = "<2>"});
    addItem({.jdid = 11, .ssjdid = 10, .jsfs = 0, .jsffz = "<1>"}); // goes with its main item
    addItem({.jdid = 20, .tc = 2, .tcid = 20}); // a package row runs on no day of its own
    addItem({.jdid = 21, .tc = 1, .tcid = 20, .jsff = "<2>"});
    addItem({.jdid = 22, .tc = 1, .tcid = 20, .jsff = "<3>"});
    addItem({.jdid = 23, .ssjdid = 22, .jsfs = 0, .jsffz = "<3>"});
    addItem({.jdid = 30, .jsff = "<1>,<2>,<3>"});
    // Names a day that does not exist, but never named day 2, so the deletion must leave the item
    // and its list alone.
    addItem({.jdid = 31, .jsff = "<100>"});
    addItem({.jdid = 32, .ssjdid = 31, .jsfs = 0, .jsffz = "<2>,<3>"});
    addItem({.jdid = 33, .jsff = "<2>,<9>"}); // 9 is no day
    // An empty list has no day to lose, so this item stays.
    addItem({.jdid = 34, .jsff = ""});
    addItem({.jdid = 35, .ssjdid = 30, .jsfs = 0, .jsffz = "<2>"}); // its main item stays
    addItem({.jdid = 40, .jsff = "<1>"});
    addItem({.jdid = 41, .ssjdid = 40, .jsfs = 4}); // the day after its main item: day 2 now
    addItem({.jdid = 50, .jsfs = 1}); // the first day
    // The refresh has to come before the deletion: it works out the day of item 41 from its main
    // item and writes the ordering keys. The two assertions below make sure both are in place, as
    // the test would prove little without them.
    doc->uf_flash();
    drained();
    ASSERT_EQ(items().text(itemRow(41), col::jsff), "<2>");
    ASSERT_EQ(items().integer(itemRow(10), col::rcid), 2);
    // Tracing starts only now, so that the refresh above leaves nothing in the list compared at
    // the end.
    traceHooks();

    EXPECT_EQ(doc->uf_delrc(2), 0);
    mark();
    // Gone are 10 with its sub-item 11, the package member 21, the sub-item 35, and 33, whose list
    // would hold only the missing day 9.
    EXPECT_EQ(itemIds(), (QList<qint64> {20, 22, 23, 30, 31, 32, 34, 40, 41, 50}));
    EXPECT_EQ(items().text(itemRow(30), col::jsff), "<1>,<3>");
    EXPECT_EQ(items().text(itemRow(31), col::jsff), "<100>");
    EXPECT_EQ(items().text(itemRow(32), col::jsffz), "<3>");
    // This day is derived, not edited: the day after day 1 is now the one with id 3, so the item
    // moves there instead of going with day 2.
    EXPECT_EQ(items().text(itemRow(41), col::jsff), "<3>");
    EXPECT_EQ(items().text(itemRow(50), col::jsff), "<1>");
    EXPECT_EQ(dayIds(), (QList<qint64> {1, 3}));
    // The last day keeps its id 3 but becomes number 2, and its date closes the gap after 1 May.
    EXPECT_EQ(days().integer(2, col::ssts), 2);
    EXPECT_EQ(days().dateTime(2, col::rq).date(), QDate(2024, 5, 2));
    EXPECT_EQ(header().integer(1, col::rcts), 2);
    // The mark comes last, so all of these ran before the call returned and nothing was left
    // posted. The whole deletion, items included, is one undo step.
    EXPECT_EQ(drained(), L({"height", "xmlist", "rcsm", "hs", "savedo", "|"}));
    EXPECT_EQ(history().stepCount(), 1);
}

// Once days have moved or gone, an item's ordering key (its day number) is another day's id.
TEST_F(CommandsTest, DeletingADayAfterTheDaysChangedTakesThatDaysItems)
{
    struct Case
    {
        const char *name;
        std::function<void(uo_bjd &)> before;
        qint64 deleted;
        QList<qint64> remaining;
    };
    // Day lists hold ids, which stay the same when days move. In the first case the order becomes
    // 2, 1, 3, so item 20 gets key 1; choosing by key would take it for day 1 and leave item 10.
    // In the second, day 3 has become number 2, and item 30 must still go with it.
    const QList<Case> cases {
        {"day 1 moved down, then the new day 2 deleted", [](uo_bjd &d) { d.uf_rcdown(1); }, 1, {20, 30}},
        {"day 1 deleted, then the new day 2 deleted", [](uo_bjd &d) { d.uf_delrc(1); }, 3, {20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        days().reset();
        items().reset();
        addDays(3);
        addItem({.jdid = 10, .jdmc = "漓江", .jsff = "<1>"});
        // It has no day list of its own and must disappear together with item 10.
        addItem({.jdid = 11, .jdmc = "竹筏", .ssjdid = 10, .jsfs = 3});
        addItem({.jdid = 20, .jdmc = "象山", .jsff = "<2>"});
        addItem({.jdid = 30, .jdmc = "酒店", .jsff = "<3>"});
        doc->uf_flash();
        c.before(*doc);
        drained();

        EXPECT_EQ(doc->uf_delrc(c.deleted), 0);
        drained();
        EXPECT_EQ(itemIds(), c.remaining);
        for (const qint64 jdid : c.remaining)
            EXPECT_EQ(items().integer(itemRow(jdid), col::zxsl), 1) << jdid; // still on a day
    }
}

// What goes along with an item depends on its links, not its day: the sub-items and members here
// partly lie on other days than the row they belong to.
TEST_F(CommandsTest, DeletingItemsAndPackages)
{
    struct Case
    {
        const char *name;
        qint64 jdid;
        QString question;
        QList<qint64> remaining;
    };
    // Deleting package 20 takes members 21 and 23 and also 22, the sub-item of a member. Deleting
    // member 21 takes 22 but leaves the package and its other member. Deleting 10 takes 11 but not
    // 12, which hangs below 11; deleting 11 itself does take 12.
    const QList<Case> cases {
        {"package", 20, "删除套餐将同时删除套餐所含项目，您确定要删除“项目20”项目吗？", {10, 11, 12, 30, 31}},
        {"member", 21, "您确定要删除“项目21”项目吗？", {10, 11, 12, 20, 23, 30, 31}},
        {"plain item with its sub-items, one level deep",
         10,
         "您确定要删除“项目10”项目吗？",
         {12, 20, 21, 22, 23, 30, 31}},
        {"sub-item", 11, "您确定要删除“项目11”项目吗？", {10, 20, 21, 22, 23, 30, 31}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        items().reset();
        if (days().rowCount() == 0)
            addDays(3);
        addItem({.jdid = 10, .rcid = 1});
        addItem({.jdid = 11, .rcid = 2, .ssjdid = 10});
        addItem({.jdid = 12, .rcid = 2, .ssjdid = 11}); // below a sub-item
        addItem({.jdid = 20, .rcid = 1, .tc = 2, .tcid = 20});
        addItem({.jdid = 21, .rcid = 1, .tc = 1, .tcid = 20});
        addItem({.jdid = 22, .rcid = 3, .ssjdid = 21});
        addItem({.jdid = 23, .rcid = 3, .tc = 1, .tcid = 20});
        addItem({.jdid = 30, .rcid = 2});
        addItem({.jdid = 31, .rcid = 2, .ssjdid = 30});
        messages.clear();

        EXPECT_EQ(doc->uf_delxm(c.jdid), 0);
        // One question covers the whole deletion, however many rows go with the item.
        EXPECT_EQ(messages.texts(), QStringList {c.question});
        EXPECT_EQ(itemIds(), c.remaining);
        drained();
    }
}

TEST_F(CommandsTest, DeletingAnItemRefreshesWithoutRenumberingTheDays)
{
    addDays(2, QDate(2024, 5, 1));
    addItem({.jdid = 10});
    // A number that does not fit the second row on purpose: a renumbering would turn it back into
    // 2, so a 7 that survives proves none took place.
    days().setValue(2, col::ssts, 7);
    traceHooks();

    EXPECT_EQ(doc->uf_delxm(10), 0);
    mark();
    EXPECT_EQ(days().integer(2, col::ssts), 7);
    EXPECT_EQ(drained(), L({"height", "xmlist", "rcsm", "hs", "savedo", "|"}));
}

// An empty table and a No both return 0, while an id that cannot be found returns -1. The empty
// table brings up no message, and the two failing calls give one message between them.
TEST_F(CommandsTest, DeletingItemsRefusals)
{
    EXPECT_EQ(doc->uf_delxm(10), 0); // no items at all
    addItem({.jdid = 10});
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(doc->uf_delxm(10), 0);
    EXPECT_EQ(doc->uf_delxm(0), -1);
    EXPECT_EQ(doc->uf_delxm(99), -1);
    EXPECT_EQ(messages.texts(), L({"您确定要删除“项目10”项目吗？", "无法找到该项目！"}));
    EXPECT_EQ(itemIds(), QList<qint64> {10});
    EXPECT_EQ(history().stepCount(), 0);
}

// An interface owns the rows whose sssqid is its sqid, and they go with it. Rows with xt 1 are
// built in and cannot be deleted.
TEST_F(CommandsTest, DeletingInterfaces)
{
    const auto addInterface = [this](qint64 sqid, qint64 owner, int xt, const QString &name) {
        const int row = interfaces().appendRow();
        interfaces().setValue(row, col::sqid, sqid);
        interfaces().setValue(row, col::sssqid, owner);
        interfaces().setValue(row, col::xt, xt);
        interfaces().setValue(row, col::sqmc, name);
    };
    EXPECT_EQ(doc->uf_delsq(5), 0); // an empty table
    addInterface(1, 0, 1, QStringLiteral("行程列表"));
    addInterface(5, 0, 0, QStringLiteral("景点清单"));
    for (int field = 0; field < 3; ++field)
        addInterface(100 + field, 5, 0, QStringLiteral("字段%1").arg(field));
    addInterface(6, 0, 0, QStringLiteral("其它"));
    addInterface(200, 6, 0, QStringLiteral("其它字段"));

    const auto sqids = [this] {
        QList<qint64> ids;
        for (int row = 1; row <= interfaces().rowCount(); ++row)
            ids << interfaces().integer(row, col::sqid);
        return ids;
    };
    EXPECT_EQ(doc->uf_delsq(0), -1);
    EXPECT_EQ(doc->uf_delsq(9), -1);
    EXPECT_EQ(doc->uf_delsq(1), -1);
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(doc->uf_delsq(5), 0);
    EXPECT_EQ(sqids(), (QList<qint64> {1, 5, 100, 101, 102, 6, 200}));
    // The No counted for one question only, so this call goes through. It takes 5 and its fields
    // 100 to 102, while 6 and its field 200 stay.
    EXPECT_EQ(doc->uf_delsq(5), 0);
    EXPECT_EQ(sqids(), (QList<qint64> {1, 6, 200}));
    EXPECT_EQ(messages.texts(),
              L({"无法找到该接口！", "不能删除系统内置接口。", "您确定要删除“景点清单”接口吗？",
                 "您确定要删除“景点清单”接口吗？"}));
    EXPECT_TRUE(drained().isEmpty());
    // The deletion is an undo step of its own; the refusals and the No recorded none.
    EXPECT_EQ(history().stepCount(), 1);
}

// Prices for both kinds: items 1 and 2 are included (100 + 50 = 150), items 3 to 5 are self-paid
// (30 + 200 + 60 = 290), together 440. Item 5 has no ifzf of its own and counts as self-paid
// through its package.
class ClearPricesTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(1);
        addItem({.jdid = 1, .mpjg = "100"});
        addItem({.jdid = 2, .mpjg = "50"});
        addItem({.jdid = 3, .mpjg = "30", .ifzf = 1});
        addItem({.jdid = 4, .tc = 2, .tcid = 4, .mpjg = "200", .ifzf = 1});
        addItem({.jdid = 5, .tc = 1, .tcid = 4, .mpjg = "60"}); // a member of the self-paid package
    }

    // Rows are looked up by id, so the list does not depend on the order of the rows.
    QStringList prices()
    {
        QStringList out;
        for (qint64 id = 1; id <= 5; ++id)
            out << items().value(itemRow(id), col::mpjg).toString();
        return out;
    }
};

TEST_F(ClearPricesTest, PricesOfTheChosenKind)
{
    struct Case
    {
        int jgtype;
        QString figure;
        const char *value;
        int result;
        QStringList prices;
    };
    // Type 1 clears the included prices, 2 the self-paid ones, 3 both; other types here return -1.
    // The header figure decides whether there is anything to clear: when it is zero or null the
    // result is 0 and the prices stay, even though the items carry some.
    const QList<Case> cases {
        {1, col::FTDYF, "150", 1, {"0", "0", "30", "200", "60"}},
        {2, col::zkbj, "290", 1, {"100", "50", "0", "0", "0"}},
        {3, col::hsbj, "440", 1, {"0", "0", "0", "0", "0"}},
        {2, col::zkbj, "0", 0, {"100", "50", "30", "200", "60"}},
        {1, col::FTDYF, nullptr, 0, {"100", "50", "30", "200", "60"}},
        {0, col::FTDYF, "150", -1, {"100", "50", "30", "200", "60"}},
        {6, col::FTDYF, "150", -1, {"100", "50", "30", "200", "60"}},
    };
    const QList<const char *> original {"100", "50", "30", "200", "60"};
    traceHooks();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jgtype);
        // The case before may have zeroed prices, so each one starts from the full set.
        for (qint64 id = 1; id <= 5; ++id)
            items().setValue(itemRow(id), col::mpjg, money(original.at(id - 1)));
        header().setValue(1, c.figure, c.value ? Value(money(c.value)) : Value());
        EXPECT_EQ(doc->uf_clearjg(c.jgtype), c.result);
        mark();
        EXPECT_EQ(prices(), c.prices);
        // Only a real clearing refreshes and records; results 0 and -1 trigger nothing. Unlike
        // discount and total, prices are cleared without a question.
        EXPECT_EQ(drained(), c.result == 1 ? L({"xmlist", "hs", "savedo", "|"}) : L({"|"}));
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(ClearPricesTest, DiscountAndTotalAskFirst)
{
    struct Case
    {
        int jgtype;
        QString column;
        const char *value;
        MessageAnswer answer;
        int result;
        QStringList messages;
        QString after;
    };
    // A discount that is already 0 returns 0 without asking. Otherwise a No keeps the value, and a
    // Yes sets it to 0, not to null.
    const QList<Case> cases {
        {4, col::zk, "0", MessageAnswer::Yes, 0, {}, "0"},
        {4, col::zk, "0.9", MessageAnswer::No, 0, {"您确定要清除优惠折扣吗？"}, "0.9"},
        {4, col::zk, "0.9", MessageAnswer::Yes, 1, {"您确定要清除优惠折扣吗？"}, "0"},
        {5, col::zbj, "8800", MessageAnswer::No, 0, {"您确定要清除报价吗？"}, "8800"},
        {5, col::zbj, "8800", MessageAnswer::Yes, 1, {"您确定要清除报价吗？"}, "0"},
    };
    for (const Case &c : cases) {
        header().setValue(1, c.column, money(c.value));
        messages.clear();
        // An answer is queued only when a question is due; one left over could answer the question
        // of the next case.
        if (!c.messages.isEmpty())
            messages.answer(c.answer);
        // The history grows from case to case, so the difference is compared: one step for a
        // clearing, none for the rest.
        const int steps = history().stepCount();
        EXPECT_EQ(doc->uf_clearjg(c.jgtype), c.result);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(header().value(1, c.column).toString(), c.after);
        drained();
        EXPECT_EQ(history().stepCount() - steps, c.result == 1 ? 1 : 0);
    }
}

} // namespace
} // namespace editingtest
