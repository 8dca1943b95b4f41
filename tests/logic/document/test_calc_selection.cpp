/*
 * Checks how a row's selected and self-paid states follow from its own flags and those of the main
 * item or package above it. Small documents are built row by row and queried through their
 * context, first one row at a time and then as sets of id tokens. Links that form a loop, parents
 * that do not exist and rows out of range must all give an answer.
 */
#include "calcfixtures.h"

#include "logic/document/calc_selection.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcSelection, SubItemsFollowTheirMainItemAndMembersTheirPackage)
{
    struct Case
    {
        const char *what;
        QList<Row> rows; // the last row is examined
        bool selected;
        bool selfPaid;
    };
    // The two states combine differently. A row is selected when it and the rows above it are, but
    // its self-paid state comes from the parent alone if there is one, so a self-paid sub-item of
    // a standard main item is standard. The states are also independent: the sub-item under the
    // unselected, self-paid package is unselected yet self-paid.
    const QList<Case> cases = {
        {"plain item", {plainItem(1, {{col::ifzf, 1}})}, true, true},
        {"unselected plain item", {plainItem(1, {{col::ifsx, 0}})}, false, false},
        {"sub-item of an unselected main item",
         {plainItem(1, {{col::ifsx, 0}}), subItem(2, 1)},
         false,
         false},
        {"unselected sub-item of a selected main item",
         {plainItem(1), subItem(2, 1, {{col::ifsx, 0}})},
         false,
         false},
        {"sub-item takes the main item's self-paid state",
         {plainItem(1, {{col::ifzf, 1}}), subItem(2, 1, {{col::ifzf, 0}})},
         true,
         true},
        {"self-paid sub-item of a standard main item",
         {plainItem(1), subItem(2, 1, {{col::ifzf, 1}})},
         true,
         false},
        {"sub-item whose main item is missing keeps its own flags",
         {subItem(2, 1, {{col::ifzf, 1}})},
         true,
         true},
        {"member of an unselected package",
         {packageRow(9, {{col::ifsx, 0}}), memberItem(2, 9)},
         false,
         false},
        {"member takes the package's self-paid flag",
         {packageRow(9, {{col::ifzf, 1}}), memberItem(2, 9, {{col::ifzf, 0}})},
         true,
         true},
        {"member whose package is missing keeps its own flags",
         {memberItem(2, 9, {{col::ifzf, 1}})},
         true,
         true},
        {"sub-item of a member of an unselected package",
         {packageRow(9, {{col::ifsx, 0}, {col::ifzf, 1}}), memberItem(2, 9),
          subItem(3, 2, {{col::tc, 1}, {col::tcid, 9}})},
         false,
         true},
        {"ifsx 2 counts as selected", {plainItem(1, {{col::ifsx, 2}})}, true, false},
    };
    for (const Case &c : cases) {
        Doc doc;
        for (const Row &row : c.rows)
            doc.item(row);
        const auto ctx = doc.ctx();
        // Rows count from 1, so itemCount is the number of the last row.
        EXPECT_EQ(isSelected(ctx, ctx.itemCount()), c.selected) << c.what;
        EXPECT_EQ(isSelfPaid(ctx, ctx.itemCount()), c.selfPaid) << c.what;
    }
}

TEST(CalcSelection, SubItemsNamingEachOtherDoNotLoop)
{
    Doc doc;
    // Rows 1 and 2 name each other as main item and row 3 names itself, so following the links
    // upward without a stop would not end.
    doc.item(subItem(1, 2)).item(subItem(2, 1, {{col::ifzf, 1}})).item(subItem(3, 3));
    const auto ctx = doc.ctx();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(isSelected(ctx, row));
        (void)isSelfPaid(ctx, row);
    }
    // The document has three rows, so 0 and 4 lie on either side of it.
    EXPECT_FALSE(isSelected(ctx, 0));
    EXPECT_FALSE(isSelfPaid(ctx, 4));
}

TEST(CalcSelection, TokenSets)
{
    Doc doc;
    doc.item(plainItem(12, {{col::ifzf, 1}}))
        .item(plainItem(3))
        .item(plainItem(7, {{col::ifsx, 0}}))
        .item(packageRow(20, {{col::ifzf, 1}}))
        .item(packageRow(9, {{col::ifsx, 0}}))
        .item(memberItem(4, 20))
        .item(subItem(5, 12, {{col::ifzf, 1}}))
        .item(plainItem(3)); // a repeated id appears once
    const auto ctx = doc.ctx();
    // Sorted by number, since text order would put 12 first. Item 7 is unselected and packages are
    // kept out.
    EXPECT_EQ(tokenSet(ctx, TokenSet::SelectedItems), "<3>,<4>,<5>,<12>");
    EXPECT_EQ(tokenSet(ctx, TokenSet::SelectedPackages), "<20>");
    // Sub-item 5 is listed with its main item 12. Member 4 is not listed, though its package 20 is
    // self-paid; the package appears in its own set below.
    EXPECT_EQ(tokenSet(ctx, TokenSet::SelfPaidItems), "<5>,<12>");
    EXPECT_EQ(tokenSet(ctx, TokenSet::SelfPaidPackages), "<20>");
    Doc empty;
    for (const TokenSet which : {TokenSet::SelectedItems, TokenSet::SelectedPackages, TokenSet::SelfPaidItems,
                                 TokenSet::SelfPaidPackages})
        EXPECT_EQ(tokenSet(empty.ctx(), which), "");
}

} // namespace
