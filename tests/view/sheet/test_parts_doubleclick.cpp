/*
 * Drives double-clicks on editable columns of the item list, the standards panel and the day list,
 * and checks what each raises. The three views share one document and one state and stand side by
 * side in the host window, so a press finds its widget by position. Each case first brings its
 * column on screen with the palette closed, then empties the log, double-clicks and compares the
 * log, the palette and the open editor.
 */
#include "test_parts_support.h"

#include "view/sheet/parts/dw_orv_bjd_jdbz.h"
#include "view/sheet/parts/dw_orv_bjd_jdbzsm.h"
#include "view/sheet/parts/dw_rc.h"

#include <functional>

namespace partstest {
namespace {

// A double-click as the window delivers it: each press goes to the widget under the pointer, so a
// first press that opens an editor sends the second one to that editor.
class DoubleClickTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        addDays(3);
        addItem(10, QStringLiteral("景点"), QStringLiteral("漓江"), QStringLiteral("<1>"));
        dayList = std::make_unique<dw_rc>(*doc, state);
        panel = std::make_unique<dw_orv_bjd_jdbzsm>(*doc, state);
        itemList = std::make_unique<dw_orv_bjd_jdbz>(*doc, state);
        show(*dayList);
        show(*panel, 600);
        show(*itemList, 1200);
        // Showing the views may log entries of its own, so a test starts from an empty log.
        log.clear();
    }
    void TearDown() override
    {
        // The views were built on the base fixture's doc and state, so they go before the base
        // tears down.
        dayList.reset();
        panel.reset();
        itemList.reset();
        PartsTest::TearDown();
    }

    void doubleClickOnScreen(SheetView &view, int row, const QString &object)
    {
        // An empty rectangle means the object is not drawn, and its centre would send the presses
        // to some unrelated spot. The assertion leaves just this helper; the calling test runs on.
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString() << " not drawn on row " << row;
        QTest::mouseDClick(host->windowHandle(), Qt::LeftButton, {}, view.mapTo(host.get(), rect.center()));
        endEvent();
    }

    std::unique_ptr<dw_rc> dayList;
    std::unique_ptr<dw_orv_bjd_jdbzsm> panel;
    std::unique_ptr<dw_orv_bjd_jdbz> itemList;
};

TEST_F(DoubleClickTest, ADoubleClickOnAnEditableColumnRunsTheViewsScript)
{
    struct Case
    {
        const char *name;
        // The lambdas spell out SheetView & because a deduced return type would drop the reference
        // and try to copy the view.
        std::function<SheetView &()> view;
        std::function<void()> before; // brings the column on screen, the palettes closed
        int row;
        QString object;
        QStringList expected; // what the double-click raises
        SheetPopup palette; // open afterwards (dw_orv_jdtp: none to check)
    };
    const QList<Case> cases {
        {"item name opens the item editor", [this]() -> SheetView & { return *itemList; }, [] {}, 1,
         col::jdmc, L({"editjd 景点/10//0/0"}), SheetPopup::dw_orv_jdtp},
        {"item price opens the item editor", [this]() -> SheetView & { return *itemList; }, [] {}, 1,
         col::mpjg, L({"editjd 景点/10//0/0"}), SheetPopup::dw_orv_jdtp},
        {"standard template reopens its palette", [this]() -> SheetView & { return *panel; },
         [this] {
             click(*panel, 1, col::zsbzsm);
             click(*panel, 1, QStringLiteral("p_list"));
         },
         1, col::zsbz, L({"listjdbq 住宿"}), SheetPopup::dw_bq_jdxm},
        {"day template reopens its palette", [this]() -> SheetView & { return *dayList; },
         [this] {
             click(*dayList, 2, col::rcsm);
             click(*dayList, 2, QStringLiteral("p_edit"));
         },
         2, col::rcsmcode, L({"listxmbq 2"}), SheetPopup::dw_bq_rcxm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        if (c.palette != SheetPopup::dw_orv_jdtp) {
            // The palette has to be closed here, or finding it open later would not show that the
            // double-click opened it.
            ASSERT_FALSE(state.popupVisible(c.palette));
        }
        log.clear();
        doubleClickOnScreen(c.view(), c.row, c.object);
        QStringList raised = takeLog();
        // The event-end marks are dropped because the case is about the requests raised, not how
        // many events carried them.
        raised.removeAll(QStringLiteral("--"));
        EXPECT_EQ(raised, c.expected);
        if (c.palette != SheetPopup::dw_orv_jdtp) {
            EXPECT_TRUE(state.popupVisible(c.palette));
        }
        // The caret stays in the column, as after a click.
        EXPECT_TRUE(c.view().isEditing());
        EXPECT_EQ(c.view().editColumn(), c.object);
        // An editor left open would take part in the next case's clicks.
        c.view().cancelEdit();
    }
}

} // namespace
} // namespace partstest
