/*
 * Exercises the day list through its own objects: clicks raise commands, edits write the
 * document's day table, and drops hand over a record. The document answers with refreshes and undo
 * steps that are read back from a log, where "--" ends each click or edit. Code view, palettes and
 * focus marks are kept in the shared SheetState, so most checks look at three places: the table,
 * the log and the state. Table rows count from 1, and the three days start with ids equal to their
 * rows, which lets a move or an insertion be followed by id.
 */
#include "test_parts_support.h"

#include "view/sheet/parts/dw_rc.h"

namespace partstest {
namespace {

class DayListTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        addDays(3);
        // The list is built after the days exist, and the log is cleared afterwards so that it
        // starts empty for the test.
        list = std::make_unique<dw_rc>(*doc, state);
        show(*list);
        log.clear();
    }
    void TearDown() override
    {
        list.reset();
        PartsTest::TearDown();
    }

    std::unique_ptr<dw_rc> list;
};

// A day list whose drop script a test can run with a record that the toolbox would carry.
class DroppingDayList : public dw_rc
{
public:
    using dw_rc::dropped;
    using dw_rc::dw_rc;
};

// One click: the object's name, the day row and the log entries it must leave.
struct ClickCase
{
    const char *object;
    int row;
    QStringList expected;
};

TEST_F(DayListTest, EachDayObjectRaisesItsCommand)
{
    // The computed text and the plain field of lodging raise the same command, so a click works
    // whichever of them the row shows. A click on the day's name selects the row and raises
    // nothing.
    const QList<ClickCase> cases {
        {"p_edit", 2, L({"editrc 2", "--"})},
        {"p_addjd", 2, L({"editjd 景点/0//2/0", "--"})},
        {"p_del", 2, L({"--"})}, // the control's question, declined below
        {"compute_ifzs", 2, L({"editrcjd 2 住宿", "--"})},
        {"zs", 3, L({"editrcjd 3 住宿", "--"})},
        {"compute_ifzc", 2, L({"editrcjd 2 早餐", "--"})},
        {"t_wc", 1, L({"editrcjd 1 午餐", "--"})},
        {"compute_ifyc", 3, L({"editrcjd 3 晚餐", "--"})},
        {"rcmc", 2, L({"--"})},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.object);
        // The answer has to be waiting before the click, because the question is asked while the
        // click is being handled.
        const bool deleting = QString::fromUtf8(c.object) == QStringLiteral("p_del");
        if (deleting)
            messages.answer(MessageAnswer::No);
        click(*list, c.row, QString::fromUtf8(c.object));
        EXPECT_EQ(takeLog(), c.expected);
        EXPECT_EQ(list->currentRow(), c.row);
        if (deleting) {
            // The control's delete command asked before it deleted; declined, the days stay.
            EXPECT_EQ(messages.texts(), L({"您确定要删除该行程及与之相关的数据吗？"}));
            EXPECT_EQ(days().rowCount(), 3);
        }
        // A click may open an editor. Cancelling it keeps the next case's click from committing an
        // edit and adding entries to the log.
        list->cancelEdit();
    }
}

// The ids run through the steps as follows: 1,2,3; up gives 2,1,3; down gives 1,2,3 again; insert
// at row 2 gives 1,4,2,3; add gives 1,4,2,3,5; deleting row 3 leaves 1,4,3,5.
TEST_F(DayListTest, MovesAdditionsAndDeletionsChangeTheDays)
{
    click(*list, 2, QStringLiteral("p_up"));
    EXPECT_EQ(days().integer(1, col::rcid), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(takeLog().filter(QStringLiteral("savedo")).size(), 1);

    click(*list, 1, QStringLiteral("p_down"));
    EXPECT_EQ(days().integer(2, col::rcid), 2);

    // Insertion puts the new day in front of the clicked one and gives it the next free id, 4, so
    // ids no longer follow the row order.
    click(*list, 2, QStringLiteral("p_ints"));
    ASSERT_EQ(days().rowCount(), 4);
    EXPECT_EQ(days().integer(2, col::rcid), 4);
    EXPECT_EQ(days().integer(3, col::rcid), 2);

    // Adding appends at the end, although the click was on row 1.
    click(*list, 1, QStringLiteral("p_add"));
    ASSERT_EQ(days().rowCount(), 5);
    EXPECT_EQ(days().integer(5, col::rcid), 5);

    // Deleting, after the question, takes the clicked day out and records one undo step.
    log.clear();
    click(*list, 3, QStringLiteral("p_del"));
    ASSERT_EQ(days().rowCount(), 4);
    EXPECT_EQ(days().find([](const Record &r) { return r.integer(col::rcid) == 2; }), 0);
    EXPECT_EQ(takeLog().filter(QStringLiteral("savedo")).size(), 1);
}

TEST_F(DayListTest, DeletingADayPassesItsWholeId)
{
    // An id past the 32-bit range whose low half is another day's id (2): cut short, the command would
    // take out the wrong day.
    const qint64 wide = (qint64(1) << 32) + 2;
    // The id is 4294967298, and its lower 32 bits are 2. The click is on row 3, so days 1 and 2
    // must be the ones that remain.
    days().setValue(3, col::rcid, wide);
    messages.answer(MessageAnswer::Yes);
    click(*list, 3, QStringLiteral("p_del"));
    ASSERT_EQ(days().rowCount(), 2);
    EXPECT_EQ(days().integer(1, col::rcid), 1);
    EXPECT_EQ(days().integer(2, col::rcid), 2);
}

TEST_F(DayListTest, ALodgingClickOnADayWithoutIdShowsTheErrorAndOpensNothing)
{
    // The null id is written straight into the table, and the list has to be reloaded before the
    // click to take it up.
    days().setValue(2, col::rcid, Value());
    list->reload();
    click(*list, 2, QStringLiteral("compute_ifzs"));
    ASSERT_EQ(messages.texts(), QStringList {QStringLiteral("获取行程ID出错！")});
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_EQ(takeLog(), L({"--"}));
}

// A click on the finished text opens the editor on its template column and the palette for that
// day. dayCode tells which day is in code view; 0 stands for none.
TEST_F(DayListTest, DayTextOpensCodeViewAndThePaletteOfItsDayOnly)
{
    click(*list, 2, QStringLiteral("rcsm"));
    EXPECT_EQ(takeLog(), L({"listxmbq 2", "--"}));
    EXPECT_EQ(state.dayCode(), 2);
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_bq_rcxm));
    ASSERT_TRUE(list->isEditing());
    EXPECT_EQ(list->editColumn(), col::rcsmcode);

    // A click on the template of the palette's own day keeps code view and palette.
    list->cancelEdit();
    click(*list, 2, col::rcsmcode);
    EXPECT_EQ(state.dayCode(), 2);
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_bq_rcxm));
    list->cancelEdit();

    // The text of another day moves both; any other object ends code view.
    log.clear();
    // The menu button of another day does the same as a click on its text: code view and palette
    // move over in one step.
    click(*list, 3, QStringLiteral("b_menu"));
    EXPECT_EQ(state.dayCode(), 3);
    EXPECT_EQ(takeLog(), L({"listxmbq 3", "--"}));
    click(*list, 1, QStringLiteral("rcmc"));
    EXPECT_EQ(state.dayCode(), 0);
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_rcxm));
    list->cancelEdit();

    click(*list, 1, QStringLiteral("rcsm"));
    click(*list, 1, QStringLiteral("p_menuchoose"));
    // Choosing the menu ends code view with a value of its own and not 0, closes the palette and
    // leaves the finished text as the current column.
    EXPECT_EQ(state.dayCode(), SheetState::kMenuChosen);
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_rcxm));
    EXPECT_EQ(list->currentColumn(), col::rcsm);
}

TEST_F(DayListTest, ClicksMoveTheFocusMarkAndCloseThePopups)
{
    state.setFocusMark(MarkedView::dw_orv_bjd_jdbzsm, true);
    state.setPopupVisible(SheetPopup::dw_bq_jdxm, true);
    state.setPopupVisible(SheetPopup::dw_orv_jdtp, true);
    // A spot just under the last day, where no row lies. The list must be tall enough to contain
    // it, or the click would miss the widget.
    const QRect below(0, list->rowRect(3).bottom() + 1, 10, 10);
    list->resize(800, below.bottom() + 20);
    QTest::mouseClick(list.get(), Qt::LeftButton, {}, below.center());
    // A click on the empty area counts as well: the mark moves to the day list and the popups of
    // the items close.
    EXPECT_TRUE(state.focusMark(MarkedView::dw_rc));
    EXPECT_FALSE(state.focusMark(MarkedView::dw_orv_bjd_jdbzsm));
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_jdxm));
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_orv_jdtp));
}

TEST_F(DayListTest, EditsAreWrittenAndRunTheirRefreshes)
{
    edit(*list, 2, col::rcmc, QStringLiteral("桂林—阳朔"));
    EXPECT_EQ(days().text(2, col::rcmc), QStringLiteral("桂林—阳朔"));
    // The name of a day also appears outside its own text, so the item list is refreshed here too;
    // the template edit below needs only the day texts.
    EXPECT_EQ(takeLog(), L({"flashxmlist", "flashhs", "flashrcsm", "savedo", "flashdata", "--"}));

    click(*list, 2, QStringLiteral("rcsm"));
    edit(*list, 2, col::rcsmcode, QStringLiteral("上午游漓江\n下午游阳朔"));
    // The editor gives bare line feeds, and the document stores each as carriage return and line
    // feed.
    EXPECT_EQ(days().text(2, col::rcsmcode), QStringLiteral("上午游漓江\r\n下午游阳朔"));
    EXPECT_EQ(takeLog(), L({"flashrcsm", "savedo", "flashdata", "--"}));
}

TEST_F(DayListTest, TheLodgingAndMealListsStandBelowTheDaysAfterTheCostingRefresh)
{
    // Row -1 addresses the area below the days. It has no objects as long as both lists are empty.
    EXPECT_TRUE(list->objectNames(-1).isEmpty());
    // The last argument names the days by id: the hotel belongs to days 1 and 2, the dinner to day
    // 3.
    addItem(30, QStringLiteral("住宿"), QStringLiteral("桂林大公馆"), QStringLiteral("<1>,<2>"));
    addItem(31, QStringLiteral("晚餐"), QStringLiteral("啤酒鱼"), QStringLiteral("<3>"));
    // Refreshing the item list alone does not build the two texts, so the area stays empty
    // although the items are there.
    doc->uf_flashxmlist();
    PostQueue::drain();
    EXPECT_TRUE(list->objectNames(-1).isEmpty());

    // This event runs the costing refresh, which fills the lists that the view reads.
    doc->uf_refresh(DocEvent::StandardEdited);
    PostQueue::drain();
    const costing::DayViewLists &lists = doc->dayViewLists();
    ASSERT_TRUE(lists.lodging.contains(QStringLiteral("桂林大公馆")));
    EXPECT_EQ(list->objectNames(-1), L({"compute_zslb", "compute_yclb"}));
    EXPECT_EQ(list->objectText(-1, QStringLiteral("compute_zslb")),
              QStringLiteral("住宿安排：") + lists.lodging);
    EXPECT_EQ(list->objectText(-1, QStringLiteral("compute_yclb")),
              QStringLiteral("晚餐安排：") + lists.dinner);
    EXPECT_GT(list->objectRect(-1, QStringLiteral("compute_zslb")).top(), list->rowRect(3).bottom());
}

TEST_F(DayListTest, ACityFromTheRegionListBringsCountryAndProvince)
{
    auto regions
        = std::make_shared<Table>(QStringLiteral("d_dq_data"),
                                  QList<ColumnDef> {{QStringLiteral("guo"), QStringLiteral("char(20)")},
                                                    {QStringLiteral("sheng"), QStringLiteral("char(20)")},
                                                    {QStringLiteral("shi"), QStringLiteral("char(20)")}});
    const int r = regions->appendRow();
    regions->setValue(r, QStringLiteral("guo"), QStringLiteral("中国"));
    regions->setValue(r, QStringLiteral("sheng"), QStringLiteral("广西"));
    regions->setValue(r, QStringLiteral("shi"), QStringLiteral("桂林"));
    // The city is looked up in the shared region table, so the test puts in one with a single
    // known row.
    globals().ds_dic_dq = regions;

    edit(*list, 1, col::sscs, QStringLiteral("桂林"));
    EXPECT_EQ(days().text(1, col::guo), QStringLiteral("中国"));
    EXPECT_EQ(days().text(1, col::sheng), QStringLiteral("广西"));
    EXPECT_EQ(takeLog(), L({"flashrcsm", "savedo", "flashdata", "--"}));

    // A city that is not in the table is accepted as typed. The country stays empty, and the same
    // refreshes and undo step follow.
    edit(*list, 2, col::sscs, QStringLiteral("不在列表"));
    EXPECT_TRUE(days().text(2, col::guo).isEmpty());
    EXPECT_EQ(takeLog(), L({"flashrcsm", "savedo", "flashdata", "--"}));
}

TEST_F(DayListTest, AClickCommitsThePendingEditBeforeItsOwnCommand)
{
    click(*list, 1, QStringLiteral("rcsm"));
    // The text stands in the editor but is not yet written; the log is cleared so that only the
    // coming click is recorded.
    list->setEditorText(QStringLiteral("新模板"));
    log.clear();
    click(*list, 2, QStringLiteral("p_up"));
    // The template is written to day 1 while that is still row 1. Then day 2 moves up, and day 1
    // with its new text is found in row 2. In the other order the text could end up on the wrong
    // day.
    EXPECT_EQ(days().text(2, col::rcsmcode), QStringLiteral("新模板"));
    // The template's own refreshes and step ran before the move's, all within the click.
    EXPECT_EQ(takeLog(),
              L({"flashrcsm", "savedo", "flashdata", "flashxmlist", "flashrcsm", "flashhs", "savedo",
                 "flashdata", "--"}));
    EXPECT_EQ(days().integer(1, col::rcid), 2);
}

TEST_F(DayListTest, ADropOnARowTargetsThatDay)
{
    DroppingDayList dropping(*doc, state);
    st_tools_drop record;
    record.droptype = QStringLiteral("rc");
    // Row 3 fills in the day's id and its mark "<3>". Row 0 means no day was hit, and the record
    // must then go on with id 0 and not keep the day of the drop before.
    dropping.dropped(record, 3);
    dropping.dropped(record, 0);
    // The drop script is called directly, without the click or edit helper, so no "--" appears.
    EXPECT_EQ(takeLog(), L({"drop rc/3/<3>", "drop rc/0/"}));
    EXPECT_EQ(doc->st_dropdata().rcid, 0);
}

TEST_F(DayListTest, DropsFromOutsideTheProgramAreRefused)
{
    // A drag that no widget of this process started has no source.
    auto *mime = new ToolsDropMimeData(
        st_tools_drop {QStringLiteral("rc"), 1, 2, 0, QStringLiteral("外部"), {}, {}});
    // The data carries a complete record of the kind the toolbox sends. What differs is that the
    // event was made by hand and has no source widget.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(list.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent although the enter event was refused, so the drop handler has to check the
    // source for itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(list.get(), &drop);
    EXPECT_TRUE(takeLog().isEmpty());
    // Neither event takes over the data, so the test deletes it after the last use.
    delete mime;
}

} // namespace
} // namespace partstest
