// The item dialog's description preview: every pass of the template, the sub-item tags, the automatic
// text, templates and values that must not hang, the palette's edits of the template, and the
// preview against what the document's refresh stores after OK.

#include "itemedittest.h"

#include "logic/editors/item/itempreview.h"
#include "logic/settings/refdata.h"
#include "logic/text/itemtext.h"
#include "logic/text/paletteplace.h"
#include "logic/text/texttables.h"

namespace itemedittest {
namespace {

class PreviewTest : public ItemEditTest
{
protected:
    // Replaces the whole settings table by one with a single row, so no earlier text survives.
    // Call it before the item is opened. It takes a Value so that a null setting can be told apart
    // from a blank one.
    void useAutomaticText(const Value &text)
    {
        Table config = refdata::newConfig();
        const int row = config.appendRow();
        config.setValue(row, refcol::CONFIGID, QStringLiteral("AXMBQ"));
        config.setValue(row, refcol::configvalues, text);
        globals().ds_config = std::make_shared<Table>(config);
    }

    // The preview of item 1 (漓江, a sight) with these columns, opened afresh.
    QString previewOf(const Row &columns)
    {
        // Starts from an empty table so that each call sees its own columns. Packages 9 and 7 are
        // there for the package tag, and number 8 is left free to stand for a package that cannot
        // be found.
        tables.items = std::make_shared<Table>(doctables::newItems());
        addItem(9, QStringLiteral("春季套餐"), {{col::tc, 2}});
        addItem(7, QStringLiteral("123"), {{col::tc, 2}});
        addItem(1, QStringLiteral("漓江"), columns);
        settle();
        openItem(1);
        return formText(col::xmsm);
    }
};

// The tags are replaced in one fixed order, each kind of tag in its own pass, and what still looks
// like a closed tag at the end is removed. A value that brings in the tag of a later pass is
// therefore expanded, while one with the tag of an earlier pass loses it. This also ends the case
// of a name that is its own tag: it is replaced once and then removed.
TEST_F(PreviewTest, EveryPassOfTheTemplate)
{
    struct Case
    {
        const char *what;
        Row columns;
        QString expected;
    };
    const Value null;
    // Pairs a template with its column, so that a case can list it next to the other columns.
    const auto t = [](const char *templ) { return std::pair {col::jdsm, Value(QString::fromUtf8(templ))}; };
    // The amounts are price times quantity: 120 once is 120元, and with sub-item costs of 30 the
    // total is 150元. The count prefers the quantity, so 2 beats the 5 days, and falls back to the
    // days when the quantity is 0. A zero price or time leaves its tag empty, unit included, but a
    // zero count still prints 0. The final removal needs a closing bracket, which is why "x<orv!"
    // stays.
    const QList<Case> cases {
        {"null template", {{col::jdsm, null}}, ""},
        {"spaces only", {t("   ")}, ""},
        {"a line break is content", {t("\r\n")}, "\r\n"},
        {"a tag three times", {t("<orv:项目名称>,<orv:项目名称>,<orv:项目名称>")}, "漓江,漓江,漓江"},
        {"no tag", {t("桂林山水")}, "桂林山水"},
        {"name of spaces", {t("[<orv:项目名称>]"), {col::jdmc, "  "}}, "[]"},
        {"name keeps its spaces", {t("[<orv:项目名称>]"), {col::jdmc, " 漓江 "}}, "[ 漓江 ]"},
        {"package", {t("<orv:套餐名称>"), {col::tcid, 9}}, "春季套餐"},
        {"package without a name", {t("<orv:套餐名称>"), {col::tcid, 8}}, ""},
        {"package named by digits", {t("<orv:套餐名称>"), {col::tcid, 7}}, ""},
        {"kind city grade models",
         {t("<orv:类别>/<orv:城市>/<orv:等级>/<orv:型号1>/<orv:型号2>/<orv:型号3>"),
          {col::sscs, "桂林"},
          {col::jdjb, "5A"},
          {col::xh1, "甲"},
          {col::xh3, "丙"}},
         "景点/桂林/5A/甲//丙"},
        {"self-paid 1", {t("<orv:自费>"), {col::ifzf, 1}}, "自费"},
        {"self-paid 0", {t("<orv:自费>"), {col::ifzf, 0}}, "标配"},
        {"self-paid 2", {t("<orv:自费>"), {col::ifzf, 2}}, "标配"},
        {"self-paid null", {t("<orv:自费>"), {col::ifzf, null}}, "标配"},
        {"visit time", {t("<orv:游览时间>"), {col::ylsj, 2}, {col::sjdw, "小时"}}, "2小时"},
        {"visit time with a fraction",
         {t("<orv:游览时间>"), {col::ylsj, dec("1.5")}, {col::sjdw, "小时"}},
         "1.5小时"},
        {"no visit time", {t("<orv:游览时间>"), {col::ylsj, 0}, {col::sjdw, "小时"}}, ""},
        {"visit time without unit", {t("<orv:游览时间>"), {col::ylsj, 3}, {col::sjdw, null}}, "3"},
        {"ticket price", {t("<orv:门票单价>"), {col::mpjg, 80}, {col::dw, "元"}}, "80元"},
        {"no ticket price", {t("<orv:门票单价>"), {col::mpjg, 0}, {col::dw, "元"}}, ""},
        {"sub-item list", {t("<orv:子项目列表>"), {col::fjxm, "索道、竹筏"}}, "索道、竹筏"},
        {"sub-item cost", {t("<orv:子项目费用>"), {col::xmje, 150}, {col::dw, "元/人"}}, "150元/人"},
        {"way 0", {t("<orv:执行方式>"), {col::jsfs, 0}}, "指定范围"},
        {"way 1", {t("<orv:执行方式>"), {col::jsfs, 1}}, "首日执行"},
        {"way 2", {t("<orv:执行方式>"), {col::jsfs, 2}}, "结尾执行"},
        {"way 3", {t("<orv:执行方式>"), {col::jsfs, 3}}, "与主项目一致执行"},
        {"way 4", {t("<orv:执行方式>"), {col::jsfs, 4}}, "在主项目次日执行"},
        {"way null", {t("<orv:执行方式>"), {col::jsfs, null}}, ""},
        {"range", {t("<orv:执行范围>"), {col::zxfw, "第1、2天"}}, "第1、2天"},
        {"count from the quantity", {t("<orv:执行次数>"), {col::sl, 2}, {col::zxsl, 5}}, "2"},
        {"count from the days", {t("<orv:执行次数>"), {col::sl, 0}, {col::zxsl, 5}}, "5"},
        {"no count", {t("<orv:执行次数>"), {col::sl, 0}, {col::zxsl, null}}, "0"},
        {"per-person rule",
         {t("<orv:附加算法>"), {col::ysf, "每人"}, {col::mpjg, 100}, {col::sl, 1}},
         "每人50"},
        {"blank rule", {t("<orv:附加算法>"), {col::ysf, " "}, {col::mpjg, 100}, {col::sl, 1}}, ""},
        {"item cost", {t("<orv:项目费用>"), {col::mpjg, 120}, {col::sl, 1}, {col::dw, "元"}}, "120元"},
        {"no item cost", {t("<orv:项目费用>"), {col::mpjg, 0}, {col::sl, 1}, {col::dw, "元"}}, ""},
        {"cost total",
         {t("<orv:项目费用合计>"), {col::mpjg, 120}, {col::sl, 1}, {col::xmje, 30}, {col::dw, "元"}},
         "150元"},
        {"remark", {t("<orv:备注>"), {col::bz, "含导游"}}, "含导游"},
        {"a value with a later tag is expanded", {t("<orv:项目名称>"), {col::jdmc, "<orv:类别>"}}, "景点"},
        {"a value with an earlier tag is removed", {t("<orv:类别>!"), {col::lx, "<orv:项目名称>"}}, "!"},
        {"a name that is its own tag",
         {t("<orv:项目名称>|<orv:项目名称>"), {col::jdmc, "<orv:项目名称>"}},
         "|"},
        {"an unclosed tag stays", {t("a<orv:项目名称 b")}, "a<orv:项目名称 b"},
        {"an unclosed value stays", {t("<orv:项目名称>!"), {col::jdmc, "x<orv"}}, "x<orv!"},
        {"leftovers removed", {t("a<orv:未知>b<orvX>c</orv>d")}, "abcd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(previewOf(c.columns), c.expected);
    }
}

// The automatic text is put in before the other tags are replaced, so its own tags are expanded
// along with those of the template. The built-in sentence steps in when the setting gives no
// visible text.
TEST_F(PreviewTest, TheAutomaticText)
{
    struct Case
    {
        const char *what;
        Value setting;
        QString templ;
        QString expected;
    };
    // Built from the item's own values: its name, the visit time 4 and the unit 小时.
    const QString builtIn = QStringLiteral("漓江：游览约4小时。");
    // The remark is not filled in, so a setting made of that tag alone expands to nothing and
    // counts as blank. A setting that holds its own tag must not be put in again and again: the
    // inner tag is removed and the brackets stay empty. A blank template does not ask for the
    // automatic text at all.
    const QList<Case> cases {
        {"expanded like the template", QStringLiteral("名称<orv:项目名称>"), "<orv:自动>/<orv:项目名称>",
         "名称漓江/漓江"},
        {"blank: built-in", QStringLiteral("   "), "<orv:自动>", builtIn},
        {"null: built-in", Value(), "<orv:自动>", builtIn},
        {"expands to blank: built-in", QStringLiteral("<orv:备注>"), "<orv:自动>", builtIn},
        {"holds its own tag", QStringLiteral("<orv:自动>"), "[<orv:自动>]", "[]"},
        {"no effect on a blank template", QStringLiteral("名称"), " ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The setting has to be in place before previewOf opens the item, since the text is made
        // on opening.
        useAutomaticText(c.setting);
        EXPECT_EQ(previewOf({{col::jdsm, c.templ}, {col::ylsj, 4}, {col::sjdw, "小时"}}), c.expected);
    }
}

// Two rules meet here. A tag with a number finds its sub-item whatever its tick, though the
// description comes out empty when ifsx is 0. The joined list of descriptions takes only sub-items
// whose ifsx is exactly 1.
TEST_F(PreviewTest, SubItemTagsAndDetails)
{
    setDayCount(2);
    addItem(1, QStringLiteral("漓江"), {{col::dw, "元"}});
    addSubItem(2, 1, QStringLiteral("竹筏"),
               {{col::ifsx, 1}, {col::jdsm, "<orv:项目名称>含门票"}, {col::mpjg, 30}, {col::sl, 1}});
    addSubItem(3, 1, QStringLiteral("午餐"), {{col::ifsx, 1}, {col::jdsm, "含午餐"}, {col::sl, 1}});
    addSubItem(4, 1, QStringLiteral("索道"),
               {{col::ifsx, 0}, {col::jdsm, "不选"}, {col::mpjg, 20}, {col::sl, 1}});
    // An ifsx of 2 tells the two rules apart: the description shows under the sub-item's own tag
    // but not in the joined list.
    addSubItem(5, 1, QStringLiteral("游船"), {{col::ifsx, 2}, {col::jdsm, "半选"}, {col::sl, 1}});
    // A second sub-item with number 2. The numbered tags use the first one, while the joined list
    // includes both.
    addSubItem(2, 1, QStringLiteral("同号"), {{col::ifsx, 1}, {col::jdsm, "又一"}, {col::sx, 9}});
    settle();
    openItem(1);
    type(col::jdsm,
         QStringLiteral(
             "<orv:项目ID2名称>|<orv:项目ID2详情>|<orv:项目ID2费用>|<orv:项目ID4名称><orv:项目ID4详情>"
             "<orv:项目ID4费用>|<orv:项目ID5详情>|<orv:子项目详情>|<orv:项目ID99名称>"));
    // The name tag inside sub-item 2's template is removed and not expanded, which leaves 含门票.
    // Sub-item 4 gives its name and cost with an empty description between them. The unknown
    // number 99 gives nothing.
    EXPECT_EQ(formText(col::xmsm), QStringLiteral("竹筏|含门票|30元|索道20元|半选|含门票含午餐又一|"));
}

TEST_F(PreviewTest, ThePreviewIsWhatTheDocumentStoresAfterOk)
{
    setDayCount(3);
    addItem(9, QStringLiteral("春季套餐"), {{col::tc, 2}});
    // The columns are chosen so that the tags used below have something to show; a tag that is
    // empty on both sides would compare equal without proving anything.
    addItem(1, QStringLiteral("漓江"),
            {{col::tcid, 9},
             {col::dw, "元"},
             {col::mpjg, 100},
             {col::sl, 1},
             {col::ysf, "每人"},
             {col::ylsj, dec("1.5")},
             {col::sjdw, "小时"},
             {col::jsff, "<1>,<2>"},
             {col::jsfs, 0}});
    addSubItem(2, 1, QStringLiteral("竹筏"), {{col::ifsx, 1}, {col::jdsm, "含竹筏"}, {col::mpjg, 30}});
    settle();
    // Set before opening because the preview and the later refresh must both work from this same
    // text.
    useAutomaticText(QStringLiteral("<orv:项目名称>（<orv:自费>）"));
    openItem(1);
    type(col::bz, QStringLiteral("备注一"));
    type(col::jdsm,
         QStringLiteral(
             "<orv:自动><orv:套餐名称><orv:类别><orv:游览时间><orv:门票单价><orv:子项目列表>"
             "<orv:子项目费用><orv:执行方式><orv:执行范围><orv:执行次数><orv:附加算法><orv:项目费用>"
             "<orv:项目费用合计><orv:备注><orv:项目ID2名称><orv:项目ID2详情><orv:项目ID2费用>"
             "<orv:子项目详情>"));
    // Brings the list of sub-items and their cost up to date first, as the template shows both.
    // Reading the preview earlier would compare old values.
    edit->ue_savefjxm();
    // Kept before OK, as the value the stored text is compared with after the refresh.
    const QString preview = formText(col::xmsm);
    ASSERT_GT(edit->uf_save(), 0);
    (void)text::flashItemTexts(items(), *tables.days, *tables.header, 2,
                               text::automaticTemplate(configid::kAXMBQ));
    EXPECT_EQ(items().text(itemRow(1), col::xmsm), preview);
    // Equality alone would also hold if both texts were empty or lacked the same part. The start
    // is therefore spelled out: automatic text, package, kind, time, ticket price and the
    // sub-item's name.
    EXPECT_TRUE(preview.startsWith(QStringLiteral("漓江（标配）春季套餐景点1.5小时100元竹筏")))
        << preview.toStdString();
}

TEST_F(PreviewTest, PaletteEditsOfTheTemplate)
{
    struct Case
    {
        const char *what;
        QString templ;
        // Carets count from 1 and stand before the character of that number, so 1 is the start and
        // 3 is the end of a text of two characters.
        int caret;
        QString expected;
        int caretAfter;
    };
    // The tag has 8 characters, so the caret moves on by 8: from 1 to 9 and from 3 to 11. A
    // template with no more than one character besides its spaces is replaced as a whole, and the
    // caret then stands right after the tag, whatever it was before.
    const QList<Case> cases {
        {"empty", "", 1, "<orv:类别>", 9},
        {"one letter with spaces", " a ", 2, "<orv:类别>", 9},
        {"at the start", "桂林", 1, "<orv:类别>桂林", 9},
        {"in the middle", "桂林山水", 3, "桂林<orv:类别>山水", 11},
        {"at the end", "桂林", 3, "桂林<orv:类别>", 11},
    };
    addItem(1, QStringLiteral("漓江"));
    settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openItem(1);
        type(col::jdsm, c.templ);
        EXPECT_EQ(itempreview::insertTag(*edit, c.caret, QStringLiteral("<orv:类别>")), c.caretAfter);
        EXPECT_EQ(formText(col::jdsm), c.expected);
        // The preview follows each insertion at once. The item is a sight, so the expected text is
        // the template with 景点 in place of the tag.
        EXPECT_EQ(formText(col::xmsm),
                  QString(c.expected).replace(QStringLiteral("<orv:类别>"), QStringLiteral("景点")));
    }

    // Two tags one after the other stand in that order.
    openItem(1);
    // The returned caret has to be passed on. This tag has 10 characters, which puts the caret at
    // 11; inserting at 1 again would turn the order around.
    const int caret = itempreview::insertTag(*edit, 1, QStringLiteral("<orv:项目名称>"));
    (void)itempreview::insertTag(*edit, caret, QStringLiteral("<orv:类别>"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("<orv:项目名称><orv:类别>"));

    // Conversion: the template takes the text of the moment, the text stays.
    itempreview::convertToText(*edit);
    // The tags are gone from the template, so from here on it no longer follows the item's name or
    // kind.
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("漓江景点"));
    EXPECT_EQ(formText(col::xmsm), QStringLiteral("漓江景点"));
    EXPECT_TRUE(edit->hasChanges());

    itempreview::clearTemplate(*edit);
    // The preview has to be emptied together with the template, or the old text would stay in the
    // item.
    EXPECT_EQ(formText(col::jdsm), QString());
    EXPECT_EQ(formText(col::xmsm), QString());
}

TEST_F(PreviewTest, ThePalettesPlaceGrowsUpThenDown)
{
    // Each row adds 68 to the height. Four rows move the top from 316 up to 44 and the lower edge
    // stays at 1296. The fifth would put the top at -24, so it stops at 0 and the missing 24 go
    // below, to 1320.
    for (const auto &[rows, top, height] : {std::tuple {0, 316, 980}, {4, 44, 1252}, {5, 0, 1320}}) {
        const QRect r = text::itemPaletteRect(rows);
        EXPECT_EQ(r.x(), 2016);
        EXPECT_EQ(r.y(), top) << rows;
        EXPECT_EQ(r.height(), height) << rows;
    }
}

} // namespace
} // namespace itemedittest
