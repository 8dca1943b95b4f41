/*
 * Checks how lists of day ids turn into display texts, day counts and ordering keys. The lists
 * arrive as ids, as text such as <12>,<14>, or as ticked picker rows, and are resolved against the
 * trip days in the context. A day's id and its number within the trip are separate things, so
 * several tests use a trip whose ids start at 11 while its numbers start at 1.
 */
#include "calcfixtures.h"

#include "logic/document/calc_days.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcDays, ListedDaysGiveRangeCountAndFirstDay)
{
    const Doc doc = tripWithIds(5);
    const auto ctx = doc.ctx();
    struct Case
    {
        QList<qint64> ids;
        QString range;
        int count;
        int first;
    };
    // Id 11 is day 1 here. Unknown ids and 0 drop out and a repeated id counts once, so 12, 12,
    // 99, 0 leaves just day 2.
    const QList<Case> cases = {
        {{12, 14}, "第2、4天", 2, 2},
        {{14, 12}, "第2、4天", 2, 2}, // the earliest in trip order counts as first
        {{13}, "第3天", 1, 3},
        {{11, 12, 13}, "第1、2、3天", 3, 1}, // consecutive days are not compressed
        {{12, 12, 99, 0}, "第2天", 1, 2},
        {{99, 0}, "", 0, kNoDaysKey},
        {{}, "", 0, kNoDaysKey},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rangeText(ctx, c.ids), c.range) << c.ids.size();
        EXPECT_EQ(dayCount(ctx, c.ids), c.count);
        EXPECT_EQ(firstDayNo(ctx, c.ids), c.first);
    }
}

TEST(CalcDays, FollowingDaysStopAtTheLastDay)
{
    const Doc doc = tripWithIds(5);
    const auto ctx = doc.ctx();
    struct Case
    {
        QList<qint64> ids;
        QString next;
        int count;
        int first;
    };
    // Each listed day contributes the day after it: 11 and 13 give 12 and 14. Day 15 is the last
    // and adds nothing, so 14 and 15 give 15 alone. When no day follows, the first day number is
    // 200, which sorts behind the real days of this trip.
    const QList<Case> cases = {
        {{11, 13}, "<12>,<14>", 2, 2},
        {{13, 11}, "<12>,<14>", 2, 2},
        {{14, 15}, "<15>", 1, 5},
        {{15}, "", 0, 200},
        {{11, 12, 13, 14, 15}, "<12>,<13>,<14>,<15>", 4, 2},
        {{0, 99}, "", 0, 200},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nextDays(ctx, c.ids), c.next);
        EXPECT_EQ(nextDayCount(ctx, c.ids), c.count);
        EXPECT_EQ(firstNextDayNo(ctx, c.ids), c.first);
    }
}

TEST(CalcDays, EvaluationOfAnItemDayList)
{
    Doc six;
    six.tripDays(6);
    const auto ctx = six.ctx();
    struct Case
    {
        QString list;
        DayListEval expected;
    };
    // The third value is the key: one day gives its number, several give the first number times
    // 100 (days 2 and 4 give 200), the whole trip gives 10000 and a list without a usable day
    // gives 20000.
    const QList<Case> cases = {
        {"<100>", {"全程", 6, 10000}},     {"", {"未指定", 0, 20000}},
        {"  ", {"未指定", 0, 20000}},      {"<0>", {"未指定", 0, 20000}},
        {"<2>,<4>", {"第2、4天", 2, 200}}, {"<3>", {"第3天", 1, 3}},
        {"<1>", {"第1天", 1, 1}},          {"<6>", {"第6天", 1, 6}},
        {"<4>,<9>", {"第4天", 1, 4}}, // a deleted day gives no range and no count
        {"<9>", {"未指定", 0, 20000}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evalDayList(ctx, c.list), c.expected) << qPrintable(c.list);
}

TEST(CalcDays, EvaluationOfTheDaysAfterTheMainItem)
{
    const Doc doc = tripWithIds(5);
    const auto ctx = doc.ctx();
    struct Case
    {
        QString mainList;
        FollowingDaysEval expected;
    };
    // Unlike an item's own list, a single following day is also multiplied by 100: after day 2
    // comes day 3, with key 300. The 17 passed below stands for the main item's key and comes back
    // only for the empty list; <0> gives 20000.
    const QList<Case> cases = {
        {"<11>,<13>", {"第2、4天", 2, 200, "<12>,<14>"}},
        {"<15>", {"未指定", 0, 20000, ""}}, // only the last day: nothing follows
        {"<12>", {"第3天", 1, 300, "<13>"}},
        {"<100>", {"第2、3、4、5天", 4, 200, "<12>,<13>,<14>,<15>"}},
        {"", {"未指定", 0, 17, ""}}, // no main days: the main item's key stays
        {"<0>", {"未指定", 0, 20000, ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evalFollowingDays(ctx, c.mainList, 17), c.expected) << qPrintable(c.mainList);
}

Table picker(const QList<std::pair<qint64, int>> &rows)
{
    Table table(QStringLiteral("d_orv_xmzxfw"), {{col::rcid, "long"}, {col::choose, "long"}});
    for (const auto &[id, choose] : rows) {
        const int r = table.appendRow();
        table.setValue(r, col::rcid, id);
        table.setValue(r, col::choose, choose);
    }
    return table;
}

TEST(CalcDays, DayPickers)
{
    const Doc doc = tripWithIds(4);
    const auto ctx = doc.ctx();
    struct Case
    {
        QList<std::pair<qint64, int>> rows;
        bool all;
        int ticked;
        QString range;
    };
    // An empty picker does not count as all ticked. A choose value of 2 counts as a tick just like
    // 1.
    const QList<Case> cases = {
        {{}, false, 0, ""},
        {{{11, 1}}, true, 1, "第1天"}, // a one-day trip: the whole-trip flag holds on row 1
        {{{11, 0}}, false, 0, ""},
        {{{11, 1}, {12, 0}, {13, 1}, {14, 0}}, false, 2, "第1、3天"},
        {{{11, 1}, {12, 2}, {13, 1}, {14, 1}}, true, 4, "第1、2、3、4天"},
    };
    for (const Case &c : cases) {
        const Table t = picker(c.rows);
        EXPECT_EQ(pickerAllTicked(t), c.all) << c.rows.size();
        EXPECT_EQ(pickerTickedCount(t), c.ticked);
        EXPECT_EQ(pickerRangeText(ctx, t), c.range);
    }
    // The picker's text is the range text of the same list.
    EXPECT_EQ(pickerRangeText(ctx, picker({{13, 1}, {11, 1}})), rangeText(ctx, parseList(ctx, "<11>,<13>")));
}

} // namespace
