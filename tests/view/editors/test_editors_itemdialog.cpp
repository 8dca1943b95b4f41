// The item dialog driven as the operator drives it: opened from the sheet, typed into, days ticked, OK;
// closing with and without changes; the wheel and the page keys; sub-items with their cost grid.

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
#include "support/docxfiles.h"
#include "support/newdocumenttest.h"
#include "support/regionboxes.h"
#include "support/screenuser.h"
#include "support/testsupport.h"
#include "view/editors/item/itemcostgrid.h"
#include "view/editors/item/itemdaypicker.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/mainwin/extensions.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/sheetstate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {

using namespace orv;

// Each test gets a fresh document with three days, and most add a stored item with a sub-item
// before opening the dialog. The dialog edits working copies, reached through d.edit(), and the
// document's items() change when a save goes through; the tests compare the two sides to tell an
// edit from a save. Much of the dialog's reaction is posted, so PostQueue::drain() stands between
// an action and the check of its effect.
class ItemDialogTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // One day from the new document and two added here make three, enough to spread an item
        // over several days.
        doc->uf_addrc(0, 2);
        PostQueue::drain();
        // Clears the change marks after the posted work has run, so that modified rows counted
        // later stem from the test's own steps.
        items().resetUpdate();
    }
    void TearDown() override
    {
        // The dialog was opened on the document's tables and has to go before the base class tears
        // down.
        dialog.reset();
        NewDocumentTest::TearDown();
    }

    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    qint64 dayId(int row) { return doc->dw_rc()->integer(row, col::rcid); }
    // Gives the first row with that name; the tests take a row above 0 as found.
    int itemRow(const QString &name)
    {
        return items().find([&name](const Record &r) { return r.text(col::jdmc) == name; });
    }

    // An item on the first day with one sub-item, stored as the document holds it.
    void addStoredItem()
    {
        // Gives row 1 with id 1 for the item and row 2 with id 2 for its sub-item. Tests rely on
        // these numbers when they open item 1, read row 2 or expect the next id to be 3.
        const int row = items().appendRow();
        items().setValue(row, col::jdid, 1);
        items().setValue(row, col::jdmc, QStringLiteral("漓江"));
        items().setValue(row, col::lx, kind::kSight);
        // A parent id of 0 marks a main item; the sub-item below carries 1, the id of this row.
        items().setValue(row, col::ssjdid, 0);
        items().setValue(row, col::jsff, calc::tok(dayId(1)));
        const int sub = items().appendRow();
        items().setValue(sub, col::jdid, 2);
        items().setValue(sub, col::jdmc, QStringLiteral("竹筏"));
        items().setValue(sub, col::lx, kind::kSight);
        items().setValue(sub, col::ssjdid, 1);
        items().setValue(sub, col::jsfs, 3);
        items().setValue(sub, col::ifsx, 1);
        // The refresh and its posted work fill in derived values first, and only then are the
        // change marks cleared, so the rows count as stored and unmodified.
        doc->uf_flash();
        PostQueue::drain();
        items().resetUpdate();
    }

    // The dialog on the document's tables, shown beside the test.
    w_orv_jd_edit &openDialog(qint64 id)
    {
        // Replaces and destroys the dialog opened before, so references and models taken from that
        // one must not be used afterwards.
        dialog = std::make_unique<w_orv_jd_edit>();
        st_editxm p;
        p.pwname = kDocumentOpener;
        p.id = id;
        EXPECT_TRUE(dialog->ue_opened(p, w_orv_jd_edit::documentTables(*doc)));
        dialog->show();
        return *dialog;
    }

    // Takes a line edit or the inner editor of an editable combo box. The text is left
    // uncommitted, which lets a test check that OK or closing picks up a value still being typed.
    static void typeInto(QWidget *field, const QString &text)
    {
        QLineEdit *line = qobject_cast<QLineEdit *>(field);
        if (auto *combo = qobject_cast<QComboBox *>(field))
            line = combo->lineEdit();
        ASSERT_NE(line, nullptr);
        // Typed as the keyboard would, without committing it (keyClicks knows ASCII only).
        line->setFocus();
        line->selectAll();
        line->insert(text);
    }

    // Runs `drive` on the item dialog once it is open and modal.
    static void whenDialogOpens(std::function<void(w_orv_jd_edit &)> drive, int tries = 100)
    {
        // Looks again every 10 ms until the modal dialog is there, at most 101 times by default,
        // then stops silently. It is scheduled before the click, since that does not return while
        // the dialog is open; the caller asserts a flag to learn whether `drive` ran.
        QTimer::singleShot(10, [drive, tries] {
            if (auto *d = qobject_cast<w_orv_jd_edit *>(QApplication::activeModalWidget()))
                drive(*d);
            else if (tries > 0)
                whenDialogOpens(drive, tries - 1);
        });
    }

    // `row` counts days from 1 and the model from 0, so tick(picker, 3) checks index 2. The drain
    // lets the posted reaction reach the range text before the caller reads it.
    static void tick(ItemDayPicker &picker, int row)
    {
        QAbstractItemModel *model = picker.view()->model();
        ASSERT_TRUE(model->setData(model->index(row - 1, 0), Qt::Checked, Qt::CheckStateRole));
        PostQueue::drain();
    }

    // Records the messages shown; a reply has to be set before the action that asks.
    MessageRecorder messages;
    std::unique_ptr<w_orv_jd_edit> dialog;
};

TEST_F(ItemDialogTest, TheDaysAddButtonOpensTheDialogOnTheDayAndOkWritesTheItem)
{
    QWidget host;
    host.resize(900, 700);
    EditDispatch dispatch(*doc);
    installExtensions(programExtensions(*doc, &host), dispatch, *doc);
    SheetState state;
    dw_rc list(*doc, state, &host);
    list.resize(880, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const std::string before = savedRows();
    // Guards the comparison after undo at the end, where two empty results would be equal and
    // prove nothing.
    ASSERT_FALSE(before.empty());
    const int stepsBefore = doc->undoHistory().stepCount();

    bool driven = false;
    whenDialogOpens([&](w_orv_jd_edit &d) {
        driven = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新建项目"));
        // The dialog was opened from the button of the second day, so that day is already in the
        // range before anything is ticked.
        EXPECT_EQ(d.zxfw()->text(), QStringLiteral("第2天"));
        typeInto(d.field(col::mpjg), QStringLiteral("80"));
        QTest::keyClick(d.field(col::mpjg), Qt::Key_Return);
        QTest::mouseClick(d.zxfw(), Qt::LeftButton);
        ASSERT_TRUE(d.dw_zxfw()->isVisible());
        tick(*d.dw_zxfw(), 3);
        // Ticking the third day adds to the second one and does not replace it.
        EXPECT_EQ(d.zxfw()->text(), QStringLiteral("第2、3天"));
        // The name is still being typed when OK is clicked: OK takes it.
        typeInto(d.field(col::jdmc), QStringLiteral("象鼻山"));
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    });
    const QRect add = list.objectRect(2, QStringLiteral("p_addjd"));
    ASSERT_FALSE(add.isEmpty());
    QTest::mouseClick(&list, Qt::LeftButton, {}, add.center());
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    const int row = itemRow(QStringLiteral("象鼻山"));
    ASSERT_GT(row, 0);
    // The range is stored as day tokens joined by commas in the order of the days, while zxfw
    // holds its readable form and zxsl the number of days, here 2.
    const QString days = calc::tok(dayId(2)) + QLatin1Char(',') + calc::tok(dayId(3));
    EXPECT_EQ(items().text(row, col::jsff), days);
    EXPECT_EQ(items().text(row, col::zxfw), QStringLiteral("第2、3天"));
    EXPECT_EQ(items().integer(row, col::zxsl), 2);
    EXPECT_EQ(items().integer(row, col::rcid), 200);
    EXPECT_EQ(items().decimal(row, col::mpjg), Decimal(80));
    // Price, range and name came from separate inputs, but OK records them as one undo step.
    EXPECT_EQ(doc->undoHistory().stepCount(), stepsBefore + 1);
    const Table &dayItems = *doc->dw_orv_bjd_rc_jindians_data();
    // The items-per-day table gets a row for each day the item covers, so two rows must carry its
    // id.
    int onDays = 0;
    for (int r = 1; r <= dayItems.rowCount(); ++r)
        onDays += dayItems.integer(r, col::jdid) == items().integer(row, col::jdid) ? 1 : 0;
    EXPECT_EQ(onDays, 2);

    // The saved document holds the row as the refresh left it.
    Table saved = doctables::newItems();
    ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &saved}}));
    const int savedRow
        = saved.find([](const Record &r) { return r.text(col::jdmc) == QStringLiteral("象鼻山"); });
    ASSERT_GT(savedRow, 0);
    // Compared as text, so that one loop covers names, numbers and decimals alike.
    for (const QString &column : {col::jsff, col::zxfw, col::zxsl, col::rcid, col::mpjg, col::xmsm})
        EXPECT_EQ(saved.text(savedRow, column), items().text(row, column)) << column.toStdString();

    // Undo brings the saved file back to what it was before the dialog.
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(savedRows(), before);
}

// 保险 12 on the whole of a 10-day trip: 数量 shows "10(自动)". What is typed over it with the keyboard is
// the quantity, a number that begins the automatic entry too; the automatic entry comes back when chosen
// from the list or when the field is left empty.
TEST_F(ItemDialogTest, AQuantityTypedIsTheQuantityTaken)
{
    // Seven more days on top of the three from SetUp give the ten that the automatic quantity
    // shows.
    doc->uf_addrc(0, 7);
    PostQueue::drain();
    ASSERT_EQ(doc->dw_rc()->rowCount(), 10);
    const int row = items().appendRow();
    items().setValue(row, col::jdid, 1);
    items().setValue(row, col::jdmc, QStringLiteral("保险"));
    items().setValue(row, col::lx, kind::kInsurance);
    items().setValue(row, col::ssjdid, 0);
    items().setValue(row, col::ifsx, 1);
    // A stored quantity of 0 stands for the automatic entry: the field shows it as 10 with a
    // suffix, while the form value stays 0.
    items().setValue(row, col::sl, 0);
    items().setValue(row, col::mpjg, 12);
    items().setValue(row, col::jsff, QStringLiteral("<100>"));
    doc->uf_flash();
    PostQueue::drain();

    w_orv_jd_edit &d = openDialog(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto *quantity = qobject_cast<QComboBox *>(d.field(col::sl));
    ASSERT_NE(quantity, nullptr);
    ASSERT_EQ(quantity->currentText(), QStringLiteral("10(自动)"));
    // A click on the field, Ctrl+A, the keys, Tab: each key to the widget that has the focus.
    const auto typeOver = [&](const QList<Qt::Key> &keys) {
        // Clicks and keys go to real widgets here, unlike in typeInto, because completing a typed
        // 1 to the automatic entry would happen during keyboard input and not on an inserted text.
        ASSERT_TRUE(testsupport::clickWhereItStands(quantity->lineEdit()));
        testsupport::pressKey(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The focused widget is looked up again for each key, as the one before may have moved the
        // focus. The closing Tab leaves the field and so commits the text.
        for (const Qt::Key key : keys)
            testsupport::pressKey(QApplication::focusWidget(), key);
        testsupport::pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    };
    // Reads the value held by the form and not the text on screen, since the automatic entry shows
    // 10 but stores 0.
    const auto stored = [&d] { return d.edit().formValue(col::sl).toString(); };
    const struct
    {
        QList<Qt::Key> keys;
        const char *shown;
        const char *sl;
    } cases[] = {
        {{Qt::Key_1}, "1", "1"},
        {{Qt::Key_1, Qt::Key_0}, "10", "10"},
        {{Qt::Key_Delete}, "10(自动)", "0"},
        {{Qt::Key_2}, "2", "2"},
    };
    // The cases run one after another in the same dialog. The 1 is typed over the automatic entry,
    // Delete empties a field holding 10 and brings back the automatic entry, and the 2 then shows
    // that a number can replace it once more.
    for (const auto &c : cases) {
        typeOver(c.keys);
        EXPECT_EQ(quantity->currentText().toStdString(), c.shown);
        EXPECT_EQ(stored().toStdString(), c.sl);
    }

    // Chosen from the list: the automatic entry.
    testsupport::pickFromList(quantity, QStringLiteral("10(自动)"));
    EXPECT_EQ(quantity->currentText(), QStringLiteral("10(自动)"));
    EXPECT_EQ(stored(), QStringLiteral("0"));

    // One typed, then OK: the insurance counts once.
    typeOver({Qt::Key_1});
    QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    PostQueue::drain();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // The typed 1 reaches the document as a quantity of its own and not as the 0 of the automatic
    // entry.
    EXPECT_EQ(items().integer(itemRow(QStringLiteral("保险")), col::sl), 1);
    doc->uf_flash();
    PostQueue::drain();
    EXPECT_EQ(items().integer(itemRow(QStringLiteral("保险")), col::zxsl), 1);
    // The price of 12 is taken once, for the typed quantity of 1, although the trip has ten days.
    EXPECT_EQ(doc->dw_orv_bjd_data()->decimal(doc->titleRow(), col::FTDYF), Decimal(12));
}

TEST_F(ItemDialogTest, ThePerPersonRuleFieldSaysWhatItTakes)
{
    addStoredItem();
    w_orv_jd_edit &d = openDialog(1);
    auto *rule = qobject_cast<QLineEdit *>(d.field(col::ysf));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->placeholderText().contains(QStringLiteral("人数")));
    EXPECT_TRUE(rule->toolTip().contains(QStringLiteral("参团人数分摊"))) << rule->toolTip().toStdString();
}

TEST_F(ItemDialogTest, ClosingAsksAboutSubItemChangesAndStaysOpenOnARefusedValue)
{
    addStoredItem();
    // A copy of the table taken before the dialog opens, to compare with after closing by No.
    const Table stored = items();

    // A value the form refuses: its message, and the dialog stays open without a question.
    w_orv_jd_edit &d = openDialog(1);
    // Left uncommitted on purpose: closing first has to take over what is typed, and there the
    // text is refused.
    typeInto(d.field(col::mpjg), QStringLiteral("abc"));
    d.close();
    // The list holds this one message, so no save question followed the refusal.
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("您输入的数值无效！")});
    EXPECT_TRUE(d.isVisible());

    // A change in the sub-item list only: the save question; No closes and writes nothing.
    messages.clear();
    // The list counts from 0 and shows sub-items alone, so its row 0 is the sub-item stored in row
    // 2 of items().
    QAbstractItemModel *subs = d.dw_fjxm()->model();
    ASSERT_TRUE(subs->setData(subs->index(0, 0), QStringLiteral("竹筏漂流")));
    PostQueue::drain();
    messages.answer(MessageAnswer::No);
    QTest::mouseClick(d.cb_cancel(), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("您对数据已作了修改，是否保存？")});
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.closingValue().has_value());
    // The new name lived in the dialog's working copy, so after No the document's table has no
    // changed and no deleted row.
    EXPECT_EQ(items().modifiedCount() + items().deletedCount(), 0);
    EXPECT_EQ(items().text(2, col::jdmc), stored.text(2, col::jdmc));

    // Yes: the save runs and the dialog closes with the item's result.
    w_orv_jd_edit &again = openDialog(1);
    // The model is fetched again because opening this dialog destroyed the first one together with
    // its list.
    subs = again.dw_fjxm()->model();
    ASSERT_TRUE(subs->setData(subs->index(0, 0), QStringLiteral("竹筏漂流")));
    messages.answer(MessageAnswer::Yes);
    again.close();
    // Yes posts the save behind the close event, so the dialog closes and the table changes when
    // the queue runs.
    PostQueue::drain();
    EXPECT_FALSE(again.isVisible());
    // After a save the closing value is the id of the item.
    EXPECT_EQ(again.closingValue(), std::optional<int> {1});
    EXPECT_GT(itemRow(QStringLiteral("竹筏漂流")), 0);
}

TEST_F(ItemDialogTest, TheWheelScrollsTheFormOneLineByTheSignOfItsTurn)
{
    addStoredItem();
    w_orv_jd_edit &d = openDialog(1);
    // Made small so that the form does not fit and the scroll bar gets a range to move in.
    d.resize(420, 260);
    QApplication::processEvents();
    QScrollBar *bar = d.dw_1()->verticalScrollBar();
    // With a range above four steps, the middle lies more than one step from either end, so no
    // case is cut short at a limit.
    ASSERT_GT(bar->maximum(), 4 * bar->singleStep());
    QWidget *viewport = d.dw_1()->viewport();
    struct Case
    {
        int delta;
        int steps;
    };
    // The size of the turn does not count: 240 moves one step just as 60 does. A positive delta
    // lowers the bar's value, -30 raises it by one step and 0 leaves it alone.
    for (const Case c :
         {Case {120, -1}, Case {-120, 1}, Case {240, -1}, Case {60, -1}, Case {-30, 1}, Case {0, 0}}) {
        SCOPED_TRACE(c.delta);
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(bar->value(), before + c.steps * bar->singleStep());
    }
    const int before = bar->value();
    QTest::keyClick(d.field(col::xh1), Qt::Key_PageDown);
    QTest::keyClick(d.field(col::xh1), Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), before);
}

TEST_F(ItemDialogTest, SubItemsOpenTheirCostGridAndTheirOwnDays)
{
    addStoredItem();
    w_orv_jd_edit &d = openDialog(1);
    // Large enough for the cost grid to find room above the sub-item list, which is checked below.
    d.resize(1000, 800);
    QApplication::processEvents();
    QTest::mouseClick(d.xmje(), Qt::LeftButton);
    EXPECT_EQ(d.pages()->currentIndex(), 1);

    QTest::mouseClick(d.subItemButton(QStringLiteral("t_add")), Qt::LeftButton);
    PostQueue::drain();
    QTableView *list = d.dw_fjxm();
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Ids 1 and 2 are taken by the stored item and its sub-item, so the added one gets 3. It also
    // becomes the current row, index 1 in a list that counts from 0.
    EXPECT_EQ(d.edit().subItems()->integer(2, col::jdid), 3);
    EXPECT_EQ(list->currentIndex().row(), 1);

    // The add button left the new row current, so the first sub-item is selected again before its
    // cost grid is opened.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::mouseClick(d.subItemButton(QStringLiteral("t_fyhs")), Qt::LeftButton);
    ItemCostGrid &grid = *d.dw_cbhs();
    ASSERT_TRUE(grid.isVisible());
    const QRect row1 = list->visualRect(list->model()->index(0, 0));
    // The row's rectangle is relative to the list's viewport and is mapped to the dialog before
    // comparing. The grid must end above the row it belongs to, leaving that row visible.
    EXPECT_LT(grid.geometry().bottom(), list->viewport()->mapTo(&d, row1.topLeft()).y());

    // The range cell opens the sub-item's own day picker; a tick gives it days of its own.
    QAbstractItemModel *costs = grid.view()->model();
    // Entering a value in column 5 moves the current cell to column 6, the range, once the posted
    // calls have run.
    ASSERT_TRUE(costs->setData(costs->index(0, 5), QStringLiteral("0")));
    PostQueue::drain();
    EXPECT_EQ(grid.view()->currentIndex(), costs->index(0, 6));
    const QRect range = grid.view()->visualRect(costs->index(0, 6));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, range.center());
    ItemDayPicker &picker = *d.dw_zxfw2();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_TRUE(grid.isVisible());
    // While the day picker is open the grid is not dragged.
    const QPoint at = grid.pos();
    QTest::mousePress(grid.handle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(grid.handle(), QPoint(60, 40));
    QTest::mouseRelease(grid.handle(), Qt::LeftButton, {}, QPoint(60, 40));
    // The press, move and release would shift the grid if dragging were possible, so an unchanged
    // position shows that it is blocked.
    EXPECT_EQ(grid.pos(), at);
    tick(picker, 3);
    // The sub-item starts from the range of its main item, day 1, so ticking day 3 leaves it with
    // days 1 and 3, stored as tokens in its own jsffz.
    EXPECT_EQ(d.edit().subItems()->text(1, col::zxfw), QStringLiteral("第1、3天"));
    EXPECT_EQ(d.edit().subItems()->text(1, col::jsffz),
              calc::tok(dayId(1)) + QLatin1Char(',') + calc::tok(dayId(3)));
    // Closing the grid has to take the day picker with it, as the picker was opened from one of
    // its cells.
    QTest::mouseClick(grid.t_close(), Qt::LeftButton);
    EXPECT_FALSE(grid.isVisible());
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(ItemDialogTest, AChosenPictureIsShownAndNamedInTheItem)
{
    addStoredItem();
    // A folder apart from the document's working directory, so finding the picture in the latter
    // proves that it was brought in and not just referred to.
    QTemporaryDir outside;
    const QString chosen = QDir(outside.path()).filePath(QStringLiteral("photo.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(chosen, "PNG"));
    w_orv_jd_edit &d = openDialog(1);
    FileDialogRecorder dialogs;
    // The reply is set before the click, because the file dialog is asked while the click is
    // handled.
    dialogs.answer(chosen);
    QTest::mouseClick(d.p_jdtp(), Qt::LeftButton);
    const QString name = d.edit().form()->text(1, col::jdtp);
    EXPECT_TRUE(QFileInfo::exists(QDir(work.path()).filePath(name)));
    EXPECT_FALSE(d.findChild<QLabel *>(col::jdtp)->pixmap().isNull());
    // The folder of the chosen file is remembered as the last path.
    EXPECT_EQ(globals().as_lastpath, outside.path());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A phone's portrait photo, stored as landscape pixels with an EXIF orientation, shows upright in the
// dialog, decoded at the size of its box.
TEST_F(ItemDialogTest, APhonesPhotoShowsUprightAtTheSizeOfItsBox)
{
    addStoredItem();
    // EXIF orientation 6 asks for a quarter turn clockwise, so the 1600 by 1200 pixels stored here
    // are meant to be seen as 1200 by 1600.
    ASSERT_TRUE(
        testsupport::writeAll(QDir(work.path()).filePath(QStringLiteral("phone.jpg")),
                              testsupport::orientedJpeg(testsupport::quadrantPicture(1600, 1200), 6)));
    items().setValue(1, col::jdtp, QStringLiteral("phone.jpg"));
    w_orv_jd_edit &d = openDialog(1);
    const QLabel *box = d.findChild<QLabel *>(col::jdtp);
    ASSERT_NE(box, nullptr);
    const QPixmap shown = box->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The label's rectangle is in logical pixels and the pixmap's size in device pixels, hence the
    // factor: at a ratio of 2, a box 100 wide has room for 200.
    const QSize room = box->contentsRect().size() * box->devicePixelRatioF();
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
    EXPECT_GT(shown.height(), shown.width());
    // The size alone would not tell a turn to the right from one to the left, but the order of the
    // corner colours does.
    EXPECT_EQ(testsupport::cornerColours(shown.toImage().scaled(shown.size() * 2)), QStringLiteral("BRYG"));
}

TEST_F(ItemDialogTest, PickingAReferencedItemInTheNameListTakesItOverWithItsSubItems)
{
    // A referenced document's item with one sub-item, as the reference caches hold it.
    Table &header = *doc->dw_yy_bjd_data();
    // The header's id 1 is what both cached rows name in drmbid, tying them to this referenced
    // document.
    header.setValue(header.appendRow(), col::id, 1);
    Table &cache = *doc->dw_yy_bjd_rc_jindian_data();
    // The first row is a main item with id 4, and the second names that 4 as its parent, which
    // makes it the sub-item.
    for (const auto &[id, jdid, ssjdid, name] :
         {std::tuple {1, 4, 0, "象鼻山"}, std::tuple {2, 5, 4, "游船"}}) {
        const int row = cache.appendRow();
        cache.setValue(row, col::id, id);
        cache.setValue(row, col::drmbid, 1);
        cache.setValue(row, col::jdid, jdid);
        cache.setValue(row, col::ssjdid, ssjdid);
        cache.setValue(row, col::jdmc, name);
        cache.setValue(row, col::lx, kind::kSight);
    }
    w_orv_jd_edit &d = openDialog(0);
    auto *name = qobject_cast<QComboBox *>(d.field(col::jdmc));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->count(), 1); // main items only
    // Emitted by hand because Qt sends activated for a user's choice and not when the index is set
    // from code.
    emit name->activated(0);
    EXPECT_EQ(name->currentText(), "象鼻山");
    EXPECT_EQ(d.edit().form()->integer(1, col::drmbid), 1);
    ASSERT_EQ(d.edit().subItems()->rowCount(), 1);
    // The sub-item's parent must be the id of the item in this form, not the 4 it had in the
    // referenced document, or it would belong to no item here.
    EXPECT_EQ(d.edit().subItems()->integer(1, col::ssjdid), d.edit().form()->integer(1, col::jdid));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    cache.reset();
    header.reset();
}

} // namespace
