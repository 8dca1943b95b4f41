// The day-arrangement dialog driven as the operator drives it: opened from a day's lodging mark on the
// sheet, an item ticked and the day's text typed, OK, checked in the saved document; applied to every
// day; closing questions; a failed set-up closes without asking.

#include "logic/control/editdispatch.h"
#include "logic/control/undohistory.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"
#include "support/newdocumenttest.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/mainwin/extensions.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/sheetstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace orv;

// Fixture for the dialog that arranges one day's items: each test ticks rows and types text in a
// w_orv_rcjd_edit, then reads the document's item and day tables through items() and days(). An
// item is tied to its days by the tokens in its jsff column, and a day keeps its lodging text in
// zs, so most checks compare those two columns. Table rows count from 1, and a search that finds
// nothing gives 0.
class ArrangementDialogTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The tests address days 1 to 3, so these rows must exist before dayId can supply the
        // tokens for the items below.
        doc->uf_addrc(0, 2);
        PostQueue::drain();
        // A lodging on day 1 and a sight on day 2.
        addItem(1, QStringLiteral("桂林大公馆"), kind::kLodging, calc::tok(dayId(1)));
        addItem(2, QStringLiteral("漓江"), kind::kSight, calc::tok(dayId(2)));
        doc->uf_flash();
        PostQueue::drain();
        // Clears the change marks left by the set-up. The check after No that nothing was modified
        // or deleted would otherwise count the fixture's own rows.
        items().resetUpdate();
        days().resetUpdate();
    }
    void TearDown() override
    {
        // The dialog works on tables taken from doc, so it is destroyed before the base fixture
        // tears down.
        dialog.reset();
        NewDocumentTest::TearDown();
    }

    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    // Turns a day's row, counted from 1, into its rcid. Tokens and the dialog's arguments use the
    // id, while dayRow goes the other way.
    qint64 dayId(int row) { return doc->dw_rc()->integer(row, col::rcid); }
    int dayRow(qint64 rcid)
    {
        return days().find([rcid](const Record &r) { return r.integer(col::rcid) == rcid; });
    }
    int itemRow(const QString &name)
    {
        return items().find([&name](const Record &r) { return r.text(col::jdmc) == name; });
    }
    // Appends a top-level item (ssjdid 0). kindName decides which dialog lists it, and jsff holds
    // the tokens of its days, joined by commas when there are several.
    void addItem(qint64 jdid, const QString &name, const QString &kindName, const QString &jsff)
    {
        const int row = items().appendRow();
        items().setValue(row, col::jdid, jdid);
        items().setValue(row, col::jdmc, name);
        items().setValue(row, col::lx, kindName);
        items().setValue(row, col::ssjdid, 0);
        items().setValue(row, col::tc, 0);
        items().setValue(row, col::ifsx, 1);
        items().setValue(row, col::jsff, jsff);
    }

    // Shows the dialog without a modal loop, so the test goes on driving it directly. The new
    // dialog replaces the one held before, which leaves a reference from an earlier call dangling.
    // The set-up is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    w_orv_rcjd_edit &openDialog(qint64 rcid, const QString &kindName)
    {
        dialog = std::make_unique<w_orv_rcjd_edit>();
        EXPECT_TRUE(dialog->ue_opened({rcid, kindName}, w_orv_rcjd_edit::documentTables(*doc)));
        dialog->show();
        return *dialog;
    }
    // Clicks the mark column of a list row. listRow is a model row and counts from 0, unlike the
    // table rows. The click goes to the viewport because visualRect gives viewport coordinates.
    static void clickMark(w_orv_rcjd_edit &d, int listRow)
    {
        QTableView *list = d.dw_jdxm();
        const QRect cell = list->visualRect(list->model()->index(listRow, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Looks for the modal dialog every 10 ms and hands it to drive. It must be armed before the
    // click that opens the dialog, since that click does not return until the dialog closes. With
    // 100 tries it looks 101 times, about a second, and then gives up silently, so the caller
    // needs a flag to tell whether drive ran.
    static void whenDialogOpens(std::function<void(w_orv_rcjd_edit &)> drive, int tries = 100)
    {
        QTimer::singleShot(10, [drive, tries] {
            if (auto *d = qobject_cast<w_orv_rcjd_edit *>(QApplication::activeModalWidget()))
                drive(*d);
            else if (tries > 0)
                whenDialogOpens(drive, tries - 1);
        });
    }

    MessageRecorder messages;
    std::unique_ptr<w_orv_rcjd_edit> dialog;
};

TEST_F(ArrangementDialogTest, TheLodgingMarkOpensTheDialogAndOkSavesDayAndItems)
{
    QWidget host;
    host.resize(900, 700);
    EditDispatch dispatch(*doc);
    installExtensions(programExtensions(*doc, &host), dispatch, *doc);
    SheetState state;
    // Declared after host, so it is destroyed first and leaves its parent. In the other order host
    // would delete an object that lives on the stack.
    dw_rc list(*doc, state, &host);
    list.resize(880, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The rows the fixture put in are the state an undo goes back to.
    doc->ue_savedo();
    PostQueue::drain();
    const std::string before = savedRows();
    ASSERT_FALSE(before.empty());
    // Counted after ue_savedo, so the one step expected later belongs to the dialog alone.
    const int stepsBefore = doc->undoHistory().stepCount();
    const qint64 day = dayId(2);

    bool driven = false;
    whenDialogOpens([&](w_orv_rcjd_edit &d) {
        driven = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("安排住宿"));
        // The list shows the lodging only, unmarked on this day.
        ASSERT_EQ(d.dw_jdxm()->model()->rowCount(), 1);
        EXPECT_EQ(d.dw_jdxm()->model()->index(0, 0).data().toString(), QString());
        clickMark(d, 0);
        EXPECT_EQ(d.dw_jdxm()->model()->index(0, 0).data().toString(), QStringLiteral("√"));
        d.text()->setFocus();
        // Replaces whatever the field holds, because the day's text is compared exactly
        // afterwards.
        d.text()->selectAll();
        d.text()->insert(QStringLiteral("桂林大公馆标间"));
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    });
    const QRect mark = list.objectRect(2, QStringLiteral("compute_ifzs"));
    // An empty rectangle would send the click somewhere other than the mark.
    ASSERT_FALSE(mark.isEmpty());
    QTest::mouseClick(&list, Qt::LeftButton, {}, mark.center());
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // Ticking adds day 2 behind the token of day 1 instead of replacing it. The sight keeps its
    // single token.
    const QString bothDays = calc::tok(dayId(1)) + QLatin1Char(',') + calc::tok(day);
    EXPECT_EQ(items().text(itemRow(QStringLiteral("桂林大公馆")), col::jsff), bothDays);
    EXPECT_EQ(items().text(itemRow(QStringLiteral("漓江")), col::jsff), calc::tok(day));
    EXPECT_EQ(days().text(dayRow(day), col::zs), QStringLiteral("桂林大公馆标间"));
    // The item's days and the day's text change together as one step, so a single undo below takes
    // both back.
    EXPECT_EQ(doc->undoHistory().stepCount(), stepsBefore + 1);

    // The saved document holds the day and the items as the dialog left them.
    Table savedItems = doctables::newItems();
    Table savedDays = doctables::newDays();
    ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &savedItems}, {docfile::kDaysFile, &savedDays}}));
    ASSERT_EQ(savedItems.rowCount(), 2);
    const int lodging
        = savedItems.find([](const Record &r) { return r.text(col::jdmc) == QStringLiteral("桂林大公馆"); });
    ASSERT_GT(lodging, 0);
    EXPECT_EQ(savedItems.text(lodging, col::jsff), bothDays);
    const int savedDay = savedDays.find([day](const Record &r) { return r.integer(col::rcid) == day; });
    ASSERT_GT(savedDay, 0);
    EXPECT_EQ(savedDays.text(savedDay, col::zs), QStringLiteral("桂林大公馆标间"));

    // Undo brings the saved file back to what it was before the dialog.
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(savedRows(), before);
}

TEST_F(ArrangementDialogTest, ApplyingToEveryDayAsksFirstAndNoKeepsTheDialogOpen)
{
    const qint64 day = dayId(3);
    w_orv_rcjd_edit &d = openDialog(day, kind::kLodging);
    clickMark(d, 0);
    d.text()->setFocus();
    d.text()->insert(QStringLiteral("同上"));
    QTest::mouseClick(d.cbx_1(), Qt::LeftButton);
    ASSERT_TRUE(d.cbx_1()->isChecked());

    // The answer is set before the click, because the question is asked and answered while the
    // click is being handled.
    messages.answer(MessageAnswer::No);
    QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("您确定要把当前设置应用于其它行程吗？")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.cbx_1()->isChecked());
    // The tick and the text are still held by the dialog, and the document's items are untouched.
    EXPECT_EQ(items().modifiedCount() + items().deletedCount(), 0);

    messages.answer(MessageAnswer::Yes);
    QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.closingValue(), std::optional<int> {int(day)});
    // Applied to every day, the lodging carries this one token in place of a list of day tokens.
    // The sight is of another kind and keeps day 2.
    EXPECT_EQ(items().text(itemRow(QStringLiteral("桂林大公馆")), col::jsff), QStringLiteral("<100>"));
    EXPECT_EQ(items().text(itemRow(QStringLiteral("漓江")), col::jsff), calc::tok(dayId(2)));
    // The text was inserted without clearing the field, so only its ending is compared.
    for (int row = 1; row <= days().rowCount(); ++row)
        EXPECT_TRUE(days().text(row, col::zs).endsWith(QStringLiteral("同上")));
}

TEST_F(ArrangementDialogTest, ClosingAsksAfterATickAndAFailedSetUpClosesWithoutAsking)
{
    // Read before any dialog opens, to show at the end that the discarded tick never reached the
    // document.
    const QString stored = items().text(itemRow(QStringLiteral("桂林大公馆")), col::jsff);
    w_orv_rcjd_edit &unchanged = openDialog(dayId(2), kind::kLodging);
    QTest::mouseClick(unchanged.cb_cancel(), Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(unchanged.isVisible());

    w_orv_rcjd_edit &d = openDialog(dayId(2), kind::kLodging);
    clickMark(d, 0);
    messages.answer(MessageAnswer::Cancel);
    d.close();
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("您对数据已作了修改，是否保存？")});
    EXPECT_TRUE(d.isVisible());
    messages.answer(MessageAnswer::No);
    // Escape raises the same question as close(). No drops the tick, and the dialog closes without
    // a closing value.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.closingValue().has_value());
    EXPECT_EQ(items().text(itemRow(QStringLiteral("桂林大公馆")), col::jsff), stored);

    // A day that is not there: its message, then closed with 0 and no save question, although the items
    // were copied already.
    messages.clear();
    // No driver is armed here, so openModal has to return by itself.
    EXPECT_FALSE(
        w_orv_rcjd_edit::openModal({9999, kind::kLodging}, w_orv_rcjd_edit::documentTables(*doc), nullptr)
            .has_value());
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("获取行程数据出错！")});
}

TEST_F(ArrangementDialogTest, AnItemAddedThroughTheItemEditorLandsInTheWorkingCopyUntilOk)
{
    const qint64 day = dayId(2);
    w_orv_rcjd_edit &d = openDialog(day, kind::kLodging);
    bool driven = false;
    // Same polling as whenDialogOpens, but for the item editor. It becomes the active modal widget
    // because the arrangement dialog was shown without a modal loop. tries is captured by copy,
    // since the parameter is gone when the timer fires.
    std::function<void(int)> drive = [&](int tries) {
        QTimer::singleShot(10, [&, tries] {
            auto *item = qobject_cast<w_orv_jd_edit *>(QApplication::activeModalWidget());
            if (!item) {
                if (tries > 0)
                    drive(tries - 1);
                return;
            }
            driven = true;
            // The item is added from the lodging dialog, so its kind is fixed.
            EXPECT_FALSE(item->field(col::lx)->isEnabled());
            // The name field may be a line edit or a combo box, and typing goes to the line edit
            // in either case.
            auto *name = qobject_cast<QLineEdit *>(item->field(col::jdmc));
            if (!name)
                name = qobject_cast<QComboBox *>(item->field(col::jdmc))->lineEdit();
            name->setFocus();
            name->insert(QStringLiteral("阳朔西街客栈"));
            QTest::mouseClick(item->cb_ok(), Qt::LeftButton);
        });
    };
    drive(100);
    QTest::mouseClick(d.t_add(), Qt::LeftButton);
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // The new lodging is listed and marked on the day; the document has not seen it yet.
    QAbstractItemModel *list = d.dw_jdxm()->model();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->index(1, 1).data().toString().trimmed(), QStringLiteral("阳朔西街客栈"));
    EXPECT_EQ(list->index(1, 0).data().toString(), QStringLiteral("√"));
    // Row 0 means the name is not found in the document's own table.
    EXPECT_EQ(itemRow(QStringLiteral("阳朔西街客栈")), 0);

    QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    const int row = itemRow(QStringLiteral("阳朔西街客栈"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(items().text(row, col::lx), kind::kLodging);
    // The new item belongs to the day it was added from and to no other.
    EXPECT_EQ(items().text(row, col::jsff), calc::tok(day));
}

} // namespace
