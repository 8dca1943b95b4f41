/*
 * Checks the title part and the band over the item list by clicking, typing, focusing and dropping
 * on them as a user would. An edit runs from the view into the document, which then asks for
 * refreshes and an undo step; these requests land in a log, where "--" closes the entries of one
 * click or edit. Popups, focus marks and the find start live in a SheetState that the parts share,
 * so an action on one part shows there for the others. The last test needs no fixture and calls
 * the drop scripts directly.
 */
#include "test_parts_support.h"

#include "view/sheet/parts/dw_orv_bjd_jdbz.h"
#include "view/sheet/parts/dw_orv_bjd_jdbzsm.h"
#include "view/sheet/parts/dw_orv_xmlb_titlebg.h"
#include "view/sheet/parts/dw_title.h"

#include <QSignalSpy>

namespace partstest {
namespace {

class TitleTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        // The days come before the views are built, and the log is cleared last, so a test sees
        // none of the entries the set-up caused.
        addDays(3);
        title = std::make_unique<dw_title>(*doc, state);
        band = std::make_unique<dw_orv_xmlb_titlebg>(*doc, state);
        show(*title);
        show(*band, 200);
        log.clear();
    }
    void TearDown() override
    {
        // The views were built on the document and the state, so they go before the base class
        // takes its own things down.
        title.reset();
        band.reset();
        PartsTest::TearDown();
    }

    std::unique_ptr<dw_title> title;
    std::unique_ptr<dw_orv_xmlb_titlebg> band;
};

TEST_F(TitleTest, EachChangeRunsTheRefreshesOfItsColumnThenOneStep)
{
    struct Case
    {
        QString column;
        QString value;
        QStringList expected;
    };
    // The toolbox follows each change that wrote the document, behind the undo step.
    const QList<Case> cases {
        {col::renshu, QStringLiteral("12"),
         L({"flashxmlist", "flashhs", "flashrcsm", "savedo", "flashdata", "--"})},
        {col::bjdmc, QStringLiteral("桂林五日游"), L({"flashrcsm", "savedo", "flashdata", "--"})},
        {col::ksrq, QStringLiteral("2021-05-01"),
         L({"flashxmlist", "flashhs", "flashrcsm", "savedo", "flashdata", "--"})},
    };
    // The three edits build on one document and are not undone between cases, so the checks after
    // the loop can read all three results.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        edit(*title, 1, c.column, c.value);
        EXPECT_EQ(takeLog(), c.expected);
    }
    EXPECT_EQ(header().integer(1, col::renshu), 12);
    EXPECT_EQ(header().text(1, col::bjdmc), QStringLiteral("桂林五日游"));
    // The start date renumbered and dated the days before the other refreshes ran.
    EXPECT_EQ(days().dateTime(1, col::rq).date(), QDate(2021, 5, 1));
    // The third day lies two days after the start: 1 May gives 3 May.
    EXPECT_EQ(days().dateTime(3, col::rq).date(), QDate(2021, 5, 3));
    EXPECT_EQ(title->objectText(1, col::ksrq), QStringLiteral("2021年05月01日"));
}

// A cost shared out per head shows the head count just typed, as a whole refresh afterwards would make
// it, not the one before.
TEST_F(TitleTest, ANewHeadCountReachesTheItemTextsOfItsOwnRefresh)
{
    edit(*title, 1, col::renshu, QStringLiteral("10"));
    addItem(1, QStringLiteral("交通"), QStringLiteral("大巴"), QStringLiteral("<1>"));
    Table &items = *doc->dw_orv_bjd_jdbz();
    // The cost is 1000 times 1. Shared by 10 heads it is 100 each, and after the edit to 20 heads
    // it is 50.
    items.setValue(1, col::mpjg, 1000);
    items.setValue(1, col::sl, 1);
    items.setValue(1, col::ysf, QStringLiteral("车费每人"));
    items.setValue(1, col::jdsm, QStringLiteral("<orv:附加算法>"));
    // The values went straight into the table and no edit ran, so the item text is built only by
    // this full refresh.
    doc->uf_flash();
    PostQueue::drain();
    ASSERT_EQ(items.text(1, col::xmsm), QStringLiteral("车费每人100"));

    edit(*title, 1, col::renshu, QStringLiteral("20"));
    EXPECT_EQ(items.text(1, col::xmsm), QStringLiteral("车费每人50"));
    const QString afterEdit = days().text(1, col::rcsm);
    // A second full refresh must change nothing. If it did, the edit's own refresh would have
    // worked with an old head count or in the wrong order.
    doc->uf_flash();
    PostQueue::drain();
    EXPECT_EQ(items.text(1, col::xmsm), QStringLiteral("车费每人50"));
    EXPECT_EQ(days().text(1, col::rcsm), afterEdit);
}

TEST_F(TitleTest, LettersInTheHeadCountAreRefused)
{
    // 十 means ten but is not a digit. The entry is refused with a message, the cell stays null and
    // no undo step is recorded.
    edit(*title, 1, col::renshu, QStringLiteral("十"));
    EXPECT_EQ(messages.texts(), L({"您输入的数值无效！"}));
    EXPECT_TRUE(header().value(1, col::renshu).isNull());
    EXPECT_FALSE(title->isEditing());
    EXPECT_EQ(takeLog(), L({"--"}));
}

TEST_F(TitleTest, ClicksOnTheBandsCloseThePopupsAndClearTheMarks)
{
    // The cast to the common base lets one loop serve both views. Marks and popups are set again
    // each time, so the second view cannot pass on the work of the first.
    for (SheetView *view : {static_cast<SheetView *>(title.get()), static_cast<SheetView *>(band.get())}) {
        state.setFocusMark(MarkedView::dw_rc, true);
        state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, true);
        for (SheetPopup popup : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
            state.setPopupVisible(popup, true);
        click(*view, 1, view == title.get() ? QStringLiteral("t_renshu") : QStringLiteral("t_title"));
        for (SheetPopup popup : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
            EXPECT_FALSE(state.popupVisible(popup));
        EXPECT_FALSE(state.focusMark(MarkedView::dw_rc));
        EXPECT_FALSE(state.focusMark(MarkedView::dw_orv_bjd_jdbzsm));
    }
    EXPECT_EQ(takeLog(), L({"--", "--"}));
}

TEST_F(TitleTest, TheBandAsksForANewItemOfNoKindOnNoDay)
{
    // The record starts with values left from an earlier request. Kind, item and day must come out
    // empty or zero in the command, or the new item would inherit them.
    doc->rcxm() = st_rcxm {QStringLiteral("景点"), 5, QStringLiteral("漓江"), 3, 1, 0};
    click(*band, 1, QStringLiteral("p_add"));
    EXPECT_EQ(takeLog(), L({"editjd /0//0/0", "--"}));
    EXPECT_EQ(doc->rcxm().ifzf, 1); // left as the last writer set it
    click(*band, 1, QStringLiteral("p_filter"));
    EXPECT_EQ(takeLog(), L({"--"}));
}

TEST_F(TitleTest, TakingTheFocusSetsTheFindStart)
{
    QSignalSpy taken(title.get(), &SheetPart::focusTaken);
    // The find start is set to a value other than 1, so that a change made by either view can be
    // seen.
    state.setFindStage(4);
    // The band's mark follows its focus; the band does not move the find start.
    band->setFocus();
    EXPECT_TRUE(state.focusMark(MarkedView::dw_orv_xmlb_titlebg));
    EXPECT_EQ(state.findStage(), 4);

    title->setFocus();
    EXPECT_FALSE(state.focusMark(MarkedView::dw_orv_xmlb_titlebg));
    EXPECT_EQ(state.findStage(), 1);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().first().toInt(), 1);
}

// Views whose drop script a test can run with the record the toolbox carries.
template<class View> class Dropping : public View
{
public:
    using View::dropped;
    using View::View;
};

TEST(PartsDropTest, TheCommonDropHandsTheRecordOnUnchanged)
{
    // Only the recorder, a document and the state are needed here, so the test builds them itself.
    MessageRecorder messages;
    uo_bjd doc;
    doc.ue_newfile();
    PostQueue::drain();
    QStringList dropped;
    // The text holds three fields of the record. The dropped id 7 is not among them and is covered
    // by the comparison of the whole record below.
    QObject::connect(&doc, &uo_bjd::dropDataRequested, [&](const st_tools_drop &r) {
        dropped << QStringLiteral("%1/%2/%3").arg(r.droptype).arg(r.rcid).arg(r.jsff);
    });
    st_tools_drop record;
    record.droptype = QStringLiteral("rc");
    record.dropid = 7;

    SheetState state;
    Dropping<dw_title> title(doc, state);
    Dropping<dw_orv_xmlb_titlebg> band(doc, state);
    Dropping<dw_orv_bjd_jdbzsm> panel(doc, state);
    Dropping<dw_orv_bjd_jdbz> items(doc, state);
    title.dropped(record, 1);
    band.dropped(record, 1);
    panel.dropped(record, 1);
    // Even with row 3 the item view adds no day to the record: the day id stays 0, as in the other
    // three.
    items.dropped(record, 3);
    EXPECT_EQ(dropped, QStringList(4, QStringLiteral("rc/0/")));
    EXPECT_EQ(doc.st_dropdata(), record);
    PostQueue::drain();
}

} // namespace
} // namespace partstest
