// The structure tree build: the rows of a small document, the variant of a referenced document, the
// label and number formats of the price block, and the reading of node data.
#include "logic/document/calcregistry.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/structuretree.h"
#include "toolboxfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace toolboxtest {
namespace {

using toolbox::TreeRow;

// The whole list is compared at once, so a row that is added, lost, moved or given another picture
// fails the test. Depth alone carries the structure: a row's parent is the nearest earlier row one
// level up.
TEST(ToolboxTree, RowsOfTheDocumentTree)
{
    const TreeDoc doc;
    const toolbox::TreeBuild build = toolbox::documentTree(doc.source());
    // The figures follow from the fixture. Item 1 costs 100 × 2 plus 50 for its sub-items, so 250;
    // the total is 1234.6 × 0.85 = 1049.41, and the discount is the remaining 185.19, shown as
    // 185. Data keep the exact figure while labels round it. Item 1 names days 11 and 12 in its
    // jsff and so appears under both; item 7 is not selected and appears only in the item list.
    // Item 6, the interface with xt 2 and the reference row with id 0 give no row.
    const QList<TreeRow> expected {
        {1, "ORVF", "桂林三日游", 1, true},
        {2, "CTRS1", "参团人数：未指定", 29, true},
        {2, "RCID11", "第1天 桂林", 2, false},
        {3, "RCXM1", "漓江", 13, false},
        {2, "RCID12", "第2天 ", 2, false},
        {3, "RCXM1", "漓江", 13, false},
        {3, "RCXM4", "酒店", 16, false},
        {2, "XMLB", "项目", 12, false},
        {3, "XMID1", "漓江", 3, false},
        {4, "XMOP1", "执行范围：第1-2天", 39, false},
        {4, "XMOP1", "子项目：1项，共50元", 39, false},
        {5, "ZXID2", "索道(30元)", 21, false},
        {4, "XMOP1", "费用合计：250元", 39, false},
        {3, "TCID3", "桂林套餐", 10, false},
        {4, "TCXM4", "酒店", 6, false},
        {5, "XMOP4", "执行范围：", 39, false},
        {5, "XMOP4", "子项目：1项，共0", 39, false},
        {6, "TCFJ5", "早餐", 22, false},
        {5, "XMOP4", "费用合计：300", 39, false},
        {3, "XMID7", "午餐", 9, false},
        {4, "XMOP7", "执行范围：", 39, false},
        {4, "XMOP7", "子项目：0项，共0元", 39, false},
        {4, "XMOP7", "费用合计：0元", 39, false},
        {2, "JGBJ", "价格", 23, false},
        {3, "HSBJ1234.6", "核算价格：1,235元", 24, false},
        {4, "FZBJ1234.6", "标配项目：1,235元", 25, false},
        {4, "ZFBJ0", "自费项目：0元", 26, false},
        {3, "ZKYH0.85", "折扣：85折 185元", 28, false},
        {3, "ZBJE1049.41", "报价：1,049元（不含自费项目）", 27, false},
        {2, "XTMK", "模块", 19, false},
        {3, "DCLB", "报价单", 20, false},
        {4, "MBLB", "模板", 40, false},
        {5, "XTMB", "系统默认模板", 37, false},
        {5, "MBWJ/work/doc/a'b.docx", "a'b.docx", 37, false},
        {5, "MBWJ/work/doc/报价.doc", "报价.doc", 38, false},
        {4, "SJLB", "接口", 32, false},
        {5, "XTSQ1", "行程安排", 33, false},
        {6, "ZDID22", "所属天数", 36, false},
        {5, "ZDSQ22", "所属天数", 34, false},
        {5, "ZDSQ23", "行程日期", 34, false},
        {5, "ZDSQ50", "我的书签", 35, false},
        {3, "HSBB", "核算表", 41, false},
        {3, "YYWJ", "引用", 42, false},
        {4, "YYFF1", "甲", 43, false},
    };
    EXPECT_EQ(build.result, 0);
    // Comparing the dumps as text lets a failure show the differing lines instead of two opaque
    // lists.
    EXPECT_EQ(dump(build.rows), dump(expected));
}

TEST(ToolboxTree, RowsOfAReferencedDocumentCarryTheCachedRowIds)
{
    TreeDoc doc;
    // An empty name brings out the referenced document's own fallback label, which differs from
    // the one the document tree uses.
    doc.header.setValue(1, col::bjdmc, Value());
    const toolbox::TreeBuild build = toolbox::referenceTree(doc.source());
    QStringList data;
    QStringList labels;
    for (const TreeRow &r : build.rows) {
        data << r.data;
        labels << r.label;
    }
    EXPECT_EQ(build.rows.first().label, QStringLiteral("未命名的计调文件"));
    // The numbers come from the id column, not from the document's own numbering: day 11 has id
    // 201 and gives RCID201, item 1 gives XMID101. ZDID22 is the exception: it keeps its sqid
    // although its row has id 322.
    for (const char *expected :
         {"RCID201", "RCID202", "RCXM101", "RCXM104", "XMID101", "XMOP101", "ZXID102", "TCID103", "TCXM104",
          "TCFJ105", "XTSQ301", "ZDSQ350", "ZDID22", "HSBJ_FZF1234.6", "HSBJ_ZF0"})
        EXPECT_TRUE(data.contains(QString::fromUtf8(expected))) << expected;
    // The list is searched for whole strings, so XMID1 is not found inside XMID101.
    for (const char *absent : {"RCID11", "XMID1", "FZBJ1234.6", "HSBB", "YYWJ", "YYFF1"})
        EXPECT_FALSE(data.contains(QString::fromUtf8(absent))) << absent;
    // The cost leaves say "金额：" and the cost price "核算价：".
    EXPECT_TRUE(labels.contains(QStringLiteral("金额：250元")));
    EXPECT_TRUE(labels.contains(QStringLiteral("核算价：1,235元")));
    EXPECT_TRUE(labels.contains(QStringLiteral("折扣：85折 185元")));
    EXPECT_FALSE(labels.contains(QStringLiteral("费用合计：250元")));
    // The modules end with the interfaces.
    EXPECT_EQ(build.rows.last().data, QStringLiteral("ZDSQ350"));
}

TEST(ToolboxTree, TheBuildStopsInTheDays)
{
    TreeDoc doc;
    // A second day without an id: the root, the head count and the first day only.
    doc.days.setValue(2, col::rcid, 0);
    toolbox::TreeBuild build = toolbox::documentTree(doc.source());
    EXPECT_EQ(build.result, -1);
    // The fourth row is the sight listed under the first day, so a day's items are already added
    // before the next day is checked. The assertion also guards the indexed access below.
    ASSERT_EQ(build.rows.size(), 4);
    EXPECT_EQ(build.rows.at(2).data, QStringLiteral("RCID11"));

    // No day: the root and the head count.
    doc.days.reset();
    // The days are checked after the head count is added, so even an empty day table leaves two
    // rows behind together with the failing result.
    build = toolbox::documentTree(doc.source());
    EXPECT_EQ(build.result, -1);
    EXPECT_EQ(build.rows.size(), 2);
}

TEST(ToolboxTree, HeadCountAndName)
{
    struct Case
    {
        Value renshu;
        Value name;
        QString count;
        QString data;
        QString root;
    };
    // A negative and an empty head count are both unspecified, yet the data still carry 1. A name
    // of blanks counts as no name, but a real name keeps its surrounding spaces in the label.
    const QList<Case> cases {
        {25, QStringLiteral(" 桂林 "), "参团人数：25", "CTRS25", " 桂林 "},
        {-3, QStringLiteral("  "), "参团人数：未指定", "CTRS1", "未命名"},
        {Value(), Value(), "参团人数：未指定", "CTRS1", "未命名"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh document, so no value carries over from the case before.
        TreeDoc doc;
        doc.header.setValue(1, col::renshu, c.renshu);
        doc.header.setValue(1, col::bjdmc, c.name);
        const toolbox::TreeBuild build = toolbox::documentTree(doc.source());
        EXPECT_EQ(build.rows.at(0).label, c.root);
        EXPECT_EQ(build.rows.at(1).label, c.count);
        EXPECT_EQ(build.rows.at(1).data, c.data);
    }
}

// A package member is costed and labelled like an item of the item list, with the document's head
// count; a member of no known kind still shows, with a fixed picture; empty figures count as 0.
TEST(ToolboxTree, MembersFiguresAndKinds)
{
    TreeDoc doc;
    // The row is looked up by the item's jdid, so the test does not depend on the order in which
    // the fixture adds its items.
    const int member = doc.ctx().rowOfJdid(4);
    doc.items.setValue(member, col::lx, QStringLiteral("神秘"));
    doc.header.setValue(1, col::renshu, 3);
    doc.header.setValue(1, col::FTDYF, Value());
    doc.header.setValue(1, col::zkbj, Value());
    const toolbox::TreeBuild build = toolbox::documentTree(doc.source());
    // Finds the first row whose data begin with the given text. If there is none it returns a
    // default row, so the expectations fail on a comparison rather than on an invalid access.
    const auto row = [&](const QString &data) {
        for (const TreeRow &r : build.rows)
            if (r.data.startsWith(data))
                return r;
        return TreeRow {};
    };
    EXPECT_EQ(row("TCXM4").picture, treepicture::OtherItem);
    // The member's cost leaf is the item list's cost total of its row, under the document's head count.
    QStringList memberLeaves;
    // The three leaves share the same data and are told apart only by order: range, sub-items,
    // cost. That is why the cost is read at index 2.
    for (const TreeRow &r : build.rows)
        if (r.data == QStringLiteral("XMOP4"))
            memberLeaves << r.label;
    ASSERT_EQ(memberLeaves.size(), 3);
    // The tree took its head count from the header; the direct evaluation below reads the
    // fixture's context, which must be given the same 3 for the two to agree.
    doc.headCount = 3;
    EXPECT_EQ(memberLeaves.at(2),
              QStringLiteral("费用合计：")
                  + calc::evaluate(layout::kItems, u"compute_hsjgd", doc.ctx(), member));
    EXPECT_EQ(row("HSBJ").data, QStringLiteral("HSBJ0"));
    EXPECT_EQ(row("HSBJ").label, QStringLiteral("核算价格：0元"));
    EXPECT_EQ(row("FZBJ").label, QStringLiteral("标配项目：0元"));
    // The package unselected: every member and member sub-item shows as not selected.
    doc.items.setValue(doc.ctx().rowOfJdid(3), col::ifsx, 0);
    const toolbox::TreeBuild off = toolbox::documentTree(doc.source());
    for (const TreeRow &r : off.rows) {
        if (r.data == QStringLiteral("TCID3")) {
            EXPECT_EQ(r.picture, treepicture::PackageNotSelected);
        }
        if (r.data == QStringLiteral("TCXM4")) {
            EXPECT_EQ(r.picture, treepicture::NotSelected);
        }
        if (r.data == QStringLiteral("TCFJ5")) {
            EXPECT_EQ(r.picture, treepicture::SubItemNotSelected);
        }
        // Members of an unselected package are not listed under a day.
        EXPECT_NE(r.data, QStringLiteral("RCXM4"));
    }
}

TEST(ToolboxTree, AmountsAndDiscountTexts)
{
    // Halves round away from zero, as -1234.5 gives -1,235. Rounding comes before grouping:
    // 999999.5 becomes 1000000 first and so gets its second comma.
    const QList<std::pair<const char *, const char *>> amounts {
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"12345.6", "12,346"},
        {"1234.4", "1,234"},
        {"23800", "23,800"},
        {"-1234.5", "-1,235"},
        {"1000000", "1,000,000"},
        {"999999.5", "1,000,000"},
    };
    for (const auto &[value, text] : amounts)
        EXPECT_EQ(toolbox::amountText(Decimal::fromString(QString::fromUtf8(value)).value()),
                  QString::fromUtf8(text))
            << value;

    struct Case
    {
        Value zk;
        const char *amount;
        const char *text;
    };
    const auto d
        = [](const char *text) { return Value(Decimal::fromString(QString::fromUtf8(text)).value()); };
    // A rate shows as a rounded percentage, 0.855 → 85.5 → 86, and an amount only when it is not
    // zero. A rate of 1, zero, below zero or empty shows no percentage, and with no amount either
    // the text is 无. The space after 折 stays even when no amount follows.
    const QList<Case> discounts {
        {d("0.85"), "1500", "85折 1500元"},
        {d("0.85"), "0", "85折 "},
        {d("1"), "300", "300元"},
        {d("1"), "0", "无"},
        {d("0.9"), "0", "90折 "},
        {d("0"), "0", "无"},
        {d("-0.5"), "0", "无"},
        {Value(), "0", "无"},
        {d("0.855"), "10.5", "86折 11元"},
    };
    for (const Case &c : discounts)
        EXPECT_EQ(toolbox::discountText(c.zk, Decimal::fromString(QString::fromUtf8(c.amount)).value(),
                                        QStringLiteral("元")),
                  QString::fromUtf8(c.text))
            << c.text;
}

TEST(ToolboxTree, QuotedTotalAndNote)
{
    TreeDoc doc;
    // A total stored in the header is shown as it stands; without one, the tree works it out from
    // price and discount, as in the first test. The nonzero zkbj turns the note from 不含 to 含, and
    // a blank unit falls back to 元.
    doc.header.setValue(1, col::zbj, 25000);
    doc.header.setValue(1, col::zkbj, 100);
    doc.header.setValue(1, col::dw, QStringLiteral("  "));
    const toolbox::TreeBuild build = toolbox::documentTree(doc.source());
    const auto found = std::find_if(build.rows.cbegin(), build.rows.cend(),
                                    [](const TreeRow &r) { return r.data.startsWith(u"ZBJE"); });
    // Stops the test before the iterator is dereferenced.
    ASSERT_NE(found, build.rows.cend());
    const TreeRow &total = *found;
    EXPECT_EQ(total.data, QStringLiteral("ZBJE25000"));
    EXPECT_EQ(total.label, QStringLiteral("报价：25,000元（含自费项目）"));
}

TEST(ToolboxTree, NodeDataIsReadByItsCode)
{
    struct Case
    {
        const char *data;
        const char *code;
        qint64 id;
    };
    // The longer code wins, so HSBJ_FZF12 is not read as HSBJ. The id is 0 unless the whole
    // remainder is an integer, which rules out 12345.6 and abc; 3000000000 checks that ids beyond
    // 32 bits survive. Text that starts with no known code gives an empty code.
    const QList<Case> cases {
        {"RCID7", "RCID", 7},
        {"XMID3000000000", "XMID", 3000000000LL},
        {"RCIDabc", "RCID", 0},
        {"RCID-2", "RCID", -2},
        {"HSBJ12345.6", "HSBJ", 0},
        {"HSBJ_FZF12", "HSBJ_FZF", 12},
        {"HSBJ_ZF3", "HSBJ_ZF", 3},
        {"MBWJ/tmp/a'b.doc", "MBWJ", 0},
        {"ORVF", "ORVF", 0},
        {"ORV", "", 0},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        const nodecode::NodeData node = nodecode::parseNodeData(QString::fromUtf8(c.data));
        EXPECT_EQ(node.code, QString::fromUtf8(c.code)) << c.data;
        EXPECT_EQ(node.id, c.id) << c.data;
    }
    // The remainder is kept unchanged, apostrophe included, since for a template it is the file
    // path.
    EXPECT_EQ(nodecode::parseNodeData(QStringLiteral("MBWJ/tmp/a'b.doc")).rest,
              QStringLiteral("/tmp/a'b.doc"));
}

TEST(ToolboxTree, PictureLists)
{
    // Picture numbers in the rows count from 1 while these lists count from 0, hence the minus one
    // below. The highest number in the first test, 43, is the last entry of the document tree's
    // list.
    EXPECT_EQ(treepicture::documentTreePictures().size(), 43);
    EXPECT_EQ(treepicture::referenceTreePictures().size(), 40);
    EXPECT_EQ(treepicture::referenceTreePictures().at(0), QStringLiteral("yyorv16.bmp"));
    EXPECT_EQ(treepicture::referenceTreePictures().at(19), QStringLiteral("dc16.bmp"));
    EXPECT_EQ(treepicture::documentTreePictures().at(treepicture::ReferencedDocument - 1),
              QStringLiteral("yyorv16.bmp"));
}

} // namespace
} // namespace toolboxtest
