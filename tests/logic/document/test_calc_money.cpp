/*
 * Checks the money chain from head count and quantity through the cost of a row to the totals of
 * the document. A row's price times its quantity gives its item cost, its stored xmje may be added
 * to that, a per-person rule may divide the result, and selected top rows then enter either the
 * standard or the self-paid total. Amounts are compared as plain decimal text, so both rounding
 * and the absence of trailing zeros are part of the expectations. Sub-item and package sums are
 * tested on their own.
 */
#include "calcfixtures.h"

#include "logic/document/calc_money.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

Decimal dec(const char *text)
{
    // The parse result is dereferenced without a check, so callers must pass a valid decimal
    // literal.
    return *Decimal::fromString(QString::fromLatin1(text));
}

TEST(CalcMoney, HeadCountIsTruncatedAndAtLeastOne)
{
    struct Case
    {
        Value renshu;
        int previous;
        int expected;
    };
    // Fractions are cut off before the lower limit of 1 applies: 2.7 gives 2, while 0.9 becomes 0
    // and then 1. Only null falls back to the previous count, and that is raised to 1 as well. The
    // text abc is not null, so it gives 1 and not 5.
    const QList<Case> cases = {
        {Value(dec("2.7")), 5, 2}, {Value(2), 5, 2}, {Value(0), 5, 1}, {Value(-3), 5, 1},
        {Value(dec("0.9")), 5, 1}, {Value(), 5, 5},  {Value(), 1, 1},  {Value("abc"), 5, 1},
        {Value(), 0, 1}, // a dialog without a head count of its own uses 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(headCount(c.renshu, c.previous), c.expected) << qPrintable(c.renshu.toString());
}

TEST(CalcMoney, QuantityTruncatesSlAsTheCountTagDoes)
{
    struct Case
    {
        Row row;
        const char *expected;
    };
    // sl is truncated first and used if the result is above 0; otherwise zxsl takes over. So 2.9
    // gives 2, but 0.5 becomes 0 and yields the 4 from zxsl. A package row skips zxsl and falls
    // back to 1, which is why the same pair gives 1 there.
    const QList<Case> cases = {
        {{{col::sl, 3}, {col::zxsl, 5}}, "3"},
        {{{col::sl, 0}, {col::zxsl, 5}}, "5"},
        {{{col::sl, "2.9"}, {col::zxsl, 5}}, "2"},
        {{{col::sl, "0.5"}, {col::zxsl, 4}}, "4"},
        {{}, "0"},
        {{{col::sl, -2}, {col::zxsl, 6}}, "6"},
        // A package row gets no execution count: one package per person unless sl says more.
        {packageRow(9), "1"},
        {packageRow(9, {{col::sl, 3}}), "3"},
        {packageRow(9, {{col::sl, "0.5"}, {col::zxsl, 4}}), "1"},
        {memberItem(2, 9), "0"},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.item(c.row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(plain(qty(ctx, 1)), c.expected);
    }
}

TEST(CalcMoney, CostTotalOfEachKindOfRow)
{
    struct Case
    {
        const char *what;
        Row row;
        const char *itemCost;
        const char *costTotal;
    };
    // In the first case 80.5 × 2 is 161, and the stored 40 of its sub-items makes 201. Whether
    // xmje is added depends on the kind of row: main items and members add it, sub-items ignore
    // it, and a package uses it only when it has no price of its own. That is why a package priced
    // 500 stays at 500 whether xmje is 500 or 120.
    const QList<Case> cases = {
        {"plain item adds its sub-items' total",
         plainItem(1, {{col::mpjg, "80.5"}, {col::sl, 2}, {col::xmje, "40"}}), "161", "201"},
        {"quantity from the execution count", plainItem(1, {{col::mpjg, "100"}, {col::zxsl, 3}}), "300",
         "300"},
        {"sub-item adds no xmje", subItem(2, 1, {{col::mpjg, "120"}, {col::sl, 1}, {col::xmje, "999"}}),
         "120", "120"},
        {"member adds its own sub-items",
         memberItem(3, 9, {{col::mpjg, "50"}, {col::sl, 1}, {col::xmje, "30"}}), "50", "80"},
        {"package with its own price does not count its members twice",
         packageRow(9, {{col::mpjg, "500"}, {col::sl, 1}, {col::xmje, "500"}}), "500", "500"},
        {"package without a price costs its members' total",
         packageRow(9, {{col::sl, 1}, {col::xmje, "480"}}), "0", "480"},
        {"package with a price and no count costs one package",
         packageRow(9, {{col::mpjg, "500"}, {col::xmje, "120"}}), "500", "500"},
        {"nulls cost nothing", {{col::jdid, 1}}, "0", "0"},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.item(c.row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(plain(itemCost(ctx, 1)), c.itemCost) << c.what;
        EXPECT_EQ(plain(costTotal(ctx, 1)), c.costTotal) << c.what;
        // The amount on the cost sheet must equal the cost total for each kind of row.
        EXPECT_EQ(plain(sheetAmount(ctx, 1)), c.costTotal) << c.what;
    }
}

TEST(CalcMoney, PerPersonShareRoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *ysf;
        const char *cost;
        int h;
        const char *share;
        const char *costAmount;
    };
    // The rule / divides the cost by the head count and rounds to two decimals, so 100 for 3
    // people gives 33.33. Halves move away from zero on both sides: 0.025 becomes 0.03 and -0.025
    // becomes -0.03. Without a rule the share is 0, while the cost amount stays the full 100.
    const QList<Case> cases = {
        {"/", "100", 3, "33.33", "33.33"},   {"/", "200", 3, "66.67", "66.67"},
        {"/", "0.05", 2, "0.03", "0.03"}, // 0.025 rounds up
        {"/", "-0.05", 2, "-0.03", "-0.03"}, {"/", "90", 1, "90", "90"},
        {"  ", "100", 3, "0", "100"}, // a blank rule is none
        {nullptr, "100", 3, "0", "100"},
    };
    for (const Case &c : cases) {
        Doc doc;
        Row row = plainItem(1, {{col::mpjg, c.cost}, {col::sl, 1}});
        // A null pointer leaves the field unset, which is a different input from a blank text but
        // must give the same result.
        if (c.ysf)
            row.append({col::ysf, c.ysf});
        doc.item(row);
        doc.headCount = c.h;
        const auto ctx = doc.ctx();
        EXPECT_EQ(plain(perPersonShare(ctx, 1)), c.share) << c.cost << "/" << c.h;
        EXPECT_EQ(plain(costAmount(ctx, 1)), c.costAmount) << c.cost << "/" << c.h;
    }
}

TEST(CalcMoney, OnlySelectedTopRowsReachTheTotals)
{
    struct Case
    {
        const char *what;
        QList<Row> rows;
        const char *standard; // of the last row
        const char *selfPaid;
    };
    const Row priced {{col::mpjg, "100"}, {col::sl, 1}};
    // Parents are listed before their children, so the row under test is the last one. A sub-item
    // or member gives 0 in both columns even though it costs 100, or it would be counted again
    // beside its parent. The last case divides 100 by the head count of 4 set below.
    const QList<Case> cases = {
        {"standard item", {plainItem(1, priced)}, "100", "0"},
        {"self-paid item", {plainItem(1, priced + Row {{col::ifzf, 1}})}, "0", "100"},
        {"unselected item", {plainItem(1, priced + Row {{col::ifsx, 0}})}, "0", "0"},
        {"sub-item counts inside its main item", {plainItem(1), subItem(2, 1, priced)}, "0", "0"},
        {"member counts inside its package", {packageRow(9), memberItem(2, 9, priced)}, "0", "0"},
        {"member whose package is missing counts nowhere", {memberItem(2, 9, priced)}, "0", "0"},
        {"package row counts", {packageRow(9, {{col::xmje, "250"}})}, "250", "0"},
        {"per-person rule", {plainItem(1, priced + Row {{col::ysf, "/"}})}, "25", "0"},
    };
    for (const Case &c : cases) {
        Doc doc;
        for (const Row &row : c.rows)
            doc.item(row);
        doc.headCount = 4;
        const auto ctx = doc.ctx();
        // Rows are numbered from 1, so the item count is also the number of the last row.
        const int last = ctx.itemCount();
        EXPECT_EQ(plain(standardAmount(ctx, last)), c.standard) << c.what;
        EXPECT_EQ(plain(selfPaidAmount(ctx, last)), c.selfPaid) << c.what;
    }
}

TEST(CalcMoney, TotalsOverTheWholeTable)
{
    {
        Doc empty;
        const auto ctx = empty.ctx();
        EXPECT_EQ(plain(standardTotal(ctx)), "0");
        EXPECT_EQ(plain(selfPaidTotal(ctx)), "0");
        EXPECT_EQ(plain(costPriceTotal(ctx)), "0");
        EXPECT_EQ(costBreakdownText(ctx), "（其中标配项目0 自费项目0）");
    }
    {
        Doc one;
        one.item(plainItem(1, {{col::mpjg, "300"}, {col::sl, 1}}));
        const auto ctx = one.ctx();
        EXPECT_EQ(plain(standardTotal(ctx)), "300");
        EXPECT_EQ(plain(selfPaidTotal(ctx)), "0");
    }
    Doc doc;
    // Standard is 300 + 80.5 = 380.5, self-paid is 120, and the cost price is their sum, 500.5.
    // The package brings in its stored xmje and its member is not added again. The sub-item's 999
    // appears nowhere because its main item has no xmje: the totals read that stored field instead
    // of adding up the sub-items.
    doc.item(plainItem(1, {{col::mpjg, "300"}, {col::sl, 1}}))
        .item(plainItem(2, {{col::mpjg, "120"}, {col::sl, 1}, {col::ifzf, 1}}))
        .item(subItem(3, 1, {{col::mpjg, "999"}, {col::sl, 1}}))
        .item(packageRow(9, {{col::xmje, "80.5"}}))
        .item(memberItem(4, 9, {{col::mpjg, "80.5"}, {col::sl, 1}}))
        .item(plainItem(5)); // no price: adds 0, never null
    const auto ctx = doc.ctx();
    EXPECT_EQ(plain(standardTotal(ctx)), "380.5");
    EXPECT_EQ(plain(selfPaidTotal(ctx)), "120");
    EXPECT_EQ(plain(costPriceTotal(ctx)), "500.5");
    EXPECT_EQ(costBreakdownText(ctx), "（其中标配项目380.5 自费项目120）");
}

TEST(CalcMoney, SubItemsCostSumsSelectedSubItems)
{
    Doc doc;
    // For main item 1 the sum is 120 + 80 = 200: a self-paid sub-item counts, an unselected one
    // does not. Sub-items are matched by the main id alone, so id 7 gives 7 although no such main
    // item exists.
    doc.item(plainItem(1))
        .item(subItem(2, 1, {{col::mpjg, "120"}, {col::sl, 1}}))
        .item(subItem(3, 1, {{col::mpjg, "80"}, {col::sl, 1}, {col::ifzf, 1}}))
        .item(subItem(4, 1, {{col::mpjg, "50"}, {col::sl, 1}, {col::ifsx, 0}}))
        .item(subItem(5, 7, {{col::mpjg, "7"}, {col::sl, 1}}));
    const auto ctx = doc.ctx();
    EXPECT_EQ(plain(subItemsCost(ctx, 1)), "200");
    EXPECT_EQ(plain(subItemsCost(ctx, 7)), "7");
    EXPECT_EQ(plain(subItemsCost(ctx, 42)), "0");

    // The dialog's list holds only the main item's sub-items.
    Doc list;
    // Without a main id all rows of the list are summed: 120 + 0.1 × 3 = 120.3, exact because the
    // amounts are decimals.
    list.item(subItem(2, 1, {{col::mpjg, "120"}, {col::sl, 1}}))
        .item(subItem(3, 1, {{col::mpjg, "0.1"}, {col::sl, 3}}));
    const auto listCtx = list.ctx();
    EXPECT_EQ(plain(subItemsCost(listCtx)), "120.3");
    Doc none;
    EXPECT_EQ(plain(subItemsCost(none.ctx())), "0");
}

TEST(CalcMoney, PackageMembers)
{
    Doc doc;
    // The cost is 100 + (20 × 2 + 5) = 145. The unselected member is left out of the cost and the
    // name list but still included in the count of 3. The sub-item carries tcid 9 too, yet is no
    // member and is left out of all three results.
    doc.item(packageRow(9))
        .item(memberItem(1, 9, {{col::jdmc, "漓江\t游船"}, {col::mpjg, "100"}, {col::sl, 1}}))
        .item(memberItem(2, 9,
                         {{col::jdmc, "阳朔\r\n西街"}, {col::mpjg, "20"}, {col::sl, 2}, {col::xmje, "5"}}))
        .item(memberItem(3, 9, {{col::jdmc, "未选"}, {col::mpjg, "1000"}, {col::sl, 1}, {col::ifsx, 0}}))
        .item(subItem(4, 1,
                      {{col::tcid, 9}, {col::tc, 1}, {col::jdmc, "子项"}, {col::mpjg, "5"}, {col::sl, 1}}))
        .item(memberItem(5, 8, {{col::jdmc, "别的套餐"}, {col::mpjg, "3"}, {col::sl, 1}}));
    const auto ctx = doc.ctx();
    EXPECT_EQ(plain(memberCost(ctx, 9)), "145");
    EXPECT_EQ(memberCount(ctx, 9), 3);
    // Here a CR LF pair becomes a single blank, unlike in the sheet's cell texts, where it becomes
    // two.
    EXPECT_EQ(memberListText(ctx, 9), "漓江 游船、阳朔 西街");
    EXPECT_EQ(memberCount(ctx, 42), 0);
    EXPECT_EQ(memberListText(ctx, 42), "");
}

TEST(CalcMoney, MemberListStartsOverWhileItIsBlank)
{
    Doc doc;
    // While the text collected so far is blank, the next name replaces it instead of being joined
    // with a separator. The blank from the unnamed member therefore vanishes and the list starts
    // with 桂林, not with a separator.
    doc.item(packageRow(9))
        .item(memberItem(1, 9)) // null name: one blank
        .item(memberItem(2, 9, {{col::jdmc, "桂林"}}))
        .item(memberItem(3, 9, {{col::jdmc, "阳朔\n"}})); // a lone line feed stays
    const auto ctx = doc.ctx();
    EXPECT_EQ(memberListText(ctx, 9), "桂林、阳朔\n");
}

} // namespace
