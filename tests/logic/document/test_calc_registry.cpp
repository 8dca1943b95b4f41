/*
 * Looks computed values up by layout name and value name and compares the text they give. Several
 * tests share sampleDoc, take a context from it and pass that to evaluate with a row number and,
 * where a value needs a day, kind, package or view, an EvalArgs. The expected texts follow from
 * the sample's figures, so changing sampleDoc shifts results in several tests at once. Later tests
 * cover values taken over a whole table, small views supplied by the caller, and rows outside the
 * data.
 */
#include "calcfixtures.h"

#include "logic/document/calcregistry.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

// The tests share one registry through a const reference; whatever differs between calls goes in
// through the context, row and EvalArgs.
const CalcRegistry &reg()
{
    return CalcRegistry::instance();
}

// A small document with every kind of row, three days and a header.
Doc sampleDoc()
{
    Doc doc;
    // Rows are numbered from 1 in the order added and differ from the ids: row 1 is item 1, row 2
    // its sub-item 2, row 3 package 9 and row 4 that package's member 3. Tests address rows, while
    // packageId and the tags use ids.
    doc.day(1, {{col::zc, 1}, {col::ifzs, 1}, {col::xcap, "1<sxt>2<sxt>B<sxt>1<sxrn>"}})
        .day(2, {{col::yc, 1}})
        .day(3)
        .head({{col::FTDYF, "300"}, {col::zkbj, "120"}, {col::zk, "0.9"}})
        .item(plainItem(1,
                        {{col::jdmc, "漓江"},
                         {col::mpjg, "100"},
                         {col::sl, 2},
                         {col::xmje, "1"},
                         {col::dw, "元"},
                         {col::jsff, "<1>,<2>"},
                         {col::lx, kind::kLodging},
                         {col::zxfw, "第1、2天"}}))
        .item(subItem(
            2, 1, {{col::jdmc, "竹筏"}, {col::mpjg, "80"}, {col::sl, 1}, {col::ifzf, 1}, {col::jsff, "<1>"}}))
        .item(packageRow(9, {{col::jdmc, "套餐"}, {col::xmje, "50"}}))
        .item(memberItem(3, 9, {{col::jdmc, "象山"}, {col::mpjg, "50"}, {col::sl, 1}, {col::ysf, "/"}}));
    // The head count divides the price of the member in row 4, whose ysf is "/": 50 × 1 / 2 = 25
    // for each person.
    doc.headCount = 2;
    return doc;
}

TEST(CalcRegistry, NamesAndLayoutsMatchWithoutRegardToCase)
{
    const Doc doc = sampleDoc();
    const auto ctx = doc.ctx();
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_rc_jindian_data", u"compute_IFSX", ctx, 2), "1");
    EXPECT_EQ(reg().evaluate(u"D_ORV_BJD_RC_JINDIAN_DATA", u"compute_ifsx", ctx, 2), "1");
    // Day 1 has zc set and gets the mark; day 2 has no zc and gives an empty text on the next
    // line.
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_rc", u"compute_IFZC", ctx, 1), "√");
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_rc", u"compute_ifzc", ctx, 2), "");
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_jdbz", u"Lookupdisplay(hsbj)", ctx, 1), "420（含自费项目）");
    EXPECT_TRUE(reg().contains(u"d_orv_bjd_rc_jindian_data", u"COMPUTE_HSJGD"));
    // Unknown names and layouts, and names of another layout, give "".
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_rc_jindian_data", u"compute_nosuch", ctx, 1), "");
    EXPECT_EQ(reg().evaluate(u"d_nosuch", u"compute_ifsx", ctx, 1), "");
    // compute_hsjgd exists for the day item layout, as checked above, so this shows that the name
    // is looked up within the given layout and not across all of them.
    EXPECT_EQ(reg().evaluate(u"d_orv_bjd_rc", u"compute_hsjgd", ctx, 1), "");
    EXPECT_FALSE(reg().function(u"d_orv_bjd_rc", u"compute_hsjgd"));
}

TEST(CalcRegistry, EvaluatedTextOfNumbersFlagsAndTexts)
{
    const Doc doc = sampleDoc();
    const auto ctx = doc.ctx();
    const QString items = layout::kItems;
    struct Case
    {
        QString layout;
        const char *name;
        // Counts in the layout's own table: row 3 is the package in the item layouts but day 3 in
        // the day list.
        int row;
        QString text;
    };
    // Row 1 costs 100 × 2 = 200, and its xmje of 1 makes 201. The standard total is 201 + 50 for
    // the package = 251; the sub-item's 80 and the member's 25 do not add to it. In the header,
    // 300 + 120 = 420, times 0.9 gives 378, and the discount is the remaining 42. Row 2 is flagged
    // self-paid but counts as standard because its main item is.
    const QList<Case> cases = {
        {items, "compute_hsjg", 1, "200"},
        {items, "compute_hsjgd", 1, "201"},
        {viewlayout::kItemForm, "compute_xmfy", 1, "200"},
        {items, "compute_renshu", 1, "2"},
        {items, "compute_yse", 4, "25"},
        {items, "compute_xmfzfje", 1, "201"},
        {items, "compute_xmfzfje", 3, "50"},
        {items, "compute_xmfzfje", 4, "0"},
        {items, "compute_ifzf", 2, "0"},
        {items, "compute_ifzflist", 1, "0"},
        {items, "compute_ssjdidsort", 2, "3"},
        {items, "compute_jdmc2", 1, "漓江"},
        {items, "compute_zsall", 1, "第1、2天：漓江"},
        {items, "compute_auto", 1, "漓江。"},
        {viewlayout::kSubItemList, "compute_jdmcjg", 2, "竹筏(自费80元)"},
        {viewlayout::kCostSheetItems, "compute_id", 4, "2.1"},
        {viewlayout::kCostSheetItems, "compute_hsje", 4, "25"},
        {viewlayout::kCostSheetItems, "compute_je", 4, "50"},
        {viewlayout::kCostSheetItems, "compute_fjsf", 4, "/25"},
        {viewlayout::kCostSheetItems, "compute_ifzfcn", 2, "标配"},
        {viewlayout::kCostSheetItems, "compute_fzfhsjeall", 1, "251"},
        {viewlayout::kCostSheet, "compute_hsjemx", 1, "（其中标配项目251 自费项目0）"},
        {viewlayout::kPackageMembers, "compute_renshu", 1, "2"},
        {viewlayout::kItemForm, "compute_lockzxm", 2, "1"},
        {viewlayout::kItemForm, "compute_zxsl", 1, "2"},
        {viewlayout::kDayList, "compute_yc", 1, "早餐"},
        {viewlayout::kDayList, "compute_rcidall", 1, "<1>,<2>,<3>"},
        {viewlayout::kDayList, "compute_zslb", 3, "第1、2天：漓江"},
        {viewlayout::kStandardsBand, "compute_zkje", 1, "42"},
        {layout::kHeader, "compute_abj", 1, "378"},
        {viewlayout::kPackageTagPalette, "compute_xmbqje", 3, "<orv:项目ID9费用>"},
        {viewlayout::kPackageTagPalette, "compute_xmmc", 3, "套餐"},
        {viewlayout::kDayTagPalette, "compute_xmmc", 3, "名称"},
    };
    // The layout and name are streamed into the failure message, since the loop would otherwise
    // not tell which case failed.
    for (const Case &c : cases)
        EXPECT_EQ(reg().evaluate(c.layout, QString::fromLatin1(c.name), ctx, c.row), c.text)
            << qPrintable(c.layout) << " " << c.name;
}

TEST(CalcRegistry, WholeTableValuesDoNotDependOnTheRow)
{
    const QList<std::pair<QString, QString>> values = {
        {layout::kItems, "compute_zsall"},
        {layout::kItems, "compute_ifsxxmall"},
        {layout::kItems, "compute_tc_ifzfall"},
        {viewlayout::kCostSheetItems, "compute_fzfhsjeall"},
        {viewlayout::kCostSheetItems, "compute_zfhsjeall"},
        {viewlayout::kSubItemList, "compute_hsjgdsum"},
        {viewlayout::kPackageMembers, "compute_tcjesum"},
        {viewlayout::kPackageMembers, "compute_tcxmall"},
        {viewlayout::kDayList, "compute_rcidall"},
        {viewlayout::kStandardsBand, "compute_zkje"},
    };
    // Three sizes of document: without any rows, with a single item, and the full sample. In the
    // first, every row number asked for lies outside the tables.
    Doc none;
    Doc one;
    one.tripDays(1).item(plainItem(1, {{col::mpjg, "10"}, {col::sl, 1}, {col::lx, kind::kLodging}}));
    const Doc full = sampleDoc();
    EvalArgs args;
    // Needed by the package member values, which belong to one package. The two smaller documents
    // have no package 9, so there the values must agree between rows for a package that is not
    // found.
    args.packageId = 9;
    for (const Doc *doc : std::initializer_list<const Doc *> {&none, &one, &full}) {
        const auto ctx = doc->ctx();
        for (const auto &[layoutName, name] : values) {
            const QString atRow1 = reg().evaluate(layoutName, name, ctx, 1, args);
            EXPECT_EQ(reg().evaluate(layoutName, name, ctx, 2, args), atRow1) << qPrintable(name);
            // Row 0 is before the first row, so a value that reads the current row instead of the
            // table would differ here.
            EXPECT_EQ(reg().evaluate(layoutName, name, ctx, 0, args), atRow1) << qPrintable(name);
        }
    }
    // A sum over no rows is "0", not an empty text. The next line asks for row 2 of a document
    // with one item and still gets its 10 × 1 = 10.
    EXPECT_EQ(reg().evaluate(viewlayout::kCostSheetItems, u"compute_fzfhsjeall", none.ctx(), 1), "0");
    EXPECT_EQ(reg().evaluate(viewlayout::kCostSheetItems, u"compute_fzfhsjeall", one.ctx(), 2), "10");
}

TEST(CalcRegistry, ParametersOfPerDayListsAndDialogs)
{
    const Doc doc = sampleDoc();
    const auto ctx = doc.ctx();
    const QString dayItems = layout::kDayItems;
    EvalArgs day1;
    day1.day = 1;
    EvalArgs day2;
    day2.day = 2;
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_rcid", ctx, 1, day1), "<1>");
    // Without a day the result is a single blank, not an empty text, so code testing for emptiness
    // must allow for it.
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_rcid", ctx, 1), " ");
    // Item 1 has jsff "<1>,<2>" and shows on day 2; the sub-item in row 2 has "<1>" and does not.
    // With no day given, even item 1 is hidden.
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_visible", ctx, 1, day2), "1");
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_visible", ctx, 2, day2), "0");
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_visible", ctx, 1), "0");
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_sx", ctx, 2, day1), "1");
    EXPECT_EQ(reg().evaluate(dayItems, u"compute_sx", ctx, 1, day1), "");

    // The day dialog: the lock counts the arranged items of the form's day.
    EXPECT_EQ(reg().evaluate(viewlayout::kDayForm, u"compute_xm_zs", ctx, 2), "1");
    // Here the row itself is the day, so no EvalArgs is needed. The lodging item covers days 1 and
    // 2, which gives 1 for day 2 and 0 for day 3.
    EXPECT_EQ(reg().evaluate(viewlayout::kDayForm, u"compute_xm_zs", ctx, 3), "0");
    EXPECT_EQ(reg().evaluate(viewlayout::kDayForm, u"compute_ifzs", ctx, 1), "√");

    // The arrangement list needs both a day and a kind. Item 1 is lodging on day 2 and is visible;
    // the package in row 3 has neither and is not.
    EvalArgs arranged;
    arranged.day = 2;
    arranged.kind = kind::kLodging;
    EXPECT_EQ(reg().evaluate(viewlayout::kArrangementItems, u"compute_xc", ctx, 1, arranged), "√");
    EXPECT_EQ(reg().evaluate(viewlayout::kArrangementItems, u"compute_posrcid", ctx, 1, arranged), "1");
    EXPECT_EQ(reg().evaluate(viewlayout::kArrangementItems, u"compute_visible", ctx, 1, arranged), "1");
    EXPECT_EQ(reg().evaluate(viewlayout::kArrangementItems, u"compute_visible", ctx, 3, arranged), "0");

    // Package 9 has one member, so the sum is that member's 50 × 1 / 2 = 25, the count is 1 and
    // the name list is its name alone.
    EvalArgs members;
    members.packageId = 9;
    // The member is priced for the group: its share of the two persons is what it adds to the package.
    EXPECT_EQ(reg().evaluate(viewlayout::kPackageMembers, u"compute_tcjesum", ctx, 1, members), "25");
    EXPECT_EQ(reg().evaluate(viewlayout::kPackageMembers, u"compute_xmsl", ctx, 1, members), "1");
    EXPECT_EQ(reg().evaluate(viewlayout::kPackageMembers, u"compute_tcxmall", ctx, 1, members), "象山");
}

// The toolbox reads a package member's label and cost total from its copy of the day item list, whose
// layout carries the item list's label and cost columns besides the per-day ones.
TEST(CalcRegistry, DayItemListCarriesTheItemLabelAndCostTotal)
{
    const Doc doc = sampleDoc();
    const auto ctx = doc.ctx();
    struct Case
    {
        const char *name;
        int row;
        QString text;
    };
    // Row 4 gives the member's whole 50 here, not the share of 25 that compute_yse gives for the
    // same row. Row 3 takes its 50 from the package's xmje.
    const QList<Case> cases = {
        {"compute_jdmc2", 1, "漓江"}, {"compute_jdmc2", 4, "象山"}, {"compute_hsjgd", 1, "201"},
        {"compute_hsjgd", 4, "50"},   {"compute_hsjgd", 3, "50"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(reg().evaluate(layout::kDayItems, name, ctx, c.row), c.text) << c.name << " row " << c.row;
        // The same figure as the items table's own column.
        EXPECT_EQ(reg().evaluate(layout::kDayItems, name, ctx, c.row),
                  reg().evaluate(layout::kItems, name, ctx, c.row))
            << c.name;
    }
}

TEST(CalcRegistry, DayListWorkViewAndPickers)
{
    // Six days, so that day 5, which follows the chosen day 4, is still part of the trip.
    Doc doc;
    doc.tripDays(6);
    const auto ctx = doc.ctx();
    Table work(viewlayout::kDayListWork, {{col::rcid, "long"}, {"rcid2", "long"}, {"rcid3", "long"}});
    // The days go in as 4, then 2, to show that the results below do not follow row order. Columns
    // are addressed by position from 0, rows by the number appendRow returns.
    for (const qint64 id : {4, 2}) {
        const int r = work.appendRow();
        work.setValue(r, 0, id);
        work.setValue(r, 1, id);
        work.setValue(r, 2, id);
    }
    EvalArgs args;
    args.view = &work;
    const QString w = viewlayout::kDayListWork;
    // Days 4 and 2 come out sorted, the count is 2 and the first day is 2, although row 1 holds
    // day 4. The following days are 2 + 1 = 3 and 4 + 1 = 5, so the first of those is 3.
    EXPECT_EQ(reg().evaluate(w, u"compute_jsffall", ctx, 1, args), "第2、4天");
    EXPECT_EQ(reg().evaluate(w, u"compute_zxslall", ctx, 1, args), "2");
    EXPECT_EQ(reg().evaluate(w, u"compute_sumfirstrcid", ctx, 1, args), "2");
    EXPECT_EQ(reg().evaluate(w, u"compute_nextdayall", ctx, 1, args), "<3>,<5>");
    EXPECT_EQ(reg().evaluate(w, u"compute_zxslndall", ctx, 1, args), "2");
    EXPECT_EQ(reg().evaluate(w, u"compute_sumfirstrcid2", ctx, 1, args), "3");
    // Without its rows the view has no value.
    EXPECT_EQ(reg().evaluate(w, u"compute_jsffall", ctx, 1), "");

    // Both days are marked as chosen, which gives the count of 2 and the text naming days 1 and 2.
    Table picker(viewlayout::kDayPicker, {{col::rcid, "long"}, {col::choose, "long"}});
    for (int id = 1; id <= 2; ++id) {
        const int r = picker.appendRow();
        picker.setValue(r, 0, id);
        picker.setValue(r, 1, 1);
    }
    EvalArgs pick;
    pick.view = &picker;
    EXPECT_EQ(reg().evaluate(viewlayout::kDayPicker, u"compute_qc", ctx, 2, pick), "1");
    // The same table serves a second layout: the layout argument picks the function, and the rows
    // come from args.view.
    EXPECT_EQ(reg().evaluate(viewlayout::kSubItemDayPicker, u"compute_zxsl", ctx, 1, pick), "2");
    EXPECT_EQ(reg().evaluate(viewlayout::kDayPicker, u"compute_jsffall", ctx, 1, pick), "第1、2天");
}

TEST(CalcRegistry, EveryValueToleratesRowsOutsideItsView)
{
    const Doc doc = sampleDoc();
    const auto ctx = doc.ctx();
    EvalArgs withArgs;
    // Every layout gets the day table as its view, including those that expect other columns, so a
    // value must also cope with columns it does not find.
    withArgs.view = &doc.days;
    withArgs.day = 1;
    withArgs.reference = 5;
    withArgs.packageId = 9;
    withArgs.kind = kind::kLodging;
    int evaluated = 0;
    for (const QString &layoutName : reg().layouts()) {
        for (const QString &name : reg().names(layoutName)) {
            for (const EvalArgs &args : {EvalArgs(), withArgs}) {
                // The sample has three days and four items: 4 is just past the last day and 5 just
                // past the last item, while -1 and 0 lie before the first row.
                for (const int row : {-1, 0, 1, 4, 5, 1000}) {
                    (void)reg().evaluate(layoutName, name, ctx, row, args);
                    ++evaluated;
                }
            }
        }
    }
    // Guards against loops that run over an empty or nearly empty registry and so pass without
    // testing. Each name is evaluated 2 × 6 = 12 times, so at least 84 names are needed: 84 × 12 =
    // 1008.
    EXPECT_GT(evaluated, 1000);
}

} // namespace
