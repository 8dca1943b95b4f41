/*
 * Checks the display texts built from item and day rows: the automatic description of an item,
 * meals and marks of a day, lists by kind, labels with prices, and palette tags. Each test fills a
 * document, takes its context and compares whole strings, so separators and punctuation count as
 * much as the words. Much of it concerns what is left out: blank parts, zero values, unselected
 * rows and marks that the main item makes needless.
 */
#include "calcfixtures.h"

#include "logic/document/calc_texts.h"

using namespace orv;
using namespace orv::calc;
using namespace calctest;

namespace {

TEST(CalcTexts, AutoItemText)
{
    struct Case
    {
        const char *what;
        QList<Row> rows; // the last row is examined
        QString text;
    };
    const Row lijiang {{col::jdmc, "漓江"}, {col::jdjb, "5A"},   {col::xh1, "四星游船"},
                       {col::ylsj, 4},      {col::sjdw, "小时"}, {col::fjxm, "索道、竹筏(自费80元)"}};
    // The parts come in a fixed order: name, grade or self-paid mark, a colon, models, visit time,
    // included extras, full stop. An absent part takes its separator with it, but the colon stays
    // when just the name is missing. With no parts at all the text is empty, without a lone full
    // stop. The sub-item's fjxm is not shown.
    const QList<Case> cases = {
        {"full example",
         {plainItem(1, lijiang)},
         "漓江（5A）：四星游船，游览约4小时，含索道、竹筏(自费80元)。"},
        {"self-paid", {plainItem(1, {{col::jdmc, "竹筏"}, {col::ifzf, 1}})}, "竹筏（自费）。"},
        {"self-paid through the main item",
         {plainItem(1, {{col::ifzf, 1}}), subItem(2, 1, {{col::jdmc, "索道"}, {col::fjxm, "不显示"}})},
         "索道（自费）。"},
        {"models joined, blanks skipped",
         {plainItem(1, {{col::jdmc, "酒店"}, {col::xh1, "标间"}, {col::xh2, "  "}, {col::xh3, "含早"}})},
         "酒店：标间、含早。"},
        {"visit time with fraction, no unit",
         {plainItem(1, {{col::jdmc, "象山"}, {col::ylsj, "1.5"}})},
         "象山：游览约1.5。"},
        {"no visit time at 0",
         {plainItem(1, {{col::jdmc, "象山"}, {col::ylsj, 0}, {col::sjdw, "小时"}})},
         "象山。"},
        {"blank grade is left out", {plainItem(1, {{col::jdmc, "象山"}, {col::jdjb, " "}})}, "象山。"},
        {"nothing to say", {plainItem(1)}, ""},
        {"parts without a name", {plainItem(1, {{col::xh1, "标间"}})}, "：标间。"},
    };
    for (const Case &c : cases) {
        Doc doc;
        for (const Row &row : c.rows)
            doc.item(row);
        const auto ctx = doc.ctx();
        EXPECT_EQ(autoItemText(ctx, ctx.itemCount()), c.text) << c.what;
    }
}

TEST(CalcTexts, DayMealsAndMarks)
{
    Doc doc;
    doc.day(1, {{col::zc, 1}, {col::wc, 1}, {col::yc, 0}, {col::ifzs, 1}})
        .day(2, {{col::yc, 1}, {col::ifjt, 1}, {col::dy, 1}})
        .day(3, {{col::zc, 2}});
    const auto ctx = doc.ctx();
    EXPECT_EQ(dayMealText(ctx, 1), "早餐、午餐");
    EXPECT_EQ(dayMealText(ctx, 2), "晚餐");
    // Day 3 has zc 2, which does not count as set, so no meal is left and the text says meals are
    // not included. This differs from ifsx, where 2 counts as selected. Day 4 does not exist and
    // gives an empty text instead.
    EXPECT_EQ(dayMealText(ctx, 3), "自理");
    EXPECT_EQ(dayMealText(ctx, 4), "");
    const Record d1 = ctx.days().record(1);
    const Record d2 = ctx.days().record(2);
    EXPECT_EQ(dayFlagMark(d1, col::ifzs), "√");
    EXPECT_EQ(dayFlagMark(d1, col::zc), "√");
    EXPECT_EQ(dayFlagMark(d1, col::yc), "");
    EXPECT_EQ(dayFlagMark(d2, col::ifzs), "");
    EXPECT_EQ(dayFlagMark(d2, col::ifjt), "√");
    EXPECT_EQ(dayFlagMark(d2, col::dy), "√");
    EXPECT_EQ(dayFlagMark(ctx.days().record(3), col::zc), "");
}

TEST(CalcTexts, ArrangedItemsLockADaysFlag)
{
    Doc doc;
    doc.tripDays(3)
        .item(plainItem(1, {{col::lx, kind::kLodging}, {col::jsff, "<1>,<2>"}}))
        .item(plainItem(2, {{col::lx, kind::kLodging}, {col::jsff, "<100>"}}))
        .item(plainItem(3, {{col::lx, kind::kLodging}, {col::jsff, "<1>"}, {col::ifsx, 0}}))
        .item(packageRow(9, {{col::lx, kind::kLodging}, {col::jsff, "<1>"}}))
        .item(plainItem(4, {{col::lx, kind::kMeal}, {col::jsff, "<1>"}}))
        .item(plainItem(5, {{col::lx, kind::kBreakfast}, {col::jsff, "<3>"}}));
    const auto ctx = doc.ctx();
    // Item 1 lists day 1, and item 2 counts through its "<100>". The unselected item 3 and the
    // package also name day 1 but are not counted.
    EXPECT_EQ(arrangedItemCount(ctx, 1, kind::kLodging), 2);
    // No lodging item names day 3, so the one counted is item 2: "<100>" covers days it does not
    // list.
    EXPECT_EQ(arrangedItemCount(ctx, 3, kind::kLodging), 1);
    // The meal item on day 1 has another kind and does not count as breakfast.
    EXPECT_EQ(arrangedItemCount(ctx, 1, kind::kBreakfast), 0);
    EXPECT_EQ(arrangedItemCount(ctx, 3, kind::kBreakfast), 1);
    EXPECT_EQ(arrangedItemCount(ctx, 1, kind::kTransport), 0);
}

TEST(CalcTexts, KindListOfTheDocument)
{
    Doc doc;
    doc.item(plainItem(7,
                       {{col::lx, kind::kLodging},
                        {col::rcid, 100},
                        {col::zxfw, "第1、2天"},
                        {col::jdmc, "桂林大公馆"},
                        {col::jdjb, "四星"}}))
        .item(plainItem(
            3, {{col::lx, kind::kLodging}, {col::rcid, 20000}, {col::zxfw, "未指定"}, {col::jdmc, "待定"}}))
        .item(plainItem(9,
                        {{col::lx, kind::kLodging},
                         {col::rcid, 100},
                         {col::zxfw, "第1、2天"},
                         {col::jdmc, "别墅"},
                         {col::ifsx, 0}}))
        .item(plainItem(2,
                        {{col::lx, kind::kTransport},
                         {col::rcid, 10000},
                         {col::zxfw, "全程"},
                         {col::jdmc, "空调旅游车"}}))
        .item(plainItem(
            8, {{col::lx, kind::kLodging}, {col::rcid, 10000}, {col::zxfw, "全程"}, {col::jdmc, "民宿"}}))
        .item(plainItem(4, {{col::lx, kind::kLodging}, {col::rcid, 100}, {col::jdmc, "无范围"}}))
        .item(packageRow(5, {{col::lx, kind::kLodging}, {col::rcid, 1}}));
    const auto ctx = doc.ctx();
    // Entries are ordered by rcid, here 100, 100, 10000, 20000, not by row: the item added sixth
    // comes first. An empty range and the range "未指定" are dropped together with their colon. The
    // unselected item 9 and the package are left out, although the package has the lowest rcid.
    EXPECT_EQ(kindList(ctx, kind::kLodging), "无范围；第1、2天：桂林大公馆（四星）；全程：民宿；待定");
    EXPECT_EQ(kindList(ctx, kind::kTransport), "全程：空调旅游车");
    EXPECT_EQ(kindList(ctx, kind::kBreakfast), "");
    // The standard list puts the range directly in front of the list name.
    QString list;
    for (const int row : {4, 1}) {
        const Record r = ctx.item(row);
        // standardListName brings its own leading colon, so the range is joined to it without one.
        // The separator goes in front of each entry but the first.
        list += (list.isEmpty() ? "" : "；") + r.text(col::zxfw) + standardListName(r);
    }
    EXPECT_EQ(list, "全程：空调旅游车；第1、2天：桂林大公馆（四星）");
}

TEST(CalcTexts, Labels)
{
    Doc doc;
    doc.item(plainItem(1, {{col::jdmc, "漓江"}, {col::dw, "元"}}))
        .item(subItem(2, 1, {{col::jdmc, "索道"}, {col::mpjg, "120"}, {col::sl, 1}}))
        .item(subItem(3, 1, {{col::jdmc, "竹筏"}, {col::mpjg, "80"}, {col::sl, 1}, {col::ifzf, 1}}))
        .item(subItem(4, 1, {{col::jdmc, "观景台"}}))
        .item(plainItem(5, {{col::jdmc, "演出"}, {col::ifzf, 1}, {col::dw, "元"}}))
        .item(subItem(6, 5, {{col::jdmc, "贵宾座"}, {col::mpjg, "50"}, {col::sl, 1}, {col::ifzf, 1}}))
        .item(subItem(7, 99, {{col::jdmc, "孤儿"}, {col::mpjg, "10"}, {col::sl, 1}, {col::ifzf, 1}}))
        .item(plainItem(8, {{col::jdmc, "无标记"}, {col::dw, "元"}}))
        .item(subItem(9, 8, {{col::jdmc, "未设"}, {col::mpjg, "10"}, {col::sl, 1}}))
        .item(subItem(
            10, 1,
            {{col::jdmc, "包车"}, {col::mpjg, "600"}, {col::sl, 1}, {col::ifzf, 1}, {col::ysf, "÷人数"}}));
    // Used by row 10, whose ysf divides by the head count: 600 / 4 = 150.
    doc.headCount = 4;
    // The main item's flag must be set for the mark: clear row 8's.
    doc.items.setValue(8, col::ifzf, Value());
    // The sub-item is flagged self-paid, so the mark missing from its label comes from the main
    // item's null flag and not from its own.
    doc.items.setValue(9, col::ifzf, Value(1));
    const auto ctx = doc.ctx();
    // The price is followed by the dw of the main item. Row 4 has no price and so gets no
    // brackets.
    EXPECT_EQ(subItemLabel(ctx, 2), "索道(120元)");
    EXPECT_EQ(subItemLabel(ctx, 3), "竹筏(自费80元)");
    EXPECT_EQ(subItemLabel(ctx, 4), "观景台");
    EXPECT_EQ(subItemLabel(ctx, 6), "贵宾座(50元)"); // under a self-paid main item: no mark
    EXPECT_EQ(subItemLabel(ctx, 7), "孤儿(10)"); // no main item: no unit, no mark
    EXPECT_EQ(subItemLabel(ctx, 9), "未设(10元)");
    EXPECT_EQ(subItemLabel(ctx, 10), "包车(自费150元)"); // priced for the group: its share of the 4
    EXPECT_EQ(itemLabel(ctx, 1), "漓江");
    EXPECT_EQ(itemLabel(ctx, 5), "演出（自费）");
    EXPECT_EQ(itemLabel(ctx, 6), "贵宾座（自费）");
    // Row 3 is flagged self-paid, but its main item is standard, so itemLabel leaves the mark off
    // while subItemLabel above shows it. Row 6 is the reverse: marked here, unmarked there.
    EXPECT_EQ(itemLabel(ctx, 3), "竹筏");
    EXPECT_EQ(itemLabel(ctx, 0), "");
}

TEST(CalcTexts, PaletteCellsAndTags)
{
    Doc doc;
    // The id 15 differs from the row number 1, which shows that the tags carry the id. A tag ends
    // in the same word as its cell's caption.
    doc.item(plainItem(15));
    const auto ctx = doc.ctx();
    EXPECT_EQ(paletteCaption(PaletteCell::Name), "名称");
    EXPECT_EQ(paletteCaption(PaletteCell::Detail), "详情");
    EXPECT_EQ(paletteCaption(PaletteCell::Cost), "费用");
    EXPECT_EQ(paletteTag(ctx.item(1), PaletteCell::Name), "<orv:项目ID15名称>");
    EXPECT_EQ(paletteTag(ctx.item(1), PaletteCell::Detail), "<orv:项目ID15详情>");
    EXPECT_EQ(paletteTag(ctx.item(1), PaletteCell::Cost), "<orv:项目ID15费用>");
}

} // namespace
