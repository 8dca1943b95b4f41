// The day dialog driven as the operator drives it: opened from a day's "编辑" on the sheet, typed into,
// a flag clicked, OK, the day checked in the saved document; refused inputs; the closing question.

#include "logic/control/editdispatch.h"
#include "logic/control/undohistory.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"
#include "support/newdocumenttest.h"
#include "support/regionboxes.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/mainwin/extensions.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/sheetstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace orv;

// Each test works on a fresh document with three days and one dialog held by the fixture. Widget
// events drive the dialog, then days() is read back, because that table and not the dialog shows
// what was really stored. Ids come from the sheet's list through dayId and lead to a row of the
// data table through dayRow. The sheet test lets a button open its own dialog instead and reaches
// it with whenDialogOpens.
class DayDialogTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The new document starts with one day, so adding two gives the three rows the tests count
        // on.
        doc->uf_addrc(0, 2);
        // Posted work runs before the change marks are cleared. Otherwise what it writes could
        // later be counted as a change made by the dialog.
        PostQueue::drain();
        days().resetUpdate();
    }
    void TearDown() override
    {
        // The dialog was opened on the document's tables, so it is destroyed before the base class
        // tears down its side.
        dialog.reset();
        NewDocumentTest::TearDown();
    }

    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    qint64 dayId(int row) { return doc->dw_rc()->integer(row, col::rcid); }
    // Finds the day by its id in the data table, as dayId reads a row of a different table, the
    // sheet's list.
    int dayRow(qint64 rcid)
    {
        return days().find([rcid](const Record &r) { return r.integer(col::rcid) == rcid; });
    }

    w_orv_rc_edit &openDialog(qint64 rcid)
    {
        // Storing the new dialog destroys the one before it, so a reference returned by an earlier
        // call is dead from here on.
        dialog = std::make_unique<w_orv_rc_edit>();
        EXPECT_TRUE(dialog->ue_opened(rcid, w_orv_rc_edit::documentTables(*doc)));
        dialog->show();
        return *dialog;
    }

    static void typeInto(QWidget *field, const QString &text)
    {
        QLineEdit *line = qobject_cast<QLineEdit *>(field);
        // A combo box is no QLineEdit, so the first cast gives null for it and its inner editor is
        // used. A combo box that is not editable has none and fails the assertion below, which
        // leaves this helper but not the calling test.
        if (auto *combo = qobject_cast<QComboBox *>(field))
            line = combo->lineEdit();
        ASSERT_NE(line, nullptr);
        // As the keyboard types it, without leaving the field (keyClicks knows ASCII only).
        line->setFocus();
        line->selectAll();
        line->insert(text);
    }

    // Has to be called before the click that opens the dialog, because a modal dialog keeps that
    // call from returning until it closes. The timer looks every 10 ms, at most 101 times, so for
    // about a second, and then gives up without a failure; callers therefore set a flag in `drive`
    // and assert it. What `drive` captures by reference must outlive the wait.
    static void whenDialogOpens(std::function<void(w_orv_rc_edit &)> drive, int tries = 100)
    {
        QTimer::singleShot(10, [drive, tries] {
            if (auto *d = qobject_cast<w_orv_rc_edit *>(QApplication::activeModalWidget()))
                drive(*d);
            else if (tries > 0)
                whenDialogOpens(drive, tries - 1);
        });
    }

    // Collects the message texts and supplies the reply to a question, so answer() is called
    // before the action that raises it.
    MessageRecorder messages;
    std::unique_ptr<w_orv_rc_edit> dialog;
};

TEST_F(DayDialogTest, TheDaysEditButtonOpensTheDialogAndOkSavesTheDayInPlace)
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
    ASSERT_FALSE(before.empty());
    const int stepsBefore = doc->undoHistory().stepCount();
    const qint64 edited = dayId(2);
    const QList<qint64> order {dayId(1), dayId(2), dayId(3)};
    // The opposite of the stored flag, so that a single click must produce it whichever way the
    // new day starts out.
    const qint64 lodging = days().integer(dayRow(edited), col::ifzs) == 1 ? 0 : 1;

    bool driven = false;
    whenDialogOpens([&](w_orv_rc_edit &d) {
        driven = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("行程附加信息"));
        EXPECT_EQ(d.edit().rcid(), edited);
        typeInto(d.field(col::rcmc), QStringLiteral("漓江一日"));
        // Return in a field must not close the dialog, since the steps below still work on it.
        QTest::keyClick(d.field(col::rcmc), Qt::Key_Return);
        QTest::mouseClick(d.flag(col::ifzs), Qt::LeftButton);
        EXPECT_EQ(d.flag(col::ifzs)->isChecked(), lodging == 1);
        // The lodging text is still being typed when OK is clicked: OK takes it.
        typeInto(d.field(col::zs), QStringLiteral("桂林大公馆"));
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    });
    const QRect edit = list.objectRect(2, QStringLiteral("p_edit"));
    ASSERT_FALSE(edit.isEmpty());
    QTest::mouseClick(&list, Qt::LeftButton, {}, edit.center());
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // In place means the same number of rows with their ids in the same order; `order` counts from
    // 0 and table rows from 1.
    ASSERT_EQ(days().rowCount(), 3);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(days().integer(row, col::rcid), order.at(row - 1));
    const int row = dayRow(edited);
    EXPECT_EQ(days().text(row, col::rcmc), QStringLiteral("漓江一日"));
    EXPECT_EQ(days().text(row, col::zs), QStringLiteral("桂林大公馆"));
    EXPECT_EQ(days().integer(row, col::ifzs), lodging);
    // Two texts and a flag were changed, yet the whole dialog makes one undo step.
    EXPECT_EQ(doc->undoHistory().stepCount(), stepsBefore + 1);

    // The saved document holds the day as the dialog left it.
    Table saved = doctables::newDays();
    ASSERT_TRUE(saveAndReadBack({{docfile::kDaysFile, &saved}}));
    ASSERT_EQ(saved.rowCount(), 3);
    EXPECT_EQ(saved.integer(row, col::rcid), edited);
    EXPECT_EQ(saved.text(row, col::rcmc), QStringLiteral("漓江一日"));
    EXPECT_EQ(saved.text(row, col::zs), QStringLiteral("桂林大公馆"));
    EXPECT_EQ(saved.integer(row, col::ifzs), lodging);

    // Undo brings the saved file back to what it was before the dialog.
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(savedRows(), before);
}

// A country chosen moves on to the province, whose list opens at that country's first province, and a
// province to the city the same way, over the shipped regions.
TEST_F(DayDialogTest, ACountryOrProvinceChosenOpensTheNextListAtItsRegion)
{
    globals().ds_dic_dq = testsupport::shippedRegions();
    w_orv_rc_edit &d = openDialog(dayId(1));
    // The choices move the keyboard focus from box to box, which needs an active window.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    testsupport::chooseCountryThenProvince(qobject_cast<QComboBox *>(d.field(col::guo)),
                                           qobject_cast<QComboBox *>(d.field(col::sheng)),
                                           qobject_cast<QComboBox *>(d.field(col::sscs)));
    EXPECT_EQ(d.edit().formValue(col::sheng).toString(), "北海道");
}

TEST_F(DayDialogTest, RefusedInputsKeepTheDialogOpenAndTheDayUnchanged)
{
    const Table before = days();
    const qint64 id = dayId(1);
    // A name of blanks alone and a lodging text with a tab inside, each refused by exactly one
    // message.
    const QList<std::pair<QString, QString>> inputs {{col::rcmc, QStringLiteral("   ")},
                                                     {col::zs, QStringLiteral("桂林\t大公馆")}};
    for (const auto &[column, text] : inputs) {
        messages.clear();
        w_orv_rc_edit &d = openDialog(id);
        typeInto(d.field(column), text);
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
        EXPECT_EQ(messages.texts().size(), 1) << column.toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.closingValue().has_value());
        // SetUp cleared the change marks, so a sum of 0 shows that the refused OK wrote to no row.
        EXPECT_EQ(days().modifiedCount() + days().deletedCount(), 0);
        EXPECT_EQ(days().text(1, col::rcmc), before.text(1, col::rcmc));
        EXPECT_EQ(days().text(1, col::zs), before.text(1, col::zs));
        // The refused text stays for the user to mend; No then closes without saving.
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.field(column))->text(), text);
        messages.answer(MessageAnswer::No);
        d.close();
        EXPECT_FALSE(d.isVisible());
    }
    // A day that is not there: its message and no dialog.
    messages.clear();
    // Opened directly and not through openDialog, which expects ue_opened to succeed.
    w_orv_rc_edit missing;
    EXPECT_FALSE(missing.ue_opened(9999, w_orv_rc_edit::documentTables(*doc)));
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("获取行程数据出错！")});
}

TEST_F(DayDialogTest, ClosingAsksOnlyAfterAChangeAndYesSavesAsOkDoes)
{
    const qint64 id = dayId(3);
    const qint64 breakfast = days().integer(dayRow(id), col::zc) == 1 ? 0 : 1;
    w_orv_rc_edit &d = openDialog(id);
    QTest::mouseClick(d.cb_cancel(), Qt::LeftButton);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.closingValue().has_value());

    w_orv_rc_edit &changed = openDialog(id);
    QTest::mouseClick(changed.flag(col::zc), Qt::LeftButton);
    // Cancel as the reply keeps the dialog open with its change, so the same dialog can be closed
    // again below with Yes.
    messages.answer(MessageAnswer::Cancel);
    changed.close();
    EXPECT_EQ(messages.texts(), QStringList {QStringLiteral("您对数据已作了修改，是否保存？")});
    EXPECT_TRUE(changed.isVisible());

    messages.answer(MessageAnswer::Yes);
    QTest::keyClick(&changed, Qt::Key_Escape);
    // The save of Yes is posted behind the close, so visibility, closing value and table are
    // checked after the queue has run.
    PostQueue::drain();
    EXPECT_FALSE(changed.isVisible());
    // After a save the closing value is the id of the day; the unchanged dialog above closed
    // without one.
    EXPECT_EQ(changed.closingValue(), std::optional<int> {int(id)});
    EXPECT_EQ(days().integer(dayRow(id), col::zc), breakfast);
}

} // namespace
