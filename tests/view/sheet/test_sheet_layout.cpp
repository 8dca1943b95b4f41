// Layout and scroll arithmetic of the sheet, in window units.

#include "view/sheet/parts/sheetlayout.h"

#include <gtest/gtest.h>

using namespace orv;
using L = SheetLayout;

namespace {

// Cases are filled by position, so the order of the fields matters: days and items go in, and the
// rest is what the layout must answer.
struct StackCase
{
    int days;
    int items;
    int dayList;
    int itemList;
    int unitsPerLine;
    int pagecount;
    int linesPerPage;
};

// The fixture holds no layout; the test body builds a new one for each case, so no heights carry
// over from one case to the next.
class SheetLayoutStack : public ::testing::TestWithParam<StackCase>
{
};

TEST_P(SheetLayoutStack, sizesListsAndDerivesScrollSteps)
{
    const StackCase c = GetParam();
    SheetLayout layout;
    layout.flashAllHeight(c.days, c.items);
    EXPECT_EQ(layout.rect(L::dw_rc).height(), c.dayList);
    EXPECT_EQ(layout.rect(L::dw_orv_bjd_jdbz).height(), c.itemList);
    EXPECT_EQ(layout.unitsPerLine(), c.unitsPerLine);
    EXPECT_EQ(layout.pagecount(), c.pagecount);
    EXPECT_EQ(layout.linesPerPage(), c.linesPerPage);
    // Exact float comparison holds because the products are whole numbers a float can store, up to
    // 660 * 31 = 20460; no days gives 0.
    EXPECT_EQ(layout.il_rowheight(), 660.0f * c.days);
}

// The expected day list is 434 + 700 per day, so 5 days give 3934, but an empty one is 984 rather
// than 434. The item list is 78 + 108 per item, so 12 items give 1374, and 76 when empty. Lines
// per page are 100 divided by the page count, rounded down: 100 / 34 gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, SheetLayoutStack,
                         ::testing::Values(StackCase {0, 0, 984, 76, 31, 3, 33},
                                           StackCase {1, 0, 1134, 76, 38, 4, 25},
                                           StackCase {1, 1, 1134, 186, 39, 5, 20},
                                           StackCase {5, 12, 3934, 1374, 77, 10, 10},
                                           StackCase {31, 0, 22134, 76, 236, 34, 2},
                                           // 31 full days with many items pass the old 16-bit limit.
                                           StackCase {31, 400, 22134, 43278, 668, 100, 1}));

TEST(SheetLayout, stacksFiveDaysAndTwelveItemsAsDesigned)
{
    SheetLayout layout;
    layout.flashAllHeight(5, 12);
    // The band starts 12 units under the day list: 472 + 3934 + 12 = 4418.
    EXPECT_EQ(layout.rect(L::dw_orv_bjd_jdbzsm).y(), 4418);
    EXPECT_EQ(layout.rect(L::dw_orv_xmlb_titlebg).y(), 6698);
    EXPECT_EQ(layout.rect(L::dw_orv_bjd_jdbz_title).y(), 6814);
    EXPECT_EQ(layout.rect(L::dw_orv_bjd_jdbz).y(), 6926);
    // The items end at 6926 + 1374 = 8300 and st_2 at 460 + 7858 = 8318, which leaves 18 units
    // below the last item.
    EXPECT_EQ(layout.rect(L::st_2).height(), 7858);
    EXPECT_EQ(layout.rect(L::st_1).height(), 8478);
    // Design positions that no pass changes.
    EXPECT_EQ(layout.rect(L::dw_rc).y(), 472);
    EXPECT_EQ(layout.rect(L::st_2).y(), 460);
    EXPECT_EQ(layout.rect(L::dw_title).height(), 288);
}

TEST(SheetLayout, tallerPartsPushEverythingBelowThem)
{
    SheetLayout layout;
    layout.setHeight(L::dw_title, 388);
    layout.setHeight(L::dw_rc, 2000);
    layout.setHeight(L::dw_orv_bjd_jdbzsm, 3000);
    layout.setHeight(L::dw_orv_bjd_jdbz, 500);
    // Heights set by hand move nothing that this test reads until the stacking pass has run, so it
    // comes after the last setHeight.
    layout.stack(2);
    // The title is 100 units taller than its design height of 288, so the day list moves from 472
    // to 572.
    EXPECT_EQ(layout.rect(L::dw_rc).y(), 572);
    EXPECT_EQ(layout.rect(L::dw_orv_bjd_jdbzsm).y(), 572 + 2000 + 12);
    const QRect items = layout.rect(L::dw_orv_bjd_jdbz);
    const QRect page = layout.rect(L::st_1);
    EXPECT_GT(page.y() + page.height(), items.y() + items.height());
    // The total counts the page's top offset twice, which leaves the same margin below the page as
    // above it.
    EXPECT_EQ(layout.pageHeight(), 2 * page.y() + page.height());
}

TEST(SheetLayout, startsWithTheControlHeightAsLineStep)
{
    // Before any height pass the step is a hundredth of the height given, rounded down: 6956 / 100
    // gives 69.
    EXPECT_EQ(SheetLayout(6956).unitsPerLine(), 69);
    EXPECT_EQ(SheetLayout(6956).il_rowheight(), 1.0f);
}

TEST(SheetLayout, placesThePageATenthOfTheSpareWidthFromTheLeft)
{
    struct Case
    {
        int width;
        int page;
    };
    // The page starts at (width - 3890) / 10, so 4772 gives 882 / 10 = 88. Division drops the
    // fraction toward zero: 3875 gives -15 / 10 = -1, where rounding down would give -2.
    for (const Case c : {Case {4772, 88}, Case {3875, -1}, Case {3890, 0}, Case {13890, 1000}}) {
        SheetLayout layout;
        layout.resize(c.width);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(layout.rect(L::st_1).x(), c.page);
        EXPECT_EQ(layout.rect(L::st_2).x(), c.page + 169);
        EXPECT_EQ(layout.rect(L::dw_title).x(), c.page + 250);
        EXPECT_EQ(layout.rect(L::dw_orv_jdtp).x(), c.page + 393);
        EXPECT_EQ(layout.rect(L::dw_bq_rcxm).x(), c.page);
        for (L::Part p : {L::dw_rc, L::dw_orv_bjd_jdbzsm, L::dw_orv_xmlb_titlebg, L::dw_orv_bjd_jdbz_title,
                          L::dw_orv_bjd_jdbz})
            EXPECT_EQ(layout.rect(p).x(), c.page + 183);
        // This part keeps its x at any of these widths, while the parts checked above move with
        // the page.
        EXPECT_EQ(layout.rect(L::dw_bq_jdxm).x(), 626);
    }
}

// ---------------------------------------------------------------- scrolling

TEST(SheetScroll, fractionRunsFromTopToBottom)
{
    EXPECT_EQ(sheetscroll::fraction(0, 100), 0.0f);
    EXPECT_EQ(sheetscroll::fraction(100, 100), 1.0f);
    EXPECT_EQ(sheetscroll::fraction(45, 100), 0.45f);
    // A zero range must give the top instead of dividing by zero.
    EXPECT_EQ(sheetscroll::fraction(10, 0), 0.0f);
}

// A positive result means pages up, and the new top page is topPage - steps. From page 5, row 9
// gives -3, so page 8 comes to the top and row 9 is second. From page 1, rows 1 to 3 give 2, which
// leads to page -1, and offsetOfPage turns that into the top.
TEST(SheetScroll, pageStepsBringADayOntoTheSecondPage)
{
    struct Case
    {
        int topPage;
        int row;
        int steps;
    };
    const Case cases[] = {
        {1, 7, -5}, {1, 2, 2}, {1, 1, 2}, {1, 3, 2},  {1, 4, -2}, // sheet at its top
        {5, 4, 2},  {5, 5, 1}, {5, 6, 0}, {5, 9, -3}, // sheet at 0.45 of ten pages
    };
    for (const Case c : cases)
        EXPECT_EQ(sheetscroll::pageSteps(c.row, c.topPage), c.steps) << c.topPage << "/" << c.row;
}

TEST(SheetScroll, pagesFollowTheDaysThenTheRestOfTheSheet)
{
    // Ten even pages of 660 units, as the design reckons them.
    QList<int> dayTops;
    for (int i = 0; i < 5; ++i)
        dayTops.append(1000 + i * 660);
    // The arguments are the tops of the days, the end of the last day and the number of 660-unit
    // pages that follow the days.
    const QList<int> tops = sheetscroll::pageTops(dayTops, 1000 + 5 * 660, 5);
    ASSERT_EQ(tops.size(), 10);
    EXPECT_EQ(tops.first(), 0);
    EXPECT_EQ(tops.at(5), 5 * 660);
    EXPECT_EQ(tops.last(), 9 * 660);

    // The offset is 2970, between the tops of page 5 (2640) and page 6 (3300). Pages count from 1,
    // while tops is indexed from 0.
    const int offset = int(0.45 * 10 * 660);
    EXPECT_EQ(sheetscroll::pageAt(tops, offset), 5);
    EXPECT_EQ(sheetscroll::pageAt(tops, 0), 1);
    EXPECT_EQ(sheetscroll::pageAt(tops, 100000), 10);
    // Row 9 from page 5: three pages down puts page 8 at the top.
    EXPECT_EQ(sheetscroll::offsetOfPage(tops, 5 - sheetscroll::pageSteps(9, 5)), 7 * 660);
    // Pages before the first go to the top; pages past the last stop at it.
    EXPECT_EQ(sheetscroll::offsetOfPage(tops, -1), 0);
    EXPECT_EQ(sheetscroll::offsetOfPage(tops, 40), 9 * 660);
}

TEST(SheetScroll, unevenDaysKeepTheirOwnPages)
{
    const QList<int> tops = sheetscroll::pageTops({500, 800, 2000}, 2300, 2);
    // Tops are measured from the first day: 800 - 500 = 300 and 2000 - 500 = 1500. The rest starts
    // at 2300 - 500 = 1800, and its second page is 660 further on.
    EXPECT_EQ(tops, (QList<int> {0, 300, 1500, 1800, 2460}));
    EXPECT_EQ(sheetscroll::pageAt(tops, 1499), 2);
    // A page begins exactly at its own top, so one unit decides between pages 2 and 3.
    EXPECT_EQ(sheetscroll::pageAt(tops, 1500), 3);
}

TEST(SheetScroll, wheelScrollsOneLinePerNotchBySign)
{
    struct Case
    {
        QList<int> deltas;
        QList<int> steps; // negative: up
    };
    const Case cases[] = {
        {{120}, {-1}},
        {{-120}, {1}},
        {{240}, {-2}}, // two notches up in one event go up, twice
        {{-240}, {2}},
        {{60, 60}, {0, -1}}, // a fine wheel adds up to a notch
        {{60, -60, -60}, {0, 0, 1}}, // turning back drops what was left
        {{-90, -90, -60}, {0, 1, 1}},
        {{0}, {0}},
    };
    for (const Case &c : cases) {
        // One counter serves all events of a case because it carries the unused part of a notch; a
        // new one per case keeps that remainder out of the next. For -90, -90, -60 it holds 90,
        // then 180, which gives a step and leaves 60, then 120, which gives the second.
        sheetscroll::WheelSteps wheel;
        QList<int> got;
        for (int delta : c.deltas)
            got.append(wheel.add(delta));
        EXPECT_EQ(got, c.steps) << c.deltas.first();
    }
}

TEST(SheetScroll, wheelMovesByItsShareOfANotch)
{
    struct Case
    {
        QList<int> deltas;
        QList<int> moves; // 60 a notch; negative: up
    };
    const Case cases[] = {
        {{-120}, {60}}, // a notch down
        {{120}, {-60}}, // a notch up
        {{-40, -40, -40}, {20, 20, 20}}, // thirds of a notch
        {{7, 7}, {-3, -4}}, // what is short of a whole unit waits for the next event
        {{7, -7}, {-3, 3}}, // a turn the other way drops it
    };
    for (const Case &c : cases) {
        sheetscroll::WheelSteps wheel;
        QList<int> got;
        // With 60 units a notch, a delta of 7 is worth 7 * 60 / 120 = 3.5 units: the first event
        // moves 3 and keeps a half, the second makes 4.
        for (int delta : c.deltas)
            got.append(wheel.add(delta, 60));
        EXPECT_EQ(got, c.moves) << c.deltas.first();
    }
}

} // namespace
