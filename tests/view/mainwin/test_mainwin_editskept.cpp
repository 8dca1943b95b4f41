// What the operator makes in the document window stays, and an undo takes back one thing they did: an
// interface made or deleted in the interface manager is an undo step of its own beside the sheet's
// edits, and a day changed in its dialogs is not replaced by a dropped reference day without the
// question. The window at its opening size, its controls clicked where they stand.

#include "logic/document/test_store_support.h"
#include "support/documentwindowtest.h"
#include "support/modaldialog.h"

#include "logic/control/undohistory.h"
#include "logic/document/documentfile.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/references/referencetree.h"
#include "view/references/uo_tools_orv.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace orv;

namespace {

class EditsKeptTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        startWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PostQueue::drain();
    }

    uo_bjd &doc() const { return *window->uo_bjdview(); }

    MessageRecorder messages;
    FileDialogRecorder dialogs;
    Table &days() const { return *doc().dw_orv_bjd_rc_data(); }
    Table &interfaces() const { return *doc().dw_orv_bjd_sq_data(); }
    SheetView &dayList() const
    {
        return *qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_rc));
    }

    // A press and release where the control stands on its window, delivered to whatever lies on top
    // there, and what the click posted run.
    static void clickOn(QWidget *control)
    {
        QWidget *top = control->window();
        const QPoint centre = control->mapTo(top, control->rect().center());
        QWidget *hit = top->childAt(centre);
        ASSERT_NE(hit, nullptr) << control->objectName().toStdString();
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(top, centre));
        PostQueue::drain();
    }

    void clickToolbar(const QString &button) { clickOn(window->toolbar()->button(button)->p_1()); }

    // A click on an object of a row of a sheet view, where the view draws it in the window.
    void clickObject(SheetView &view, int row, const QString &object)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString();
        const QPoint centre = view.mapTo(window.get(), rect.center());
        ASSERT_EQ(window->childAt(centre), &view) << object.toStdString() << " is not in sight";
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        PostQueue::drain();
    }

    // Chinese text arrives as an input method's commit into the focused field.
    static void type(QWidget *field, const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }

    // A day's name typed on the sheet and taken with Enter.
    void renameDay(int row, const QString &name)
    {
        clickObject(dayList(), row, col::rcmc);
        auto *editor = qobject_cast<QLineEdit *>(dayList().editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        type(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        PostQueue::drain();
    }

    int interfaceNamed(const QString &name) const
    {
        return interfaces().find([&name](const Record &r) { return r.text(col::sqmc) == name; });
    }
};

// Rename a day, then add an interface in the manager: one undo takes back the interface alone, the next
// the rename, and redo brings both back. Deleting an interface after a rename: one undo brings the
// interface back and leaves the rename. Each interface edit is in the working folder at once.
TEST_F(EditsKeptTest, InterfaceEditsAreUndoneOneStepAtATimeBesideTheSheetsEdits)
{
    const QString firstName = days().text(1, col::rcmc);
    renameDay(1, QStringLiteral("抵达桂林"));
    ASSERT_EQ(days().text(1, col::rcmc), QStringLiteral("抵达桂林"));

    clickToolbar(tb::uo_sq);
    auto *manager = qobject_cast<w_dic_sq *>(window->commands()->interfaceManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    testsupport::onModalDialog<w_orv_sq_edit>([](w_orv_sq_edit &dialog) {
        clickOn(dialog.sqmc());
        type(dialog.sqmc(), QStringLiteral("我的人数"));
        QComboBox *source = dialog.sjy();
        source->setFocus();
        const int wanted = source->findText(QStringLiteral("出团人数"));
        ASSERT_GE(wanted, 0);
        while (source->currentIndex() != wanted)
            QTest::keyClick(source, source->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        clickOn(dialog.cb_1());
    });
    clickOn(manager->uo_add());
    ASSERT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    doc().waitForWorkingCopy();
    EXPECT_TRUE(testsupport::readAll(QDir(globals().as_tempname).filePath(docfile::kInterfacesFile))
                    .contains("我的人数"))
        << "the new interface is in the working folder";

    clickToolbar(tb::uo_undo);
    EXPECT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_EQ(manager->dw_sq()->model()->rowCount(), interfaces().rowCount());
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), firstName.toStdString());
    EXPECT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    clickToolbar(tb::uo_redo);
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    ASSERT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);

    // An interface deleted after a rename: the undo of the delete leaves the rename.
    renameDay(1, QStringLiteral("漓江精华游"));
    QTableView *list = manager->dw_sq();
    const QModelIndex mine = list->model()->index(interfaceNamed(QStringLiteral("我的人数")) - 1, 0);
    list->scrollTo(mine);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(mine).center());
    messages.answer(MessageAnswer::Yes);
    clickOn(manager->uo_del());
    ASSERT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    doc().waitForWorkingCopy();
    EXPECT_FALSE(testsupport::readAll(QDir(globals().as_tempname).filePath(docfile::kInterfacesFile))
                     .contains("我的人数"))
        << "the deletion is in the working folder";
    clickToolbar(tb::uo_undo);
    EXPECT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "漓江精华游");
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
}

// A name being typed when 撤销 is clicked is the last thing done: the undo takes back that typing, not
// the edit before it, and 恢复 brings the typing back.
TEST_F(EditsKeptTest, UndoWhileTypingTakesBackTheTyping)
{
    renameDay(1, QStringLiteral("抵达桂林"));
    clickObject(dayList(), 1, col::rcmc);
    auto *editor = qobject_cast<QLineEdit *>(dayList().editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    type(editor, QStringLiteral("漓江精华游"));

    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_FALSE(dayList().isEditing());
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "漓江精华游");
    clickToolbar(tb::uo_undo);
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A day changed in the day dialog (编辑) or the arrangement dialog (its 早餐) since the last save is
// replaced by a dropped reference day only after the question, as a day typed into on the sheet is.
TEST_F(EditsKeptTest, ADayChangedInItsDialogsIsNotReplacedByADroppedDayWithoutTheQuestion)
{
    clickObject(dayList(), 1, QStringLiteral("p_add"));
    ASSERT_EQ(days().rowCount(), 2);

    // A referenced document with one day of its own.
    storetest::Tables referenced;
    referenced.header.appendRow();
    const int day = referenced.days.appendRow();
    referenced.days.setValue(day, col::rcid, 1);
    referenced.days.setValue(day, col::ssts, 1);
    referenced.days.setValue(day, col::rcmc, QStringLiteral("参考日"));
    const QString reference = QDir(docs.path()).filePath(QStringLiteral("参考.orv"));
    storetest::writeDocument(reference, referenced);
    dialogs.answer(reference);
    window->menu()->item(QStringLiteral("m_yywj"))->trigger();
    PostQueue::drain();
    auto *tools = qobject_cast<w_tools *>(window->commands()->toolbox());
    ASSERT_NE(tools, nullptr);
    auto *page = qobject_cast<uo_tools_orv *>(tools->tab_1()->widget(1));
    ASSERT_NE(page, nullptr);
    QTreeWidgetItem *dayNode = nullptr;
    for (QTreeWidgetItemIterator it(page->tv_1()); *it && !dayNode; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString().startsWith(QStringLiteral("RCID")))
            dayNode = *it;
    }
    ASSERT_NE(dayNode, nullptr);
    ASSERT_TRUE(page->tv_1()->nodeClicked(dayNode));
    const st_tools_drop dragged = page->tv_1()->st_dropdata();

    dialogs.answer(QDir(docs.path()).filePath(QStringLiteral("两日游.orv")));
    struct Case
    {
        const char *name;
        QString opener; // the object of day 2 that opens the dialog
        std::function<void()> drive; // changes the day in the dialog and clicks 确定
        QString column; // the day's column the change shows in
    };
    const QList<Case> cases {
        {"day dialog", QStringLiteral("p_edit"),
         [] {
             testsupport::onModalDialog<w_orv_rc_edit>([](w_orv_rc_edit &dialog) {
                 clickOn(dialog.flag(col::zc));
                 clickOn(dialog.cb_ok());
             });
         },
         col::zc},
        {"arrangement dialog", QStringLiteral("compute_ifzc"),
         [] {
             testsupport::onModalDialog<w_orv_rcjd_edit>([](w_orv_rcjd_edit &dialog) {
                 clickOn(dialog.text());
                 type(dialog.text(), QStringLiteral("酒店自助早餐"));
                 clickOn(dialog.cb_ok());
             });
         },
         col::zcsm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Saved: the day is as the file holds it.
        window->menu()->item(QStringLiteral("m_save"))->trigger();
        PostQueue::drain();
        ASSERT_FALSE(doc().uf_checkmodified());
        const qint64 rcid = days().integer(2, col::rcid);
        const Value before = days().value(2, c.column);

        c.drive();
        clickObject(dayList(), 2, c.opener);
        const Value changed = days().value(2, c.column);
        ASSERT_NE(changed, before) << "the dialog changed the day";
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

        // Dropped on day 2, as the day list hands the drop on.
        st_tools_drop drop = dragged;
        drop.rcid = rcid;
        drop.jsff = QStringLiteral("<%1>").arg(rcid);
        messages.answer(MessageAnswer::No);
        doc().ue_dropdata(drop);
        PostQueue::drain();
        EXPECT_EQ(messages.texts().join('|').toStdString(), "您确定要用覆盖当前行程吗？");
        messages.clear();
        ASSERT_EQ(days().rowCount(), 2);
        EXPECT_EQ(days().integer(2, col::rcid), rcid);
        EXPECT_EQ(days().value(2, c.column), changed);
    }
}

} // namespace
