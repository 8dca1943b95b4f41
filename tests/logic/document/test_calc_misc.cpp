/*
 * Checks the smaller calculations behind dialogs, the header band, day imports and list views. The
 * document-based tests fill a document, take its context and query it by 1-based row or by record.
 * The view tests need no document: they build a bare table from column definitions and literal
 * cells and pass it straight to the function under test.
 */
#include "calcfixtures.h"

#include "logic/document/calc_dialogs.h"
#include "logic/document/calc_misc.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcDialogs, ItemFormLocksTheSubItemPage)
{
    Doc doc;
    // The sub-item and the package row are locked, while the main item and the package member are
    // not. A member is therefore treated like an ordinary main item here.
    doc.item(plainItem(1)).item(subItem(2, 1)).item(packageRow(3)).item(memberItem(4, 3));
    const auto ctx = doc.ctx();
    EXPECT_FALSE(subItemsLocked(ctx.item(1)));
    EXPECT_TRUE(subItemsLocked(ctx.item(2)));
    EXPECT_TRUE(subItemsLocked(ctx.item(3)));
    EXPECT_FALSE(subItemsLocked(ctx.item(4)));
}

TEST(CalcDialogs, DayArrangementMarksAndOtherDays)
{
    struct Case
    {
        const char *what;
        Row row;
        QString mark2; // on day 2
        bool otherDays2; // runs on a day other than day 2
    };
    // The trip has three days, so a list naming day 12 gives neither a mark nor another day; its
    // digit 2 must not match day 2. A sub-item goes by jsffz, even when jsff names a different
    // day, and falls back to jsff when jsffz is blank.
    const QList<Case> cases = {
        {"main item on day 2 only", plainItem(1, {{col::jsff, "<2>"}}), "√", false},
        {"main item on days 2 and 3", plainItem(1, {{col::jsff, "<2>,<3>"}}), "√", true},
        {"main item on day 12 only", plainItem(1, {{col::jsff, "<12>"}}), "", false}, // day 12 is no day
        {"main item on day 3", plainItem(1, {{col::jsff, "<3>"}}), "", true},
        {"whole trip", plainItem(1, {{col::jsff, "<100>"}}), "√", true},
        {"sub-item by its own list", subItem(2, 1, {{col::jsff, "<3>"}, {col::jsffz, "<2>"}}), "√", false},
        {"sub-item with a blank own list", subItem(2, 1, {{col::jsff, "<2>,<3>"}, {col::jsffz, " "}}), "√",
         true},
        {"no list", plainItem(1), "", false},
    };
    for (const Case &c : cases) {
        Doc doc;
        doc.tripDays(3).item(c.row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(arrangedMark(ctx.item(1), 2), c.mark2) << c.what;
        EXPECT_EQ(runsOnOtherDays(ctx, 1, 2), c.otherDays2) << c.what;
    }
    // On a one-day trip the whole-trip item runs on no other day.
    Doc oneDay;
    oneDay.tripDays(1).item(plainItem(1, {{col::jsff, "<100>"}}));
    EXPECT_FALSE(runsOnOtherDays(oneDay.ctx(), 1, 1));
}

TEST(CalcDialogs, ArrangementListShowsItsKind)
{
    Doc doc;
    // Kind alone is not enough: row 3 has the lodging kind but is a package row and stays out,
    // while the sub-item in row 2 is shown.
    doc.item(plainItem(1, {{col::lx, kind::kLodging}}))
        .item(subItem(2, 1, {{col::lx, kind::kLodging}}))
        .item(packageRow(3, {{col::lx, kind::kLodging}}))
        .item(plainItem(4, {{col::lx, kind::kMeal}}));
    const auto ctx = doc.ctx();
    EXPECT_TRUE(arrangementShows(ctx.item(1), kind::kLodging));
    EXPECT_TRUE(arrangementShows(ctx.item(2), kind::kLodging));
    EXPECT_FALSE(arrangementShows(ctx.item(3), kind::kLodging));
    EXPECT_FALSE(arrangementShows(ctx.item(4), kind::kLodging));
}

TEST(CalcHeaderBand, DiscountDefaultQuoteAndCostPrice)
{
    struct Case
    {
        const char *ftdyf;
        const char *zkbj;
        const char *zk; // nullptr: none
        const char *discount;
        const char *quote;
        QString costPrice;
    };
    // FTDYF and zkbj add up to the cost price, and a nonzero zkbj switches the note to 含. With
    // 9000 + 1000 and a rate of 0.85 the quote is 8500 and the discount 1500. For 100.01 at 0.35
    // the quote 35.0035 rounds to 35 and the discount is 65.01, so both still add up to the cost
    // price. A rate of 1, 0, below 0 or null takes nothing off. With 300 off a price of 200 the
    // quote stops at 0, but the discount still reads 300.
    const QList<Case> cases = {
        {"10000", "0", "0.85", "1500", "8500", "10000（不含自费项目）"},
        {"9000", "1000", "0.85", "1500", "8500", "10000（含自费项目）"},
        {"100.01", "0", "0.35", "65.01", "35", "100.01（不含自费项目）"},
        {"10000", "0", "300", "300", "9700", "10000（不含自费项目）"}, // above 1: an amount off
        {"200", "0", "300", "300", "0", "200（不含自费项目）"}, // never below 0
        {"10000", "0", "1", "0", "10000", "10000（不含自费项目）"},
        {"10000", "0", "0", "0", "10000", "10000（不含自费项目）"},
        {"10000", "0", "-0.5", "0", "10000", "10000（不含自费项目）"},
        {"10000", "0", nullptr, "0", "10000", "10000（不含自费项目）"},
        {nullptr, nullptr, nullptr, "0", "0", "0（不含自费项目）"},
    };
    for (const Case &c : cases) {
        Doc doc;
        // The header row must exist even when the three fields stay null. The calls below add to
        // that same row, since the second case needs all three values at once.
        doc.head({});
        if (c.ftdyf)
            doc.head({{col::FTDYF, c.ftdyf}});
        if (c.zkbj)
            doc.head({{col::zkbj, c.zkbj}});
        if (c.zk)
            doc.head({{col::zk, c.zk}});
        const auto ctx = doc.ctx();
        EXPECT_EQ(plain(discountAmount(ctx)), c.discount) << (c.zk ? c.zk : "null");
        EXPECT_EQ(plain(defaultQuote(ctx)), c.quote) << (c.zk ? c.zk : "null");
        EXPECT_EQ(costPriceDisplay(ctx), c.costPrice);
    }
    // Without a header row every figure is 0.
    Doc noHeader;
    EXPECT_EQ(plain(defaultQuote(noHeader.ctx())), "0");
}

TEST(CalcReferences, DayImportFilters)
{
    Doc doc;
    doc.item(plainItem(1, {{col::drmbid, 5}, {col::jsff, "<2>"}}))
        .item(plainItem(2, {{col::drmbid, 6}, {col::jsff, "<2>"}}))
        .item(plainItem(3, {{col::drmbid, 5}, {col::jsff, "<100>"}}))
        .item(subItem(4, 1, {{col::drmbid, 5}, {col::jsfs, 0}, {col::jsffz, "<2>"}}))
        .item(packageRow(7, {{col::drmbid, 5}, {col::jsff, "<2>"}}))
        .item(plainItem(8, {{col::drmbid, 5}, {col::jsff, "<12>"}}))
        .item(subItem(9, 1, {{col::drmbid, 5}, {col::jsfs, 3}, {col::jsff, "<2>"}}))
        .item(plainItem(10, {{col::jsff, "<2>"}}));
    const auto ctx = doc.ctx();
    // Row numbers are positions, so row 5 is the package with id 7 and row 7 the sub-item with id
    // 9. Both checks need drmbid 5 and a list naming day 2 itself: the whole-trip entry <100> in
    // row 3 and <12> in row 6 do not match. Sub-items fail the first check but pass the second,
    // and a package row fails both.
    const QList<std::pair<int, std::pair<bool, bool>>> cases = {
        // row → (day item, runs on the day)
        {1, {true, true}},   {2, {false, false}}, {3, {false, false}}, {4, {false, true}},
        {5, {false, false}}, {6, {false, false}}, {7, {false, true}},  {8, {false, false}},
    };
    for (const auto &[row, expected] : cases) {
        EXPECT_EQ(refDayItem(ctx, row, 5, 2), expected.first) << row;
        EXPECT_EQ(refRunsOnDay(ctx, row, 5, 2), expected.second) << row;
    }
}

// Cells are filled by column position, so the values of each row must follow the order of the
// column definitions.
Table viewOf(const QString &layoutName, const QList<ColumnDef> &columns, const QList<QList<Value>> &rows)
{
    Table table(layoutName, columns);
    for (const QList<Value> &values : rows) {
        const int r = table.appendRow();
        for (int c = 0; c < values.size(); ++c)
            table.setValue(r, c, values.at(c));
    }
    return table;
}

TEST(CalcViews, MaxIdErrorCountLogTextAndFieldChoice)
{
    // Null ids are skipped and an empty view gives 0. The lone -4 shows that 0 is not a lower
    // limit: a maximum that started from 0 would fail here.
    const QList<ColumnDef> idColumns {{col::id, "long"}};
    EXPECT_EQ(maxId(viewOf("d_orv_bjd_data", idColumns, {})), 0);
    EXPECT_EQ(maxId(viewOf("d_orv_bjd_data", idColumns, {{3}, {Value()}, {11}, {7}})), 11);
    EXPECT_EQ(maxId(viewOf("d_orv_bjd_data", idColumns, {{-4}})), -4);

    const QList<ColumnDef> logColumns {
        {"orvname", "char(200)"}, {"pathname", "char(200)"}, {"haderror", "long"}};
    const Table log = viewOf("d_log_data", logColumns,
                             {{"a.orv", "/home/u/a.orv", 1}, {"b.orv", "  ", 0}, {"c.orv", Value(), 2}});
    // Rows with a nonzero haderror are counted, not added up: 1, 0 and 2 give 2, not 3.
    EXPECT_EQ(errorCount(log), 2);
    EXPECT_EQ(errorCount(viewOf("d_log_data", logColumns, {})), 0);
    // The path goes in brackets after the name, and a blank or null path drops the brackets as
    // well.
    EXPECT_EQ(logFileText(log.record(1)), "a.orv（/home/u/a.orv）");
    EXPECT_EQ(logFileText(log.record(2)), "b.orv");
    EXPECT_EQ(logFileText(log.record(3)), "c.orv");

    const QList<ColumnDef> fieldColumns {{col::xz, "long"}};
    struct Case
    {
        QList<QList<Value>> rows;
        int chosen;
        bool all;
    };
    // Only the value 1 marks a field as chosen; null and 2 do not, unlike in the day pickers. An
    // empty list has nothing chosen and so does not count as all chosen.
    const QList<Case> cases = {
        {{}, 0, false},         {{{1}}, 1, true}, {{{0}}, 0, false}, {{{1}, {Value()}, {1}}, 2, false},
        {{{1}, {2}}, 1, false},
    };
    for (const Case &c : cases) {
        const Table fields = viewOf("d_sq_zdlb", fieldColumns, c.rows);
        EXPECT_EQ(chosenFieldCount(fields), c.chosen) << c.rows.size();
        EXPECT_EQ(allFieldsChosen(fields), c.all) << c.rows.size();
    }
}

} // namespace
