// The document window's half of the edit requests: the editors' parameters, the edit refresh chain in
// its order of called and posted steps, the toolbox relay and the focus after scrolling to a day.

#include "test_editing_support.h"

#include "logic/control/editdispatch.h"

#include <QCoreApplication>

namespace editingtest {
namespace {

// Requests made on doc reach the dispatcher, which calls the test editors installed here. These
// record their parameter and return answer, so a test picks how an editor closes by setting answer
// before the request.
class DispatchTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(3);
        addItem({.jdid = 5, .jsff = "<1>"});
        addItem({.jdid = 6, .ssjdid = 5});
        dispatch = std::make_unique<EditDispatch>(*doc);
        // The lambda reads the member at each call, so a test can change toolboxOpen after setup.
        dispatch->setToolboxOpen([this] { return toolboxOpen; });
        dispatch->setItemEditor([this](const st_editxm &p) {
            opened.append(p);
            // Only the item editor leaves a trace entry; the other three show up in their recorded
            // lists alone.
            trace << "editor";
            return answer;
        });
        dispatch->setPackageEditor([this](const st_editxm &p) {
            opened.append(p);
            return answer;
        });
        dispatch->setDayEditor([this](qint64 rcid) {
            dayRequests.append(rcid);
            return answer;
        });
        dispatch->setDayArrangementEditor([this](const st_editrcjd &p) {
            arrangements.append(p);
            return answer;
        });
        // These connections have no context object, so the lambdas run at the moment of emission
        // and the trace keeps the true order of the signals.
        QObject::connect(dispatch.get(), &EditDispatch::toolboxFlashRequested,
                         [this] { trace << "toolbox"; });
        QObject::connect(dispatch.get(), &EditDispatch::toolboxFollowRequested,
                         [this] { trace << "follow"; });
        QObject::connect(dispatch.get(), &EditDispatch::scrollToRowRequested,
                         [this](int row) { trace << QStringLiteral("scroll %1").arg(row); });
        QObject::connect(dispatch.get(), &EditDispatch::dayListFocusRequested,
                         [this] { trace << "focus dw_rc"; });
        // Clears what the setup itself left in the trace, so that each test starts from an empty
        // one.
        drained();
        traceHooks();
    }
    void TearDown() override
    {
        // The dispatcher was built on *doc, so it goes before the base class tears down its part.
        dispatch.reset();
        EditingTest::TearDown();
    }

    std::unique_ptr<EditDispatch> dispatch;
    // A positive value counts as a saved edit; no value, 0 and -1 all count as closing without
    // one.
    std::optional<int> answer = 1;
    bool toolboxOpen = true;
    // Shared by the item and package editors, in the order they are opened.
    QList<st_editxm> opened;
    QList<qint64> dayRequests;
    QList<st_editrcjd> arrangements;
};

TEST_F(DispatchTest, TheItemEditorOpensWithItsParameter)
{
    struct Case
    {
        const char *name;
        st_rcxm request;
        QList<st_editxm> opened;
        QStringList messages;
    };
    // A new item passes on the request's 2 and 1, giving {"bjd", 0, 2, "景点", 1}. For existing item
    // 5 the request's 9 and 1 become 0. Sub-item 6 opens its main item 5, and unknown id 99 opens
    // no editor.
    const QList<Case> cases {
        {"new item", {"景点", 0, "", 2, 1, 0}, {{"bjd", 0, 2, "景点", 1}}, {}},
        {"existing item", {"餐饮", 5, "项目5", 9, 1, 0}, {{"bjd", 5, 0, "餐饮", 0}}, {}},
        {"sub-item: its main item", {"", 6, "项目6", 0, 0, 0}, {{"bjd", 5, 0, "", 0}}, {}},
        {"missing item", {"", 99, "", 0, 0, 0}, {}, {"获取项目数据出错！"}},
    };
    // Closing without a save keeps the refresh chain out of this test.
    answer = std::nullopt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        messages.clear();
        doc->ue_editjd(c.request);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(messages.texts(), c.messages);
    }
}

TEST_F(DispatchTest, ASavedItemEditRunsTheChainInItsOrder)
{
    doc->ue_editjd({"", 5, "", 0, 0, 0});
    mark();
    // The toolbox follows only after the bar, when the refresh and its undo step are already done.
    EXPECT_EQ(drained(), L({"editor", "xmlist", "rcsm", "height", "hs", "savedo", "|", "follow"}));
    EXPECT_EQ(history().stepCount(), 1);
}

TEST_F(DispatchTest, ASavedDayEditScrollsToTheDayAfterItsRefresh)
{
    // The editor returns 3 for a request about day 2, which shows that the scroll target is the
    // editor's result and not the requested day.
    answer = 3;
    doc->ue_editrc(2);
    mark();
    EXPECT_EQ(dayRequests, QList<qint64> {2});
    EXPECT_EQ(drained(), L({"xmlist", "rcsm", "height", "hs", "savedo", "scroll 3", "|", "follow"}));

    doc->ue_editrcjd(1, QStringLiteral("住宿"));
    EXPECT_EQ(arrangements, (QList<st_editrcjd> {{1, "住宿"}}));
    EXPECT_TRUE(drained().contains("scroll 3"));
}

TEST_F(DispatchTest, NothingRunsWithoutASavedEdit)
{
    // All three ways of closing without a save must behave alike.
    for (const std::optional<int> &closing :
         {std::optional<int>(), std::optional<int>(0), std::optional<int>(-1)}) {
        answer = closing;
        doc->ue_editjd({"", 5, "", 0, 0, 0});
        doc->ue_edittc(0);
        doc->ue_editrc(1);
        doc->ue_editrcjd(1, QStringLiteral("早餐"));
        // Four editors were asked for but only the item editor traces, so this single entry also
        // proves that no refresh step ran.
        EXPECT_EQ(drained(), L({"editor"}));
    }
    EXPECT_EQ(opened.last(), st_editxm {}); // the package editor: only id, here 0
    EXPECT_EQ(history().stepCount(), 0);
}

// A zero day, a kind of blanks and a null kind each stop the request before the editor is called.
TEST_F(DispatchTest, ADayArrangementNeedsADayAndAKind)
{
    doc->ue_editrcjd(0, QStringLiteral("住宿"));
    doc->ue_editrcjd(2, QStringLiteral("   "));
    doc->ue_editrcjd(2, QString());
    EXPECT_TRUE(arrangements.isEmpty());
    EXPECT_TRUE(drained().isEmpty());
}

// An open dialog runs its own event loop, which could deliver work posted earlier in the middle of
// an edit. The test editor imitates that with processEvents, and the posted step must still wait
// until the queue is drained.
TEST_F(DispatchTest, NothingPostedBeforeAnEditorRunsWhileItIsOpen)
{
    bool ranEarly = false;
    bool ran = false;
    PostQueue::post(doc.get(), [&ran] { ran = true; });
    dispatch->setPackageEditor([&](const st_editxm &) {
        QCoreApplication::processEvents();
        // Copies the flag while the editor is still open; after the call it would no longer show
        // when the step ran.
        ranEarly = ran;
        return std::optional<int>();
    });
    doc->ue_edittc(7);
    EXPECT_FALSE(ranEarly);
    PostQueue::drain();
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, PlaceholderEditorsOpenNothing)
{
    // The fixture's dispatcher goes first, so that the requests below reach only the bare one,
    // which has no editors installed.
    dispatch.reset();
    EditDispatch bare(*doc);
    doc->ue_edittc(0);
    doc->ue_editrc(1);
    doc->ue_editrcjd(1, QStringLiteral("住宿"));
    doc->ue_editjd({"", 5, "", 0, 0, 0});
    // The default result equals that of an editor closed without saving, so no refresh follows.
    EXPECT_EQ(EditDispatch::noEditor(), std::nullopt);
    EXPECT_TRUE(drained().isEmpty());
}

TEST_F(DispatchTest, TheToolboxFollowsWhenItIsOpen)
{
    doc->ue_flashdata();
    EXPECT_EQ(drained(), L({"flashdata", "toolbox"}));
    toolboxOpen = false;
    doc->ue_flashdata();
    EXPECT_EQ(drained(), L({"flashdata"}));

    // A saved interface: its undo step, then the toolbox follows the edit's refresh and is rebuilt
    // through the window's half.
    toolboxOpen = true;
    // This editor is set on the document itself, not on the dispatcher, yet a save still reaches
    // the toolbox through the dispatcher's signals.
    doc->setInterfaceEditor([](const st_editsq &) { return std::optional<int>(4); });
    doc->ue_editsq(4);
    EXPECT_EQ(drained(), L({"savedo", "follow", "toolbox"}));
    doc->setInterfaceEditor([](const st_editsq &) { return std::optional<int>(); });
    doc->ue_editsq(4);
    EXPECT_TRUE(drained().isEmpty());
}

// The bar separates the refresh from the follow-up. "savedo" is traced even when nothing was
// written, so "follow" is the entry that tells a real change from an empty one.
TEST_F(DispatchTest, TheToolboxFollowsEveryChangeThatWroteTheDocument)
{
    doc->uf_refresh(DocEvent::PricesCleared);
    mark();
    EXPECT_EQ(drained(), L({"xmlist", "hs", "savedo", "|", "follow"}));
    // A new title rebuilds no item list, yet the tree's root shows it.
    ASSERT_TRUE(doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::bjdmc, QStringLiteral("桂林三日游")));
    doc->uf_refresh(DocEvent::TitleEdited);
    mark();
    EXPECT_EQ(drained(), L({"rcsm", "savedo", "|", "follow"}));
    // A change that wrote nothing leaves the tree as it is.
    doc->uf_refresh(DocEvent::TitleEdited);
    mark();
    EXPECT_EQ(drained(), L({"rcsm", "savedo", "|"}));
}

TEST_F(DispatchTest, TheDayListTakesTheFocusAfterScrollingToADay)
{
    doc->ue_scrolltorc(2);
    mark();
    // The focus entry stands after the bar, so the focus has not yet been requested when
    // ue_scrolltorc returns.
    EXPECT_EQ(drained(), L({"|", "focus dw_rc"}));
}

} // namespace
} // namespace editingtest
