// Day texts: the day's own tags, meals and lodging, the day's items and the automatic text.

#include "test_text_support.h"

#include "logic/text/daytext.h"
#include "logic/text/paletteplace.h"

using namespace orv;
using namespace orv::text;
using texttest::Doc;
using texttest::Row;

namespace {

// Writes tag templates into a day row, has expandDay turn them into text and compares the outcome
// with literal strings. Each test fills a Doc with day and item rows; expand then builds a fresh
// context over those tables, so edits made before a call are the ones it sees. The marked result
// keeps markers around the day's own values and leaves unfilled tags in place; display is the same
// text with both taken out. Tests of the day's items share a fixture that rewrites the template
// before expanding, and the meal test also checks the column values handed back for storing.
DayText expand(Doc &doc, int dayRow = 1, const QString &autoTemplate = {})
{
    const calc::DocCtx ctx(doc.items, doc.days, doc.header);
    return expandDay(ctx, dayRow, autoTemplate);
}

TEST(TextDays, DayTags)
{
    // The cases with a tag inside a value fix the order of filling. Tips are filled before the
    // remark, so a remark tag that arrives inside the tips is still filled and "R" is displayed.
    // The city is filled before the remark, so a city tag that arrives inside the remark comes too
    // late, stays in marked and vanishes from display. A value holding its own tag is not scanned
    // again for that tag.
    const struct
    {
        const char *what;
        QString templ;
        Row day;
        // A blank or missing value leaves an empty pair of markers, so marked still shows where
        // the value belongs. The date 1900-01-01 counts as no date. A marker need not repeat the
        // name of its tag: the date, the city and the remark get a longer one.
        QString marked;
        // A tag needs the lower-case prefix and a closing bracket: the capital and the unclosed
        // ones reach display unchanged, while a closed tag that nothing fills is dropped, as in
        // "ab".
        QString display;
    } cases[] = {
        {"name keeps its spaces",
         "<orv:行程名称>",
         {{col::rcmc, " 漓江"}},
         "<orv行程名称> 漓江</orv>",
         " 漓江"},
        {"blank name", "<orv:行程名称>", {{col::rcmc, "  "}}, "<orv行程名称></orv>", ""},
        {"day number", "第<orv:所属天数>天", {}, "第<orv所属天数>1</orv>天", "第1天"},
        {"date",
         "<orv:日期>",
         {{col::rq, QDateTime(QDate(2021, 3, 5), QTime(0, 0))}},
         "<orv行程日期>2021年03月05日</orv>",
         "2021年03月05日"},
        {"no date", "<orv:日期>", {}, "<orv行程日期></orv>", ""},
        {"date of no date",
         "<orv:日期>",
         {{col::rq, QDateTime(QDate(1900, 1, 1), QTime(0, 0))}},
         "<orv行程日期></orv>",
         ""},
        {"city", "<orv:城市>", {{col::sscs, "桂林"}}, "<orv行程城市>桂林</orv>", "桂林"},
        {"no city", "到<orv:城市>", {}, "到<orv行程城市></orv>", "到"},
        {"distance", "<orv:车程距离>", {{col::ccjl, "60公里"}}, "<orv车程距离>60公里</orv>", "60公里"},
        {"tips", "<orv:温馨提示>", {{col::wxts, "T"}}, "<orv行程温馨提示>T</orv>", "T"},
        {"notes", "<orv:特别提示>", {{col::tbts, "N"}}, "<orv行程特别提示>N</orv>", "N"},
        {"remark", "<orv:备注>", {{col::bz, "R"}}, "<orv行程备注>R</orv>", "R"},
        {"every occurrence",
         "<orv:城市>-<orv:城市>",
         {{col::sscs, "C"}},
         "<orv行程城市>C</orv>-<orv行程城市>C</orv>",
         "C-C"},
        {"value holding its own tag",
         "<orv:备注>",
         {{col::bz, "x<orv:备注>"}},
         "<orv行程备注>x<orv:备注></orv>",
         "x"},
        {"value holding a later tag",
         "<orv:温馨提示>",
         {{col::wxts, "<orv:备注>"}, {col::bz, "R"}},
         "<orv行程温馨提示><orv行程备注>R</orv></orv>",
         "R"},
        {"value holding an earlier tag",
         "<orv:备注>",
         {{col::bz, "<orv:城市>"}, {col::sscs, "C"}},
         "<orv行程备注><orv:城市></orv>",
         ""},
        {"tag no generator fills", "a<orv:接待项目>b", {}, "a<orv:接待项目>b", "ab"},
        // As the file stores a line break: a typed tag reads the same before a save and after a reopen.
        {"line-break tag is a line break", "a<orv:换行>b", {}, "a\r\nb", "a\r\nb"},
        {"capital prefix is no tag", "<ORV:城市>", {{col::sscs, "C"}}, "<ORV:城市>", "<ORV:城市>"},
        {"unclosed tag ends", "a<orv:城市", {{col::sscs, "C"}}, "a<orv:城市", "a<orv:城市"},
        {"plain text", "第一天\r\n自由活动", {}, "第一天\r\n自由活动", "第一天\r\n自由活动"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        // The template is appended to the case's own fields, so a case without fields still has a
        // day row to expand.
        doc.day(1, c.day + Row {{col::rcsmcode, c.templ}});
        const DayText text = expand(doc);
        EXPECT_EQ(text.marked, c.marked);
        EXPECT_EQ(text.display, c.display);
    }
}

// A day with three listed items in the day's own order (C, A, B), whose marked texts are "[x]".
class TextDayItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each entry holds the item's number in its second field and its place in the last one:
        // item 3 (C) is first, item 1 (A) second, item 2 (B) third. This differs from the table
        // order A, B, C, so a result in table order would fail.
        doc.day(1,
                {{col::xcap, "1<sxt>3<sxt>C<sxt>1<sxrn>1<sxt>1<sxt>A<sxt>2<sxrn>1<sxt>2<sxt>B<sxt>3<sxrn>"}});
        const QStringList names {"A", "B", "C"};
        for (int id = 1; id <= 3; ++id) {
            const QString &name = names[id - 1];
            // The list "<1>" puts the item on day 1. Items are added as 1, 2, 3, so row and item
            // numbers agree, and the tests rely on that when they edit an item by its row.
            doc.item(texttest::item(id, name, "<1>", {{col::xmsmflag, "[" + name + "]"}}));
        }
    }

    // Expands right after writing the template and keeps no context, so a test can change items or
    // day fields and call it again on the same document.
    DayText withTemplate(const QString &templ, const QString &autoTemplate = {})
    {
        doc.days.setValue(1, col::rcsmcode, templ);
        return expand(doc, 1, autoTemplate);
    }

    Doc doc;
};

TEST_F(TextDayItems, ListAndDetailsFollowTheDaysOrder)
{
    // Names in the list are joined by a separator, whereas the details follow each other directly.
    EXPECT_EQ(withTemplate("<orv:行程项目列表>|<orv:行程项目详情>").marked, "C；A；B|[C][A][B]");
    // Tags that name an item by number give the bare value without markers, and a repeated tag is
    // filled at each place.
    EXPECT_EQ(withTemplate("<orv:项目ID2名称>=<orv:项目ID2详情>,<orv:项目ID2名称>").marked, "B=[B],B");
}

TEST_F(TextDayItems, WhichItemsTakePart)
{
    doc.items.setValue(1, col::ifsx, 0); // A: not selected
    doc.items.setValue(2, col::xmsmscfw, 1); // B: kept out of the day's lists
    doc.item(texttest::item(4, "P", "<1>", {{col::tc, 2}})); // a package row
    // M has no entry in the day's stored order, so it comes after C, which has one.
    doc.item(texttest::item(5, "M", "<1>", {{col::tc, 1}, {col::xmsmflag, "[M]"}})); // a package member
    doc.item(texttest::item(6, "Other", "<2>", {{col::xmsmflag, "[O]"}})); // another day's item
    const DayText text = withTemplate("<orv:行程项目列表>|<orv:行程项目详情>|<orv:项目ID6名称>");
    // Item 6 runs on another day, so its name tag is not filled: it stays in marked and is dropped
    // from display.
    EXPECT_EQ(text.marked, "C；M|[C][M]|<orv:项目ID6名称>");
    EXPECT_EQ(text.display, "C；M|[C][M]|");
}

// A name or detail tag the palette offers is one the day's text fills: it lists what the text lists.
TEST_F(TextDayItems, ThePaletteOffersExactlyTheItemsTheTextLists)
{
    doc.items.setValue(1, col::ifsx, 0); // A: not selected
    doc.items.setValue(2, col::xmsmscfw, 1); // B: kept out of the day's lists
    doc.item(texttest::item(4, "P", "<1>", {{col::tc, 2}, {col::tcid, 4}})); // a package row
    doc.item(texttest::item(5, "M", "<1>", {{col::tc, 1}, {col::tcid, 4}, {col::xmsmflag, "[M]"}}));
    doc.item(texttest::item(6, "Q", "<1>", {{col::tc, 2}, {col::tcid, 6}, {col::ifsx, 0}}));
    doc.item(texttest::item(7, "N", "<1>", {{col::tc, 1}, {col::tcid, 6}})); // its package is not selected
    // S is linked to A through ssjdid and carries its day in jsffz. With A not selected, S is
    // expected neither in the text nor in the palette.
    doc.item(texttest::item(8, "S", {}, {{col::ssjdid, 1}, {col::jsfs, 0}, {col::jsffz, "<1>"}})); // A's
    doc.item(texttest::item(9, "Other", "<2>")); // another day's item

    QString allTags;
    // One name tag for each item number. Those the day does not fill vanish from display, so what
    // remains after the bar is exactly the set of items the text knows.
    for (qint64 id = 1; id <= 9; ++id)
        allTags += QStringLiteral("<orv:项目ID%1名称>").arg(id);
    const DayText text = withTemplate("<orv:行程项目列表>|" + allTags);
    // The list follows the day's order and the tags follow the item numbers; C (3) and M (5) come
    // out in the same order both ways. The test stops here on a mismatch, since the palette is
    // compared with this result.
    ASSERT_EQ(text.display, "C；M|CM");

    const calc::DocCtx ctx(doc.items, doc.days, doc.header);
    QStringList offered;
    // The palette gives row numbers of the item table, which are turned into names here. The
    // comparison below covers their order as well as their number.
    for (const int row : dayPaletteRows(ctx, 1))
        offered << doc.items.text(row, col::jdmc);
    EXPECT_EQ(offered, QStringList({"C", "M"}));
}

TEST_F(TextDayItems, BlankNamesStillTakeASeparator)
{
    // C stands first in the day's order, so its blank name shows at the start of the list, where
    // two separators precede A. The space itself does not get into the list.
    doc.items.setValue(3, col::jdmc, " ");
    EXPECT_EQ(withTemplate("<orv:行程项目列表>").marked, "；；A；B");
    // C gets its name back so that B, the last in order, is the only blank one; the list then ends
    // with a separator.
    doc.items.setValue(3, col::jdmc, "C");
    doc.items.setValue(2, col::jdmc, "");
    EXPECT_EQ(withTemplate("<orv:行程项目列表>").marked, "C；A；");
}

TEST_F(TextDayItems, AutomaticTag)
{
    // City and remark are filled in only for the setting that uses day tags; the other cases do
    // not depend on them.
    doc.days.setValue(1, col::sscs, "桂林");
    doc.days.setValue(1, col::bz, "R");
    const struct
    {
        const char *what;
        // A null or blank setting falls back to the item details. A setting whose tag has an empty
        // value does not, because its markers remain. Inside a setting, day tags and item lists
        // are filled, but tags naming an item by number and the automatic tag itself are left as
        // they are.
        QString setting;
        QString marked;
        QString display;
    } cases[] = {
        {"no setting: the item details", QString(), "<[C][A][B]>", "<[C][A][B]>"},
        {"blank setting", "  ", "<[C][A][B]>", "<[C][A][B]>"},
        {"setting with day tags", "<orv:城市><orv:备注>", "<<orv行程城市>桂林</orv><orv行程备注>R</orv>>",
         "<桂林R>"},
        {"setting whose values are empty still counts", "<orv:特别提示>", "<<orv行程特别提示></orv>>", "<>"},
        {"the automatic tag inside the setting", "x<orv:自动>", "<x<orv:自动>>", "<x>"},
        {"item tags are not filled in the setting", "<orv:项目ID1名称>", "<<orv:项目ID1名称>>", "<>"},
        {"lists are filled in the setting", "<orv:行程项目列表>", "<C；A；B>", "<C；A；B>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The outer pair of brackets is plain text that survives in display, so an empty automatic
        // text is seen as "<>".
        const DayText text = withTemplate("<<orv:自动>>", c.setting);
        EXPECT_EQ(text.marked, c.marked);
        EXPECT_EQ(text.display, c.display);
    }
}

TEST(TextDays, MealsAndLodging)
{
    // Flags: 1 takes the day's own text, 0 joins the day's items of the kind and stores the joined
    // text, another value joins without storing, null gives nothing.
    const struct
    {
        const char *what;
        Row day;
        QString marked;
        // Pairs of column and text handed back for storing. A joined kind without items is stored
        // as an empty string although marked shows 自理 for it, so the placeholder never gets into
        // the column.
        QList<QPair<QString, QString>> stored;
    } cases[] = {
        {"own texts",
         {{col::ifzs, 1}, {col::zs, "酒店H"}, {col::zc, 1}, {col::zcsm, "中式"}},
         "<orv行程住宿>酒店H</orv>|<orv行程早餐>中式</orv>|<orv行程午餐>自理</orv>|<orv行程晚餐>自理</orv>",
         {}},
        {"own blank text",
         {{col::ifzs, 1}, {col::zs, " "}, {col::zc, 1}},
         "<orv行程住宿>自理</orv>|<orv行程早餐>自理</orv>|<orv行程午餐>自理</orv>|<orv行程晚餐>自理</orv>",
         {}},
        {"joined and stored",
         {{col::ifzs, 0}, {col::zc, 0}, {col::wc, 0}, {col::yc, 0}},
         "<orv行程住宿>H</orv>|<orv行程早餐>A；B</orv>|<orv行程午餐>自理</orv>|<orv行程晚餐>自理</orv>",
         {{col::zs, "H"}, {col::zcsm, "A；B"}, {col::wcsm, ""}, {col::ycsm, ""}}},
        {"joined, not stored",
         {{col::zc, 2}},
         "<orv行程住宿>自理</orv>|<orv行程早餐>A；B</orv>|<orv行程午餐>自理</orv>|<orv行程晚餐>自理</orv>",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        doc.day(1, c.day + Row {{col::rcsmcode, "<orv:住宿>|<orv:早餐>|<orv:午餐>|<orv:晚餐>"}});
        doc.item(texttest::item(1, "A", "<1>", {{col::lx, kind::kBreakfast}}));
        // B is kept out of the day's lists by xmsmscfw, yet it still counts as a breakfast: the
        // joined text is "A；B".
        doc.item(texttest::item(2, "B", "<1>", {{col::lx, kind::kBreakfast}, {col::xmsmscfw, 1}}));
        doc.item(texttest::item(3, "H", "<1>", {{col::lx, kind::kLodging}}));
        // An item of the general meal kind belongs to none of the three meals, so lunch and dinner
        // stay at 自理 even when they are joined.
        doc.item(texttest::item(4, "M", "<1>", {{col::lx, kind::kMeal}}));
        const DayText text = expand(doc);
        EXPECT_EQ(text.marked, c.marked);
        EXPECT_EQ(text.stored, c.stored);
    }
}

TEST(TextDays, MealTextOfTheDay)
{
    Doc doc;
    // The text comes from the flags alone: breakfast and lunch are set to 1 without any text of
    // their own and are named, while dinner has no flag and is left out.
    doc.day(1, {{col::zc, 1}, {col::wc, 1}, {col::rcsmcode, "<orv:用餐>"}});
    EXPECT_EQ(expand(doc).marked, "<orv行程用餐>早餐、午餐</orv>");
}

} // namespace
