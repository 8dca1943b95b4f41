// Item and package texts: field, price, cost and execution tags, sub-items and the automatic text.

#include "test_text_support.h"

#include "logic/text/itemtext.h"
#include "logic/text/packagetext.h"

using namespace orv;
using namespace orv::text;
using texttest::Doc;
using texttest::number;
using texttest::Row;

namespace {

// Expands the templates of items and packages and compares the results with literal strings. The
// item tests put a template into jdsm and run expandItem on one row through expandRow; the package
// fixture does the same with expandPackage on its first row. Both build a new context from the
// tables on each call, so the latest edits count. Two tests instead run the flash functions, which
// go over the table and write the texts back into it, and then read the columns. Rows are
// addressed by their position in the table, not by item number.
GeneratedText expandRow(Doc &doc, int row, const QString &autoTemplate = {})
{
    const calc::DocCtx ctx(doc.items, doc.days, doc.header);
    return expandItem(ctx, row, autoTemplate);
}

TEST(TextItems, FieldTags)
{
    const struct
    {
        const char *what;
        // Name, remark and kind keep their outer spaces, but a name of nothing but spaces becomes
        // empty while such a kind goes in as it is.
        QString templ;
        // Fields given here take the place of the default name "I". For the self-paid flag the
        // value 1 gives 自费, while 2 and null both give 标配.
        Row fields;
        // The city tag gets a marker of its own for items, different from the one used in day
        // texts. A name holding its own tag is filled once, and the tag it brought along stays.
        QString marked;
    } cases[] = {
        {"name with its spaces", "<orv:项目名称>", {{col::jdmc, " 漓江 "}}, "<orv项目名称> 漓江 </orv>"},
        {"blank name", "<orv:项目名称>", {{col::jdmc, "   "}}, "<orv项目名称></orv>"},
        {"kind of spaces goes in", "<orv:类别>", {{col::lx, "   "}}, "<orv类别>   </orv>"},
        {"city under its own marker", "<orv:城市>", {{col::sscs, "桂林"}}, "<orv项目城市>桂林</orv>"},
        {"self-paid", "<orv:自费>", {{col::ifzf, 1}}, "<orv自费>自费</orv>"},
        {"standard", "<orv:自费>", {{col::ifzf, 2}}, "<orv自费>标配</orv>"},
        {"standard for null", "<orv:自费>", {{col::ifzf, Value()}}, "<orv自费>标配</orv>"},
        {"grade and models",
         "<orv:等级><orv:型号1><orv:型号2><orv:型号3>",
         {{col::jdjb, "5A"}, {col::xh1, "a"}, {col::xh3, "c"}},
         "<orv等级>5A</orv><orv型号1>a</orv><orv型号2></orv><orv型号3>c</orv>"},
        {"twice", "<orv:类别>/<orv:类别>", {{col::lx, "景点"}}, "<orv类别>景点</orv>/<orv类别>景点</orv>"},
        {"no package", "<orv:套餐名称>", {}, "<orv套餐名称></orv>"},
        {"a name holding its own tag",
         "<orv:项目名称>",
         {{col::jdmc, "<orv:项目名称>"}},
         "<orv项目名称><orv:项目名称></orv>"},
        {"remark", "<orv:备注>", {{col::bz, " R "}}, "<orv项目备注> R </orv>"},
        {"null remark", "<orv:备注>", {}, "<orv项目备注></orv>"},
        // As the file stores a line break: a typed tag reads the same before a save and after a reopen.
        {"line-break tag", "<orv:类别><orv:换行>b", {{col::lx, "景点"}}, "<orv类别>景点</orv>\r\nb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        doc.item(texttest::item(1, "I", {}, c.fields + Row {{col::jdsm, c.templ}}));
        EXPECT_EQ(expandRow(doc, 1).marked, c.marked);
    }
}

TEST(TextItems, PackageNameOfAMemberWhateverItLooksLike)
{
    Doc doc;
    // The package carries its own number in tcid, the value its members refer to. Its name
    // consists of digits to show that it is taken as a name and not as a number to look up.
    doc.item(texttest::item(7, "2024", {}, {{col::tc, 2}, {col::tcid, 7}}));
    doc.item(texttest::item(8, "M", {}, {{col::tc, 1}, {col::tcid, 7}, {col::jdsm, "<orv:套餐名称>"}}));
    // No row has the number 99, so the package name is empty but keeps its markers.
    doc.item(texttest::item(9, "N", {}, {{col::tc, 1}, {col::tcid, 99}, {col::jdsm, "<orv:套餐名称>"}}));
    EXPECT_EQ(expandRow(doc, 2).display, "2024");
    // Row 3 is item 9, the member whose package is absent.
    EXPECT_EQ(expandRow(doc, 3).marked, "<orv套餐名称></orv>");
}

TEST(TextItems, PriceCostAndExecutionTags)
{
    const struct
    {
        const char *what;
        // The execution count takes the quantity first, cut to a whole number, and turns to the
        // count field when that gives zero: 2.9 gives "2", while 0.5 becomes 0 and lets the count
        // of 4 through. With neither present the result is "0", not an empty text.
        QString templ;
        // The cost is price times count and the total adds xmje: 100 × 2 gives 200, and with 30
        // added 230. The unit is put after each amount.
        Row fields;
        // A visit time of zero or a negative price gives nothing at all, not even the unit, and a
        // price drops its trailing zeros, so 120.50 shows as "120.5". A unit of spaces is kept. A
        // rule of spaces suppresses the per-person text, but a tab does not count as blank there.
        QString display;
    } cases[] = {
        {"visit time from the exact decimal",
         "<orv:游览时间>",
         {{col::ylsj, number("1.1")}, {col::sjdw, "小时"}},
         "1.1小时"},
        {"visit time without unit", "<orv:游览时间>", {{col::ylsj, number("1.5")}}, "1.5"},
        {"no visit time, no unit", "<orv:游览时间>", {{col::ylsj, 0}, {col::sjdw, "小时"}}, ""},
        {"ticket price", "<orv:门票单价>", {{col::mpjg, 120}}, "120"},
        {"negative price", "<orv:门票单价>", {{col::mpjg, -5}, {col::dw, "元"}}, ""},
        {"unit of spaces", "<orv:门票单价>", {{col::mpjg, number("120.50")}, {col::dw, "  "}}, "120.5  "},
        {"execution way", "<orv:执行方式>", {{col::jsfs, 3}}, "与主项目一致执行"},
        {"unknown way", "<orv:执行方式>", {{col::jsfs, 7}}, ""},
        {"range", "<orv:执行范围>", {{col::zxfw, "第1、3天"}}, "第1、3天"},
        {"sub-item list and cost",
         "<orv:子项目列表>/<orv:子项目费用>",
         {{col::fjxm, "索道、竹筏"}, {col::xmje, 80}, {col::dw, "元"}},
         "索道、竹筏/80元"},
        {"quantity before count", "<orv:执行次数>", {{col::sl, 3}, {col::zxsl, 5}}, "3"},
        {"count", "<orv:执行次数>", {{col::sl, 0}, {col::zxsl, 5}}, "5"},
        {"quantity cut toward zero", "<orv:执行次数>", {{col::sl, number("2.9")}}, "2"},
        {"small quantity gives way", "<orv:执行次数>", {{col::sl, number("0.5")}, {col::zxsl, 4}}, "4"},
        {"no count", "<orv:执行次数>", {}, "0"},
        {"cost and total",
         "<orv:项目费用>/<orv:项目费用合计>",
         {{col::mpjg, 100}, {col::zxsl, 2}, {col::xmje, 30}, {col::dw, "元"}},
         "200元/230元"},
        {"per-person rule",
         "<orv:附加算法>",
         {{col::mpjg, 100}, {col::zxsl, 1}, {col::ysf, " ÷ "}},
         " ÷ 100"},
        {"blank rule", "<orv:附加算法>", {{col::mpjg, 100}, {col::zxsl, 1}, {col::ysf, "  "}}, ""},
        {"a rule of a tab is no blank rule",
         "<orv:附加算法>",
         {{col::mpjg, 100}, {col::zxsl, 1}, {col::ysf, "\t"}},
         "\t100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        doc.item(texttest::item(1, "I", {}, c.fields + Row {{col::jdsm, c.templ}}));
        EXPECT_EQ(expandRow(doc, 1).display, c.display);
    }
}

TEST(TextItems, EmptyValuesKeepTheirMarkersAndMainItemTagsStayOnSubItems)
{
    Doc doc;
    doc.item(texttest::item(1, "Main", {}));
    // A value in ssjdid makes this row a sub-item of item 1. The execution way belongs to main
    // items, so its tag is not filled here although jsfs is set.
    doc.item(texttest::item(2, "Sub", {},
                            {{col::ssjdid, 1},
                             {col::jsfs, 1},
                             {col::zxsl, 2},
                             {col::jdsm, "<orv:游览时间><orv:执行方式><orv:执行次数>"}}));
    const GeneratedText text = expandRow(doc, 2);
    // The two kinds of emptiness differ in marked: the visit time was filled with nothing and has
    // markers, whereas the execution way is still a tag. Display shows neither.
    EXPECT_EQ(text.marked, "<orv游览时间></orv><orv:执行方式><orv执行次数>2</orv>");
    EXPECT_EQ(text.display, "2");
}

TEST(TextItems, SubItemTags)
{
    Doc doc;
    // The unit stands only on the main item, and the cost of sub-item 2, 60 × 2, is still shown as
    // "120元". Item 9 does not exist, so its tag stays in marked.
    doc.item(texttest::item(1, "漓江", {},
                            {{col::dw, "元"},
                             {col::jdsm,
                              "<orv:项目ID2名称>:<orv:项目ID2详情>:<orv:项目ID2费用>|"
                              "<orv:项目ID3名称>:<orv:项目ID3详情>:<orv:项目ID3费用>|<orv:子项目详情>|"
                              "<orv:项目ID9名称>"}}));
    // The stored text holds markers of its own. They are taken out when the main item shows it, so
    // marked contains plain "坐索道".
    doc.item(texttest::item(
        2, "索道", {},
        {{col::ssjdid, 1}, {col::mpjg, 60}, {col::zxsl, 2}, {col::xmsm, "<orvX>坐</orv>索道"}}));
    // Not selected: its name tag is still filled, but its details and cost come out empty, and it
    // is missing from the joined details.
    doc.item(texttest::item(3, "竹筏", {}, {{col::ssjdid, 1}, {col::ifsx, 0}, {col::xmsm, "竹"}}));
    // Belongs to another main item, so its text must not turn up in the joined details of item 1.
    doc.item(texttest::item(4, "Other", {}, {{col::ssjdid, 5}, {col::xmsm, "O"}}));
    const GeneratedText text = expandRow(doc, 1);
    EXPECT_EQ(text.marked, "索道:坐索道:120元|竹筏::|坐索道|<orv:项目ID9名称>");
    EXPECT_EQ(text.display, "索道:坐索道:120元|竹筏::|坐索道|");
}

TEST(TextItems, AutomaticTag)
{
    const struct
    {
        const char *what;
        // A setting is used only if its expansion gives some text. The sub-item details are empty
        // here and carry no markers, so the built-in text of name and grade takes over. An
        // automatic tag inside the setting is not expanded again.
        QString setting;
        QString marked;
    } cases[] = {
        {"no setting: the built-in text", QString(), "[漓江（5A）。]"},
        {"blank setting", "   ", "[漓江（5A）。]"},
        {"setting with tags", "<orv:项目名称>-<orv:等级>", "[<orv项目名称>漓江</orv>-<orv等级>5A</orv>]"},
        {"setting of an unmarked tag that comes out empty", "<orv:子项目详情>", "[漓江（5A）。]"},
        {"the automatic tag inside the setting", "<orv:自动>", "[<orv:自动>]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc;
        // The square brackets in the template are plain text and show where the automatic text
        // begins and ends.
        doc.item(texttest::item(1, "漓江", {}, {{col::jdjb, "5A"}, {col::jdsm, "[<orv:自动>]"}}));
        EXPECT_EQ(expandRow(doc, 1, c.setting).marked, c.marked);
    }
}

TEST(TextItems, BlankTemplateGivesEmptyTexts)
{
    Doc doc;
    // The old text must not survive: a template of spaces clears the result instead of keeping
    // what was stored.
    doc.item(texttest::item(1, "I", {}, {{col::jdsm, "  "}, {col::xmsm, "old"}}));
    const GeneratedText text = expandRow(doc, 1);
    EXPECT_EQ(text.marked, "");
    EXPECT_EQ(text.display, "");
}

TEST(TextItems, SubItemsAreGeneratedBeforeTheirMainItem)
{
    // The main item comes first in the table; its text must show the sub-item's new text.
    Doc doc;
    doc.item(texttest::item(1, "Main", {}, {{col::jdsm, "含<orv:子项目详情>"}}));
    // The old text 旧 would show up in the main item if the rows were simply handled in table
    // order.
    doc.item(
        texttest::item(2, "Sub", {}, {{col::ssjdid, 1}, {col::jdsm, "新<orv:项目名称>"}, {col::xmsm, "旧"}}));
    // A package row with a template of its own, there to prove that the item pass leaves packages
    // alone.
    doc.item(
        texttest::item(3, "Pkg", {}, {{col::tc, 2}, {col::jdsm, "<orv:套餐名称>"}, {col::xmsm, "keep"}}));
    EXPECT_EQ(flashItemTexts(doc.items, doc.days, doc.header, 1, {}), 0);
    EXPECT_EQ(doc.items.text(2, col::xmsm), "新Sub");
    EXPECT_EQ(doc.items.text(1, col::xmsm), "含新Sub");
    // The marked text has no markers either, because sub-item details are inserted as plain text.
    EXPECT_EQ(doc.items.text(1, col::xmsmflag), "含新Sub");
    EXPECT_EQ(doc.items.text(3, col::xmsm), "keep");
}

// Packages: the package row 10 with members in table order.
class TextPackages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The package is row 1 and its members are rows 2 and 3, which is how the tests below
        // address them.
        doc.item(texttest::item(10, "A", {}, {{col::tc, 2}, {col::tcid, 10}}));
        // Only B's marked text contains markers, so the results show that a package takes over a
        // member's text with its markers, unlike a main item with its sub-items.
        doc.item(
            texttest::item(11, "B", {}, {{col::tc, 1}, {col::tcid, 10}, {col::xmsmflag, "<orvX>b</orv>"}}));
        doc.item(texttest::item(12, "C", {}, {{col::tc, 1}, {col::tcid, 10}, {col::xmsmflag, "c"}}));
    }

    GeneratedText withTemplate(const QString &templ, const QString &setting = {})
    {
        // Overwrites the package's template on row 1; the rest of the document stays as the test
        // left it, so edits add up from call to call.
        doc.items.setValue(1, col::jdsm, templ);
        const calc::DocCtx ctx(doc.items, doc.days, doc.header);
        return expandPackage(ctx, 1, setting);
    }

    Doc doc;
};

TEST_F(TextPackages, Tags)
{
    doc.items.setValue(1, col::sscs, "桂林");
    doc.items.setValue(1, col::mpjg, number("1.1"));
    doc.items.setValue(1, col::dw, "元");
    doc.items.setValue(1, col::bz, "R");
    const struct
    {
        QString templ;
        // A member can be named by its name or by its number, and both give its marked text.
        // Members are joined by 、 in the list and by nothing in the details. Tags that only items
        // know, and numbers of no member, stay unfilled.
        QString marked;
        QString display;
    } cases[] = {
        {"<orv:自动>", "<orv套餐名称>A</orv>(含：B、C)", "A(含：B、C)"},
        {"<orv:套餐名称>|<orv:套餐城市>|<orv:自费>|<orv:套餐价格>|<orv:备注>",
         "<orv套餐名称>A</orv>|<orv套餐城市>桂林</orv>|<orv自费>标配</orv>|<orv套餐价格>1.1元</orv>|"
         "<orv项目备注>R</orv>",
         "A|桂林|标配|1.1元|R"},
        {"<orv:B>+<orv:C>|<orv:套餐项目详情>|<orv:套餐项目列表>", "<orvX>b</orv>+c|<orvX>b</orv>c|B、C",
         "b+c|bc|B、C"},
        {"a<orv:换行>b<orv:类别><orv:项目ID13名称>", "a\r\nb<orv:类别><orv:项目ID13名称>", "a\r\nb"},
        // A member named by its id, as the package dialog's palette inserts it.
        {"<orv:项目ID11名称>:<orv:项目ID11详情>;<orv:项目ID12名称>", "B:<orvX>b</orv>;C", "B:b;C"},
    };
    for (const auto &c : cases) {
        // The cases have no description, so the template itself identifies a failing one.
        SCOPED_TRACE(c.templ.toStdString());
        const GeneratedText text = withTemplate(c.templ);
        EXPECT_EQ(text.marked, c.marked);
        EXPECT_EQ(text.display, c.display);
    }
}

TEST_F(TextPackages, AutomaticText)
{
    EXPECT_EQ(withTemplate("<orv:自动>", "<orv:套餐项目列表>").marked, "B、C");
    // The city is empty, but its markers count as text, so the built-in text does not replace the
    // setting.
    EXPECT_EQ(withTemplate("<orv:自动>", "<orv:套餐城市>").marked, "<orv套餐城市></orv>");
    // A line break at the end of the automatic text is dropped; one between two letters is kept,
    // as the tag cases show.
    EXPECT_EQ(withTemplate("<orv:自动>", "x<orv:换行>").display, "x");
    EXPECT_EQ(withTemplate("<orv:自动>", "<orv:自动>").marked, "<orv:自动>");

    // With both members deselected the built-in text is the bare package name without the
    // bracketed list, and a tag with a member's name is no longer filled.
    doc.items.setValue(2, col::ifsx, 0);
    doc.items.setValue(3, col::ifsx, 0);
    EXPECT_EQ(withTemplate("<orv:自动>|<orv:B>").marked, "<orv套餐名称>A</orv>|<orv:B>");
    // Without a name and without members nothing is left to build from, so the automatic text is
    // empty, with or without the list setting.
    doc.items.setValue(1, col::jdmc, " ");
    EXPECT_EQ(withTemplate("<orv:自动>").marked, "");
    EXPECT_EQ(withTemplate("<orv:自动>", "<orv:套餐项目列表>").marked, "");
}

TEST_F(TextPackages, DigitNameAndBlankTemplates)
{
    doc.items.setValue(1, col::jdmc, "123");
    EXPECT_EQ(withTemplate("<orv:套餐名称>").display, "123");
    // A second package, on row 4. The first one has a blank template, and the pass must still go
    // on to this one.
    doc.item(texttest::item(20, "D", {}, {{col::tc, 2}, {col::jdsm, "<orv:套餐名称>"}}));
    doc.items.setValue(1, col::jdsm, " ");
    // The pass has to overwrite this text with an empty one, since the template is blank.
    doc.items.setValue(1, col::xmsm, "old");
    EXPECT_EQ(flashPackageTexts(doc.items, doc.days, doc.header, 1, {}), 0);
    EXPECT_EQ(doc.items.value(1, col::xmsm).toString(), "");
    EXPECT_EQ(doc.items.text(4, col::xmsm), "D");
}

} // namespace
