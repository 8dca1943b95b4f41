/*
 * Checks which rows run on a day and in what order rows are listed, for a single day and for the
 * whole document. The order within a day comes from the text stored in the day's xcap field, which
 * is parsed into positions by item id; items it does not mention follow behind. The ordering
 * functions return comparable keys, and the tests pass them to a stable sort of row numbers and
 * compare the resulting ids or names.
 */
#include "calcfixtures.h"

#include "logic/document/calc_order.h"

#include <algorithm>
#include <limits>

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcOrder, RunsOnDayIsDayListMembershipOnly)
{
    Doc doc;
    doc.tripDays(12)
        .item(plainItem(1, {{col::jsff, "<1>"}}))
        .item(plainItem(2, {{col::jsff, "<11>"}}))
        .item(plainItem(3, {{col::jsff, "<100>"}, {col::ifsx, 0}})) // unselected rows are listed too
        .item(packageRow(4, {{col::jsff, "<1>"}}))
        .item(subItem(5, 1, {{col::jsfs, 0}, {col::jsffz, "<1>"}}));
    const auto ctx = doc.ctx();
    // Day 1 must not match inside <11> or <100> as text; row 3 runs on day 1 because <100> covers
    // the whole trip. Package rows run on no day even when their list names one. Without a day the
    // answer is false, also for a whole-trip item.
    const QList<std::pair<int, QList<bool>>> cases = {
        // row → runs on day 1, day 11, no day
        {1, {true, false, false}},  {2, {false, true, false}}, {3, {true, true, false}},
        {4, {false, false, false}}, {5, {true, false, false}},
    };
    for (const auto &[row, expected] : cases) {
        EXPECT_EQ(runsOnDay(ctx, row, 1), expected.at(0)) << row;
        EXPECT_EQ(runsOnDay(ctx, row, 11), expected.at(1)) << row;
        EXPECT_EQ(runsOnDay(ctx, row, std::nullopt), expected.at(2)) << row;
    }
    EXPECT_FALSE(runsOnDay(ctx, 0, 1));
}

TEST(CalcOrder, StoredDayOrderComesFirst)
{
    Doc doc;
    // In each stored entry the second field is the item's jdid and the last is its position. Item
    // 5 is at position 2 and item 4 at position 1, so the second row of the document comes first.
    doc.day(1, {{col::xcap, "1<sxt>5<sxt>A<sxt>2<sxrn>1<sxt>4<sxt>B<sxt>1<sxrn>"}})
        .item(plainItem(5, {{col::rcid, 1}}))
        .item(plainItem(4, {{col::rcid, 1}}));
    const auto ctx = doc.ctx();
    EXPECT_LT(dayOrderKey(ctx, 2, 1), dayOrderKey(ctx, 1, 1)); // jdid 4 before 5
    EXPECT_EQ(dayOrderText(ctx, 1, 1), "2");
    EXPECT_EQ(dayOrderText(ctx, 2, 1), "1");
}

TEST(CalcOrder, ItemsMissingFromTheOrderFollowByKeyThenJdid)
{
    Doc doc;
    // Items 30 and 31 share position 2, so the jdid decides between them. The later entry that
    // puts 30 at position 9 is ignored, and so is the entry for 77, which matches no row. The
    // items left over sort by rcid: 41 and 42 with 1, then 39 with 200, then 40 with 10000.
    doc.day(1,
            {{col::xcap,
              "1<sxt>30<sxt>X<sxt>2<sxrn>1<sxt>31<sxt>Y<sxt>2<sxrn>1<sxt>77<sxt>gone<sxt>1<sxrn>"
              "1<sxt>30<sxt>X<sxt>9<sxrn>"}})
        .day(2)
        .item(plainItem(40, {{col::rcid, 10000}}))
        .item(plainItem(41, {{col::rcid, 1}}))
        .item(plainItem(31))
        .item(plainItem(42, {{col::rcid, 1}}))
        .item(plainItem(30))
        .item(plainItem(39, {{col::rcid, 200}}));
    const auto ctx = doc.ctx();
    QList<int> rows {1, 2, 3, 4, 5, 6};
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return dayOrderKey(ctx, a, 1) < dayOrderKey(ctx, b, 1); });
    QList<qint64> jdids;
    for (const int row : rows)
        jdids.append(ctx.item(row).integer(col::jdid));
    // Equal positions by jdid; the first entry of a repeated item wins; then the others by key.
    EXPECT_EQ(jdids, (QList<qint64> {30, 31, 41, 42, 39, 40}));
    EXPECT_EQ(dayOrderText(ctx, 2, 1), "");
    // A day without a stored order positions nothing.
    EXPECT_EQ(dayOrderKey(ctx, 5, 2).group, 1);
    EXPECT_EQ(dayOrderText(ctx, 5, 2), "");
}

TEST(CalcOrder, ParseXcapSkipsMalformedEntries)
{
    // The first entry has no numeric position, the second no numeric id and the third too few
    // fields. Each is dropped alone, so the valid entry for item 7 still comes through.
    const DayPositions positions = parseXcap("1<sxt>5<sxt>A<sxt>x<sxrn>1<sxt>y<sxt>B<sxt>1<sxrn>1<sxt>6<sxrn>"
                                             "1<sxt>7<sxt>名称<sxt>3<sxrn>");
    EXPECT_EQ(positions, (DayPositions {{7, 3}}));
    EXPECT_TRUE(parseXcap("   ").isEmpty());
    EXPECT_TRUE(parseXcap(QString()).isEmpty());
    // The position is the last field, also when an older file left a separator inside a name.
    EXPECT_EQ(parseXcap("1<sxt>8<sxt>漓江<sxt>游船<sxt>2<sxrn>"), (DayPositions {{8, 2}}));
    // Three fields are too few; blanks around numbers do not count; the first entry of an item wins;
    // the last entry needs no closing separator.
    EXPECT_EQ(parseXcap("1<sxt>9<sxt>4<sxrn><sxt><sxt><sxt><sxrn>1<sxt> 9 <sxt>A<sxt> 5 <sxrn>"
                        "1<sxt>9<sxt>B<sxt>6<sxrn><sxrn>2<sxt>10<sxt>C<sxt>7"),
              (DayPositions {{9, 5}, {10, 7}}));
}

TEST(CalcOrder, DisplayOrderPutsSubItemsAndMembersUnderTheirParent)
{
    Doc doc;
    doc.item(subItem(21, 20000, {{col::jdmc, "sub of 20000"}}))
        .item(memberItem(5, 8, {{col::jdmc, "member 5"}}))
        .item(plainItem(3, {{col::jdmc, "item 3"}}))
        .item(subItem(6, 5, {{col::tcid, 8}, {col::tc, 1}, {col::jdmc, "sub of member 5"}}))
        .item(packageRow(8, {{col::jdmc, "package 8"}}))
        .item(subItem(4, 3, {{col::jdmc, "sub of 3"}}))
        .item(plainItem(20000, {{col::jdmc, "item 20000"}}))
        .item(plainItem(1, {{col::jdmc, "item 1"}}));
    const auto ctx = doc.ctx();
    // A main item's key is twice its id and a sub-item's is twice its main id plus 1, which places
    // it right behind: the sub-item of 3 gets 7, between 6 and 8. The package row has key 0 but is
    // listed after the plain items, so displayOrderKey must weigh more than this number.
    EXPECT_EQ(displaySortKey(ctx.item(5)), Decimal(0));
    EXPECT_EQ(displaySortKey(ctx.item(6)), Decimal(7));
    EXPECT_EQ(displaySortKey(ctx.item(7)), Decimal(40000)); // beyond 16 bits
    QList<int> rows {1, 2, 3, 4, 5, 6, 7, 8};
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return displayOrderKey(ctx.item(a)) < displayOrderKey(ctx.item(b));
    });
    QStringList names;
    for (const int row : rows)
        names.append(ctx.item(row).text(col::jdmc));
    EXPECT_EQ(names,
              (QStringList {"item 1", "item 3", "sub of 3", "item 20000", "sub of 20000", "package 8",
                            "member 5", "sub of member 5"}));
}

// Ids come from the document: one near the 64-bit limit still sorts, and its key is exact.
TEST(CalcOrder, DisplayOrderOfIdsNearTheLimit)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    Doc doc;
    doc.item(subItem(kMax - 1, kMax, {{col::jdmc, "sub of max"}}))
        .item(plainItem(kMax, {{col::jdmc, "item max"}}))
        .item(plainItem(kMax - 2, {{col::jdmc, "item max-2"}}))
        .item(subItem(2, kMax - 2, {{col::jdmc, "sub of max-2"}}))
        .item(plainItem(1, {{col::jdmc, "item 1"}}));
    const auto ctx = doc.ctx();
    // Twice the largest qint64 plus 1 is 18446744073709551615, which no longer fits into a qint64.
    // The key is a Decimal for that reason; wrapping or rounding would put these rows out of order
    // or merge their keys.
    EXPECT_EQ(plain(displaySortKey(ctx.item(1))), "18446744073709551615");
    EXPECT_EQ(plain(displaySortKey(ctx.item(2))), "18446744073709551614");
    QList<int> rows {1, 2, 3, 4, 5};
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return displayOrderKey(ctx.item(a)) < displayOrderKey(ctx.item(b));
    });
    QStringList names;
    for (const int row : rows)
        names.append(ctx.item(row).text(col::jdmc));
    EXPECT_EQ(names, (QStringList {"item 1", "item max-2", "sub of max-2", "item max", "sub of max"}));
}

TEST(CalcOrder, AllDaysList)
{
    Doc three;
    three.tripDays(3);
    EXPECT_EQ(allDaysList(three.ctx()), "<1>,<2>,<3>");
    Doc moved;
    moved.day(7).day(2);
    // The list follows the order of the day rows in the document, not the size of their ids.
    EXPECT_EQ(allDaysList(moved.ctx()), "<7>,<2>");
    Doc none;
    EXPECT_EQ(allDaysList(none.ctx()), "");
}

} // namespace
