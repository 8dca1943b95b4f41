/*
 * Checks the cost sheet's row numbers and cell texts. Each test builds a small document row by
 * row, takes a calculation context from it and compares the results with literal values. Rows are
 * looked up by their 1-based position in the order they were added, not by the id given to the row
 * builder.
 */
#include "calcfixtures.h"

#include "logic/document/calc_costsheet.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcCostSheet, OutlineNumbersInListOrder)
{
    Doc doc;
    doc.item(plainItem(1)) // 1
        .item(subItem(2, 1)) // 1.1
        .item(subItem(3, 1)) // 1.2
        .item(plainItem(4)) // 2
        .item(packageRow(9)) // 3
        .item(memberItem(5, 9)) // 3.1
        .item(subItem(6, 5, {{col::tc, 1}, {col::tcid, 9}})) // 3.1.1
        .item(memberItem(7, 9)) // 3.2
        .item(memberItem(8, 42)) // package missing: 4
        .item(subItem(10, 99)) // main missing: 5
        .item(subItem(11, 4)); // 2.1, though listed late
    const auto ctx = doc.ctx();
    EXPECT_EQ(sheetRowNumbers(ctx),
              (QStringList {"1", "1.1", "1.2", "2", "3", "3.1", "3.1.1", "3.2", "4", "5", "2.1"}));
    // Row 7 is the item with id 6. Rows 0 and 12 lie outside the eleven rows and yield an empty
    // text.
    EXPECT_EQ(sheetRowNo(ctx, 7), "3.1.1");
    EXPECT_EQ(sheetRowNo(ctx, 0), "");
    EXPECT_EQ(sheetRowNo(ctx, 12), "");
}

TEST(CalcCostSheet, OutlineNumbersOfZeroOneAndLoopingRows)
{
    Doc none;
    EXPECT_TRUE(sheetRowNumbers(none.ctx()).isEmpty());
    Doc one;
    one.item(subItem(1, 1)); // its own main item
    EXPECT_EQ(sheetRowNumbers(one.ctx()), QStringList {"1"});
    Doc loop;
    // Two rows that name each other as main item: the first is numbered as a top row and the
    // second hangs under it, so the numbering still ends.
    loop.item(subItem(1, 2)).item(subItem(2, 1)).item(plainItem(3));
    EXPECT_EQ(sheetRowNumbers(loop.ctx()), (QStringList {"1", "1.1", "2"}));
}

TEST(CalcCostSheet, LineTexts)
{
    Doc doc;
    doc.headCount = 4;
    doc
        .item(plainItem(
            1, {{col::ifzf, 1}, {col::jdmc, "漓江\t游船\r\n夜游"}, {col::zxfw, "第1天"}, {col::zxsl, 2}}))
        .item(subItem(2, 1, {{col::ifzf, 0}, {col::ifsx, 1}}))
        .item(packageRow(9, {{col::ifsx, 0}}))
        .item(memberItem(3, 9, {{col::ifsx, 1}}))
        .item(plainItem(4, {{col::ysf, "每人"}, {col::mpjg, "100"}, {col::sl, 1}}))
        .item(plainItem(5, {{col::ysf, "  "}, {col::mpjg, "100"}, {col::sl, 1}}))
        .item(plainItem(6, {{col::ysf, " / "}, {col::mpjg, "0"}, {col::sl, 1}}));
    const auto ctx = doc.ctx();
    // The parent's flags win over the child's own: row 2 has ifzf 0 but shows its main item's 自费,
    // and row 4 has ifsx 1 but shows its package's 未选. In row 5 a cost of 100 shared by 4 people
    // gives 25.
    const QList<std::pair<int, QStringList>> cases = {
        // row → self-paid text, selection text, extra rule
        {1, {"自费", "已选", ""}}, {2, {"自费", "已选", ""}},       {3, {"标配", "未选", ""}},
        {4, {"标配", "未选", ""}}, {5, {"标配", "已选", "每人25"}}, {6, {"标配", "已选", ""}},
        {7, {"标配", "已选", ""}},
    };
    for (const auto &[row, texts] : cases) {
        EXPECT_EQ(selfPaidText(ctx, row), texts.at(0)) << row;
        EXPECT_EQ(selectionText(ctx, row), texts.at(1)) << row;
        EXPECT_EQ(extraRuleText(ctx, row), texts.at(2)) << row;
    }
    // Each control character becomes one blank, so the CR LF pair leaves two.
    EXPECT_EQ(sheetName(ctx.item(1)), "漓江 游船  夜游");
    EXPECT_EQ(sheetRangeText(ctx.item(1)), "第1天");
    EXPECT_EQ(plain(sheetCount(ctx.item(1))), "2");
    EXPECT_EQ(plain(sheetCount(ctx.item(2))), "0");
    EXPECT_EQ(plain(sheetCount(ctx.item(3))), "1"); // a package row shows its costed count
    EXPECT_EQ(plain(sheetCount(ctx.item(4))), "0");
    EXPECT_EQ(sheetCellText("a\tb\rc\nd"), "a b c d");
}

} // namespace
