// The seven reception-standard texts.

#include "test_text_support.h"

#include "logic/text/standardtags.h"
#include "logic/text/standardtext.h"

using namespace orv;
using namespace orv::text;
using texttest::Doc;

namespace {

// Transport items P (day 1, 全程) and Q (day 2, 未指定), an unselected transport item and a package
// row of kind 交通, plus meals of four kinds.
class TextStandards : public ::testing::Test
{
protected:
    // Q is added before P and has the lower id, but P belongs to day 1 and Q to day 2. The
    // expected "P；Q" therefore proves sorting by day. Q is row 1 of the table and P row 2, which
    // the tests rely on when they change cells.
    void SetUp() override
    {
        doc.item(texttest::item(
            5, "Q", {},
            {{col::lx, kind::kTransport}, {col::rcid, 2}, {col::zxfw, "未指定"}, {col::xmsm, "D2"}}));
        doc.item(texttest::item(
            9, "P", {},
            {{col::lx, kind::kTransport}, {col::rcid, 1}, {col::zxfw, "全程"}, {col::xmsm, "D1"}}));
        doc.item(
            texttest::item(7, "Off", {}, {{col::lx, kind::kTransport}, {col::ifsx, 0}, {col::xmsm, "X"}}));
        doc.item(
            texttest::item(8, "Pkg", {}, {{col::lx, kind::kTransport}, {col::tc, 2}, {col::xmsm, "PK"}}));
        // Ids 20, 21 and 22 fall on days 2, 1 and 1, so day order puts the first row last.
        doc.item(texttest::item(20, "晚", {}, {{col::lx, kind::kDinner}, {col::rcid, 2}}));
        doc.item(texttest::item(21, "餐", {}, {{col::lx, kind::kMeal}, {col::rcid, 1}}));
        doc.item(texttest::item(22, "早", {}, {{col::lx, kind::kBreakfast}, {col::rcid, 1}}));
    }

    QString transport(const QString &templ, const QString &setting = {})
    {
        // Built anew for each call, so changes a test makes to doc.items between two calls are
        // taken in.
        const calc::DocCtx ctx(doc.items, doc.days, doc.header);
        return expandStandard(ctx, *standardTagsByNumber(1), templ, setting);
    }

    Doc doc;
};

TEST_F(TextStandards, ListDetailsAndItemTags)
{
    // The list puts a range and "：" before the name, but not for 未指定, so P reads "全程：P" and Q just
    // "Q". The details are the items' texts joined without a separator.
    const struct
    {
        const char *what;
        QString templ;
        QString text;
    } cases[] = {
        {"list in day and item order", "<orv:交通项目列表>", "全程：P；Q"},
        {"details without separator", "<orv:交通项目详情>", "D1D2"},
        {"item tags", "<orv:项目ID9名称>=<orv:项目ID9详情>", "P=D1"},
        {"a package row's tags are filled, it is not listed", "<orv:项目ID8名称>", "Pkg"},
        {"an uncounted item's tags vanish", "[<orv:项目ID7名称>]", "[]"},
        {"another standard's tags vanish", "[<orv:住宿项目列表><orv:住宿项目详情></orv>]", "[]"},
        {"line-break tag is a line break, as the file stores one", "a<orv:换行>b", "a\r\nb"},
        {"every occurrence", "<orv:项目ID5名称><orv:项目ID5名称>", "QQ"},
        {"no tags", "桂林\r\n接送", "桂林\r\n接送"},
        {"blank template", "  ", ""},
        {"line break is content", "\r\n", "\r\n"},
        {"unclosed tag ends", "a<orv:交通", "a<orv:交通"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(transport(c.templ), c.text);
    }
}

TEST_F(TextStandards, AutomaticText)
{
    // Without a setting the automatic text is the item list.
    EXPECT_EQ(transport("<orv:自动>"), "全程：P；Q");
    // A blank setting counts as none.
    EXPECT_EQ(transport("<orv:自动>", " "), "全程：P；Q");
    // The item tag works in a template but is dropped from a setting, where the list tag is still
    // filled.
    EXPECT_EQ(transport("<orv:自动>", "共<orv:交通项目列表>，<orv:项目ID9名称>"), "共全程：P；Q，");
    // The automatic tag inside its own setting is removed and not expanded again, so it cannot
    // recurse.
    EXPECT_EQ(transport("<orv:自动>", "<orv:自动>x"), "x");

    // An entry without range and name still adds its separator behind a list.
    doc.items.setValue(1, col::jdmc, Value());
    EXPECT_EQ(transport("<orv:交通项目列表>"), "全程：P；");
    // Without a list text the detail text stands in; with neither, nothing.
    doc.items.setValue(2, col::jdmc, Value());
    // Now P has neither name nor range, so the whole list counts as empty and its separator goes
    // too. The automatic text then falls back to the details "D1" and "D2".
    doc.items.setValue(2, col::zxfw, "未指定");
    EXPECT_EQ(transport("<orv:自动>"), "D1D2");
    EXPECT_EQ(transport("<orv:交通项目列表>|"), "|");
    // With both items deselected there is no list and no detail text left to fall back on.
    for (int row = 1; row <= 2; ++row)
        doc.items.setValue(row, col::ifsx, 0);
    EXPECT_EQ(transport("<orv:自动>"), "");
}

TEST_F(TextStandards, MealsGatherFourKindsByDayAndItem)
{
    const calc::DocCtx ctx(doc.items, doc.days, doc.header);
    // The items 餐 and 早 share day 1 and follow their ids 21 and 22; 晚 has the lowest id but
    // belongs to day 2.
    EXPECT_EQ(expandStandard(ctx, *standardTagsByNumber(4), "<orv:餐饮项目列表>", {}), "餐；早；晚");
}

TEST(TextStandardTags, SevenStandardsInTheirOrder)
{
    QStringList ids;
    QStringList lists;
    // Setting ids and list tags are gathered in table order, so the comparison below also fails
    // when two standards trade places.
    for (const StandardTags &tags : standardTags()) {
        ASSERT_NE(tags.standard, nullptr);
        ids << tags.settingId;
        lists << tags.listTag;
    }
    EXPECT_EQ(ids, QStringList({"AJTBQ", "AZSBQ", "AFWBQ", "ACYBQ", "AMPBQ", "ABXBQ", "AQTBQ"}));
    EXPECT_EQ(lists.at(4), "<orv:景点项目列表>");
    // Standard numbers start at 1, so number 5 is the entry at index 4. Comparing pointers shows
    // that both look-ups return the same entry, not equal copies.
    EXPECT_EQ(standardTagsByWord("门票"), standardTagsByNumber(5));
    EXPECT_EQ(standardTagsByCodeColumn("cybz")->detailTag, "<orv:餐饮项目详情>");
    // The look-up by column is case-sensitive and returns null when nothing matches, so callers
    // have to check before using the result.
    EXPECT_EQ(standardTagsByCodeColumn("CYBZ"), nullptr);
}

// The document's bounds hold the header's generated texts to their own bound: they are the standards'.
TEST(TextStandardTags, TheStandardsTextsAreTheHeadersGeneratedColumns)
{
    QStringList texts;
    for (const ReceptionStandard &standard : receptionStandards())
        texts << standard.textColumn;
    // Comparing lists checks the order as well as the names, so a standard added or moved on one
    // side has to be changed on the other.
    EXPECT_EQ(texts, doctables::generatedHeaderColumns());
}

} // namespace
