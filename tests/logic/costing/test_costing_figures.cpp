/*
 * Builds small documents in memory, runs the control's refresh steps on them and compares header
 * totals, item amounts, head count and day lists with figures worked out by hand. Rows are
 * collected in a Doc, documentOf turns it into a control, uf_flashxm then fills the derived item
 * columns and uf_flashhs the header totals. Other tests go through uf_flash, uf_refresh or
 * uf_setvalue and expect the totals to follow. Results are read from the control's own tables, so
 * an assertion sees what the last step wrote.
 */
#include "costingfixtures.h"

#include "logic/control/refreshchain.h"
#include "logic/costing/costingfigures.h"
#include "logic/document/calc_money.h"

using namespace orv;
using namespace calctest;
using costingtest::documentOf;

namespace {

// The ids 11 and 12 differ from the day numbers on purpose: "<11>" is the first day and "<12>" the
// second, so code that mixes up id and position gives wrong figures.
Doc twoDays()
{
    Doc doc;
    doc.day(11).day(12);
    return doc;
}

// The three header totals of one run. Standard rows go to FTDYF, self-paid rows to zkbj, and in
// each case here hsbj is the sum of the two.
struct Figures
{
    Decimal FTDYF;
    Decimal zkbj;
    Decimal hsbj;
};

// The null check comes first so that an expected 0 has to be a stored 0, as in the case without
// items, and not a total that was left empty.
void expectFigures(const Table &header, const Figures &want)
{
    for (const QString &column : {col::FTDYF, col::zkbj, col::hsbj})
        EXPECT_FALSE(header.value(1, column).isNull()) << qPrintable(column);
    EXPECT_EQ(header.decimal(1, col::FTDYF), want.FTDYF);
    EXPECT_EQ(header.decimal(1, col::zkbj), want.zkbj);
    EXPECT_EQ(header.decimal(1, col::hsbj), want.hsbj);
}

TEST(CostingFigures, HeaderTotalsCountEachCostOnce)
{
    struct Case
    {
        const char *what;
        QList<Row> rows;
        // An empty Value leaves the header's head count null; only the last case sets one, where
        // 400 × 1 ÷ 4 gives 100 per person.
        Value renshu;
        Figures want;
    };
    // Which total an amount goes to is decided by the top row alone. A self-paid sub-item of a
    // standard item still counts as standard (100 + 40 + 30 = 170 in FTDYF), and standard members
    // of a self-paid package count as self-paid (30 + 40 = 70 in zkbj). A price on the package row
    // wins over its members: 200 × 1 stays 200 and the member's 30 is not added. Without a count
    // the priced package is taken once, hence 500, while 80 × 2 gives 160.
    const QList<Case> cases = {
        {"no items", {}, Value(), {0, 0, 0}},
        {"standard and self-paid",
         {plainItem(1, {{col::mpjg, 100}, {col::sl, 3}}),
          plainItem(2, {{col::mpjg, 120}, {col::jsff, "<11>"}, {col::ifzf, 1}})},
         Value(),
         {300, 120, 420}},
        {"unselected rows count nowhere",
         {plainItem(1, {{col::mpjg, 100}, {col::jsff, "<11>"}, {col::ifsx, 0}}),
          plainItem(2, {{col::mpjg, 50}, {col::jsff, "<11>"}})},
         Value(),
         {50, 0, 50}},
        {"sub-items inside their main item",
         {plainItem(1, {{col::mpjg, 100}, {col::jsff, "<11>"}}),
          subItem(2, 1, {{col::jsfs, 0}, {col::jsffz, "<11>"}, {col::mpjg, 40}}),
          subItem(3, 1, {{col::jsfs, 0}, {col::jsffz, "<11>"}, {col::mpjg, 30}, {col::ifzf, 1}})},
         Value(),
         {170, 0, 170}},
        {"members inside their package",
         {packageRow(10, {{col::ifzf, 1}}), memberItem(11, 10, {{col::mpjg, 30}, {col::jsff, "<11>"}}),
          memberItem(12, 10, {{col::mpjg, 40}, {col::jsff, "<12>"}})},
         Value(),
         {0, 70, 70}},
        {"a package price replaces its members'",
         {packageRow(10, {{col::mpjg, 200}, {col::sl, 1}}),
          memberItem(11, 10, {{col::mpjg, 30}, {col::jsff, "<11>"}})},
         Value(),
         {200, 0, 200}},
        {"a priced package without a count is one package per person",
         {packageRow(10, {{col::mpjg, 500}}), memberItem(11, 10, {{col::mpjg, 30}, {col::jsff, "<11>"}}),
          packageRow(20, {{col::mpjg, 80}, {col::sl, 2}, {col::ifzf, 1}})},
         Value(),
         {500, 160, 660}},
        {"a row without a price adds 0",
         {plainItem(1, {{col::jsff, "<11>"}}),
          plainItem(2, {{col::mpjg, 80}, {col::jsff, "<11>"}, {col::ifzf, 1}})},
         Value(),
         {0, 80, 80}},
        {"per-person figures use this run's head count",
         {plainItem(1, {{col::mpjg, 400}, {col::sl, 1}, {col::ysf, "每人"}})},
         Value(4),
         {100, 0, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc = twoDays();
        for (const Row &row : c.rows)
            doc.item(row);
        // The stale 999 must be overwritten, which matters above all for the case without items,
        // where a run that skipped empty documents would leave it standing.
        doc.head({{col::renshu, c.renshu}, {col::hsbj, 999}});
        const auto control = documentOf(doc);
        // Same order as in the other tests that call the steps singly: item columns first, then
        // the totals over them.
        control->uf_flashxm();
        control->uf_flashhs();
        expectFigures(*control->dw_orv_bjd_data(), c.want);
    }
}

// A 10-day trip for 24 persons. A row priced for the group (附加算法) counts its share per head wherever
// it stands: alone, as a package member or as a sub-item. By hand: lodging 280 × 9 = 2520, bus
// 1600 × 10 ÷ 24 = 666.67, meals 120 × 10 = 1200, 天池 270 + its self-paid shuttle 480 ÷ 24 = 290 (a
// sub-item, self-paid or not, is inside its main item's amount), and the package
// with no price of its own 160 × 20 ÷ 24 + 12 × 10 + 40 = 133.33 + 120 + 40 = 293.33: 4970 in all.
TEST(CostingFigures, ARowPricedForTheGroupCountsItsShareInsideItsPackageOrMainItem)
{
    // Ten days with the ids 11 to 20, so "<12>" below is the second day and "<15>" the fifth,
    // while "<100>" stands for the whole trip. The lodging row lists no day and gets its 9 from
    // the quantity. The shuttle has way 3 and therefore runs on its main item's single day: 480 ×
    // 1 ÷ 24 = 20.
    Doc doc = tripWithIds(10);
    const QString perHead = QStringLiteral("÷人数");
    doc.item(plainItem(1, {{col::jdmc, "酒店"}, {col::mpjg, 280}, {col::sl, 9}}))
        .item(
            plainItem(2, {{col::jdmc, "大巴"}, {col::mpjg, 1600}, {col::jsff, "<100>"}, {col::ysf, perHead}}))
        .item(plainItem(3, {{col::jdmc, "餐饮"}, {col::mpjg, 120}, {col::jsff, "<100>"}}))
        .item(plainItem(4, {{col::jdmc, "天池"}, {col::mpjg, 270}, {col::dw, "元"}, {col::jsff, "<12>"}}))
        .item(subItem(
            5, 4,
            {{col::jdmc, "区间车"}, {col::mpjg, 480}, {col::jsfs, 3}, {col::ysf, perHead}, {col::ifzf, 1}}))
        .item(packageRow(10, {{col::jdmc, "喀纳斯套餐"}}))
        .item(memberItem(11, 10,
                         {{col::jdmc, "喀纳斯门票"},
                          {col::mpjg, 160},
                          {col::sl, 20},
                          {col::jsff, "<15>"},
                          {col::ysf, perHead}}))
        .item(memberItem(12, 10, {{col::jdmc, "保险"}, {col::mpjg, 12}, {col::jsff, "<100>"}}))
        .item(memberItem(13, 10, {{col::jdmc, "观光车"}, {col::mpjg, 40}, {col::jsff, "<15>"}}));
    doc.head({{col::renshu, 24}});
    const auto control = documentOf(doc);
    control->uf_flash();
    // Taken once and read again after the head count changes, so the lambdas below show the
    // refreshed amounts without being defined anew.
    const Table &items = *control->dw_orv_bjd_rc_jindian_data();
    const auto xmje = [&items](qint64 jdid) {
        const int row = items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
        return calc::plain(items.decimal(row, col::xmje));
    };
    const auto fjxm = [&items](qint64 jdid) {
        return items.text(items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; }),
                          col::fjxm);
    };
    EXPECT_EQ(xmje(10), "293.33");
    EXPECT_EQ(xmje(4), "20");
    // A self-paid sub-item of a standard item is marked with what it adds to the item.
    EXPECT_EQ(fjxm(4), "区间车(自费20元)");
    EXPECT_EQ(calc::plain(control->dw_orv_bjd_data()->decimal(1, col::FTDYF)), "4970");
    {
        // The cost sheet's package row and the package dialog's sum read the same figure.
        const calc::DocCtx ctx = control->context();
        // The first two functions take a row number, memberCost takes the package's jdid. Since
        // the package has no price, each of them has to arrive at the members' sum. The context
        // stays inside this block because it belongs to the head count of 24, which the next step
        // replaces.
        const int package = ctx.rowOfJdid(10);
        EXPECT_EQ(calc::plain(calc::sheetAmount(ctx, package)), "293.33");
        EXPECT_EQ(calc::plain(calc::costAmount(ctx, package)), "293.33");
        EXPECT_EQ(calc::plain(calc::memberCost(ctx, 10)), "293.33");
    }

    // 27 persons typed on the title band: each share follows, the package's and the main item's too.
    ASSERT_EQ(control->uf_setvalue(RefreshChain::Part::Title, 1, col::renshu, 27), 1);
    EXPECT_EQ(xmje(10), "278.52"); // 118.52 + 120 + 40
    EXPECT_EQ(xmje(4), "17.78");
    EXPECT_EQ(fjxm(4), "区间车(自费17.78元)");
    EXPECT_EQ(calc::plain(control->dw_orv_bjd_data()->decimal(1, col::FTDYF)), "4878.89");
}

// The second row is selected and would add 7 to zkbj. It is filtered out only after uf_flashxm has
// filled its columns, so the totals must leave it out because of the filter and for no other
// reason.
TEST(CostingFigures, FilteredRowsAreNotCounted)
{
    Doc doc = twoDays();
    doc.item(plainItem(1, {{col::mpjg, 100}, {col::jsff, "<11>"}}))
        .item(plainItem(2, {{col::mpjg, 7}, {col::jsff, "<11>"}, {col::ifzf, 1}}));
    const auto control = documentOf(doc);
    control->uf_flashxm();
    Table &items = *control->dw_orv_bjd_rc_jindian_data();
    items.setFilter([](const Record &r) { return r.integer(col::jdid) != 2; });
    items.applyFilter();
    control->uf_flashhs();
    expectFigures(*control->dw_orv_bjd_data(), {100, 0, 100});
}

TEST(CostingFigures, TheRefreshSignalFollowsTheNewFiguresAndAnUnchangedRunIsNoEdit)
{
    Doc doc = twoDays();
    doc.item(plainItem(1, {{col::mpjg, 100}, {col::jsff, "<11>"}}));
    const auto control = documentOf(doc);
    control->uf_flashxm();
    QList<Decimal> seen;
    // The slot reads the total at the moment of the signal. One entry of 100 proves two things:
    // the signal comes once, and it comes after the header has been written. Connecting after
    // uf_flashxm keeps that earlier step out of the list.
    QObject::connect(control.get(), &uo_bjd::changed,
                     [&] { seen.append(control->dw_orv_bjd_data()->decimal(1, col::hsbj)); });
    control->uf_refresh(DocEvent::StandardEdited);
    EXPECT_EQ(seen, QList<Decimal> {Decimal(100)});

    // Clears the edit marks of the first run, so that writing the same 100 again is the only thing
    // that could mark the document as modified.
    control->ue_resetupdate();
    control->uf_flashhs();
    EXPECT_FALSE(control->uf_checkmodified());
}

// The fraction is cut off, not rounded (2.7 gives 2), and anything below 1 becomes 1. A null value
// keeps the previous count, whereas a missing current row gives 1 even though the table holds 12
// and the previous count was 5.
TEST(CostingFigures, HeadCountIsTheWholePartAndAtLeastOne)
{
    Table header(QStringLiteral("header"), {{col::renshu, QStringLiteral("decimal(2)")}});
    header.appendRow();
    struct Case
    {
        Value renshu;
        int currentRow;
        int previous;
        int want;
    };
    const QList<Case> cases = {
        {Value(Decimal::fromString(u"2.7").value()), 1, 5, 2},
        {Value(0), 1, 5, 1},
        {Value(-3), 1, 5, 1},
        {Value(), 1, 5, 5}, // a null head count changes nothing
        {Value(12), 0, 5, 1}, // no current row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.renshu.toString().toStdString());
        ASSERT_TRUE(header.setValue(1, col::renshu, c.renshu));
        EXPECT_EQ(costing::headCountFor(header, c.currentRow, c.previous), c.want);
    }

    Doc doc = twoDays();
    doc.head({{col::renshu, 6}});
    const auto control = documentOf(doc);
    control->uf_setrenshu();
    EXPECT_EQ(control->headCount(), 6);
    // With the header row gone the count falls back to 1; the 6 read before must not survive.
    control->dw_orv_bjd_data()->reset();
    control->uf_setrenshu();
    EXPECT_EQ(control->headCount(), 1);
}

// Quotes inside names must come through unchanged. The lists show day numbers instead of ids
// ("<11>,<12>" becomes 第1、2天), a grade is added in brackets, and a kind without rows gives an
// empty text.
TEST(CostingFigures, LodgingAndMealListsKeepEveryCharacter)
{
    Doc doc = twoDays();
    doc.item(plainItem(1,
                       {{col::lx, kind::kLodging},
                        {col::jdmc, "桂林'大\"公馆"},
                        {col::jdjb, "四星"},
                        {col::jsff, "<11>,<12>"}}))
        .item(plainItem(2, {{col::lx, kind::kBreakfast}, {col::jdmc, "酒店早餐"}, {col::jsff, "<100>"}}))
        .item(plainItem(3, {{col::lx, kind::kDinner}, {col::jdmc, "\"啤酒鱼\""}, {col::jsff, "<12>"}}));
    const auto control = documentOf(doc);
    control->uf_flashxm();
    control->uf_flashhs();
    const costing::DayViewLists &lists = control->dayViewLists();
    EXPECT_EQ(lists.lodging, "第1、2天：桂林'大\"公馆（四星）");
    EXPECT_EQ(lists.breakfast, "全程：酒店早餐");
    EXPECT_EQ(lists.lunch, "");
    EXPECT_EQ(lists.dinner, "第2天：\"啤酒鱼\"");
    // The lookup by name ignores case: one name is asked for in capitals, the next in small
    // letters. The last name belongs to no list and yields an empty text.
    EXPECT_EQ(lists.value(u"COMPUTE_ZSLB"), lists.lodging);
    EXPECT_EQ(lists.value(u"compute_yclb"), lists.dinner);
    EXPECT_EQ(lists.value(u"compute_zsall"), "");
}

} // namespace
