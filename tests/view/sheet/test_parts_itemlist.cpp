/*
 * Checks how the item list turns clicks, double-clicks and typed values into commands, refreshes
 * and changes of the current row. The fixture fills the document with five rows: two plain items,
 * a sub-item, a package and its member. Tests act through the drawn list, then read the shared
 * log, where "--" closes an event, together with the recorded messages and the item data. The log
 * is emptied when read, so each check covers what happened since the previous one.
 */
#include "test_parts_support.h"

#include "view/sheet/parts/dw_orv_bjd_jdbz.h"

#include <QRegularExpression>

namespace partstest {
namespace {

class ItemListTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        // The items land on rows 1 to 5 as 10, 12, 13, 20 and 21. Item 13 names 12 as its main
        // item; 20 and 21 share package number 20, with 2 marking the package and 1 its member.
        addItem(10, QStringLiteral("景点"), QStringLiteral("漓江"), QStringLiteral("<1>"));
        addItem(12, QStringLiteral("景点"), QStringLiteral("象鼻山"), QStringLiteral("<1>"));
        addItem(13, QStringLiteral("景点"), QStringLiteral("索道"), {}, 0, 12);
        addItem(20, QStringLiteral("套餐"), QStringLiteral("桂林套餐"), {}, 2, 0, 20);
        addItem(21, QStringLiteral("其它"), QStringLiteral("晚会"), QStringLiteral("<1>"), 1, 0, 20);
        list = std::make_unique<dw_orv_bjd_jdbz>(*doc, state);
        show(*list);
        log.clear();
    }
    void TearDown() override
    {
        list.reset();
        PartsTest::TearDown();
    }

    std::unique_ptr<dw_orv_bjd_jdbz> list;
};

TEST_F(ItemListTest, EditRequestsFollowTheKindOfRow)
{
    struct Case
    {
        int row;
        const char *expected;
        int currentAfter;
    };
    const QList<Case> cases {
        {1, "editjd 景点/10//0/0", 1}, // plain item
        {3, "editjd 景点/12//0/0", 2}, // sub-item: through its main item
        {4, "edittc 20", 4}, // package
        {5, "editjd 其它/21//0/1", 5}, // package member: itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The icon and the double-click have to raise the same request, so every row is tried both
        // ways.
        for (bool twice : {false, true}) {
            // Leftovers of an earlier edit: neither this name nor the 9 may turn up in the
            // expected request.
            doc->rcxm().jdmc = QStringLiteral("旧名称");
            doc->rcxm().rcid = 9;
            // Starting on another row proves that the click moved the current row. For row 3 the
            // start is 1 and the end is 2, the row of main item 12, not the clicked sub-item.
            list->setCurrentRow(c.row == 1 ? 2 : 1);
            log.clear();
            if (twice)
                doubleClick(*list, c.row, col::zxfw);
            else
                click(*list, c.row, QStringLiteral("p_edit"));
            // Filtering leaves the edit requests alone, so one expected value serves both the
            // click and the double-click.
            EXPECT_EQ(takeLog().filter(QRegularExpression(QStringLiteral("^edit"))),
                      QStringList {QString::fromUtf8(c.expected)});
            EXPECT_EQ(list->currentRow(), c.currentAfter);
        }
    }
}

TEST_F(ItemListTest, DeleteAndDissolveGoToTheirCommands)
{
    // The control's commands ask about the clicked row's item (漓江 is item 10, 桂林套餐 package 20).
    // Declined, the delete changes nothing.
    messages.answer(MessageAnswer::No);
    click(*list, 1, QStringLiteral("p_del"));
    EXPECT_EQ(takeLog(), L({"--"}));
    EXPECT_EQ(messages.texts(), L({"您确定要删除“漓江”项目吗？"}));
    EXPECT_EQ(items().rowCount(), 5);

    // Confirmed, the package is dissolved and the sheet refreshed, with one undo step at the end.
    messages.clear();
    // No answer is set for this question, and the test relies on the recorder then accepting it.
    click(*list, 4, QStringLiteral("p_cancel"));
    EXPECT_EQ(takeLog(),
              L({"flashheight", "flashxmlist", "flashrcsm", "flashhs", "savedo", "flashdata", "--"}));
    EXPECT_EQ(messages.texts(), L({"您确定要取消“桂林套餐”套餐吗？"}));
    const auto rowOf = [this](qint64 jdid) {
        return items().find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    };
    // Rows move up once the package is gone, so items are looked up by jdid; 0 means that no row
    // matched.
    EXPECT_EQ(rowOf(20), 0);
    // The two reads below need a real row, hence an assertion that stops the test.
    ASSERT_GT(rowOf(21), 0);
    EXPECT_EQ(items().integer(rowOf(21), col::tc), 0);
    EXPECT_EQ(items().integer(rowOf(21), col::tcid), 0);
    EXPECT_TRUE(list->objectRect(1, QStringLiteral("p_cancel")).isEmpty());
}

TEST_F(ItemListTest, ClicksCloseThePopupsAndTheOtherMarks)
{
    state.setFocusMark(MarkedView::dw_rc, true);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, true);
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbz, true);
    for (SheetPopup popup : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
        state.setPopupVisible(popup, true);
    list->setCurrentRow(2);

    // Row 0 addresses the heading band. A click there closes pop-ups and clears the other views'
    // marks, yet keeps this list's own mark and its current row.
    click(*list, 0, QStringLiteral("jdmc_t")); // the column titles
    for (SheetPopup popup : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
        EXPECT_FALSE(state.popupVisible(popup));
    EXPECT_FALSE(state.focusMark(MarkedView::dw_rc));
    EXPECT_FALSE(state.focusMark(MarkedView::dw_orv_bjd_jdbzsm));
    EXPECT_TRUE(state.focusMark(MarkedView::dw_orv_bjd_jdbz));
    EXPECT_EQ(list->currentRow(), 2);

    click(*list, 3, col::lx);
    EXPECT_EQ(list->currentRow(), 3);
    // One mark for each of the two clicks and nothing else: neither asked for an edit or a
    // refresh.
    EXPECT_EQ(takeLog(), L({"--", "--"}));

    // Below the last row a double-click does nothing.
    const QPoint below(20, list->rowRect(5).bottom() + 5);
    // The widget is made tall enough for the point to lie inside it, 5 pixels under the last row.
    list->resize(800, below.y() + 20);
    // The event goes straight to the list without the fixture's helper, so not even an event-end
    // mark is expected.
    QTest::mouseDClick(list.get(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ItemListTest, AnAcceptedValueRunsItsRefreshesBeforeTheEventEnds)
{
    edit(*list, 2, col::mpjg, QStringLiteral("120.5"));
    EXPECT_EQ(items().decimal(2, col::mpjg).toString(), QStringLiteral("120.5"));
    // The order matters: the step is recorded after the four refreshes, and the closing mark shows
    // that none of it was put off past the event.
    EXPECT_EQ(takeLog(),
              L({"flashheight", "flashxmlist", "flashrcsm", "flashhs", "savedo", "flashdata", "--"}));
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(ItemListTest, AnInvalidValueKeepsTheCursorInTheField)
{
    edit(*list, 2, col::mpjg, QStringLiteral("一百"));
    EXPECT_EQ(messages.texts(), L({"您输入的值无效！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    // The refused text leaves the price null rather than 0, and the log below shows no refresh and
    // no undo step.
    EXPECT_TRUE(items().value(2, col::mpjg).isNull());
    EXPECT_TRUE(list->isEditing());
    EXPECT_EQ(takeLog(), L({"--"}));
}

} // namespace
} // namespace partstest
