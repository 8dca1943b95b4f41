// The add-days, clear-prices and find dialogs.

#include "logic/editing/test_editing_support.h"

#include "common/windowunits.h"
#include "logic/control/adddays.h"
#include "logic/control/clearprices.h"
#include "logic/editing/findhistory.h"
#include "support/screenuser.h"
#include "view/editing/w_orv_addrc.h"
#include "view/editing/w_orv_clearjg.h"
#include "view/editing/w_orv_find.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace editingtest {
namespace {

using testsupport::clickWhereItStands;
using testsupport::OnModal;
using testsupport::pressKey;
using testsupport::typeOver;

using DialogsTest = EditingTest;

// Covers the rule behind the dialog without opening it: too large a count adds nothing and comes
// back cut to what still fits, while an empty or zero count is refused without a correction.
TEST_F(DialogsTest, AddingDaysKeepsTheTripWithin31Days)
{
    struct Case
    {
        int days;
        QString typed;
        AddDays::Outcome outcome;
        QStringList messages;
        int daysAfter;
        // Checked for TooMany only. With 28 days and "5" typed the trip would have 33, so "3" is
        // offered, as 31 - 28 = 3.
        QString corrected;
    };
    const QList<Case> cases {
        {30, "1", AddDays::Outcome::Added, {}, 31, {}},
        {30, "2", AddDays::Outcome::TooMany, {"行程最大天数不能超过31天！"}, 30, "1"},
        {28, "5", AddDays::Outcome::TooMany, {"行程最大天数不能超过31天！"}, 28, "3"},
        {3, "", AddDays::Outcome::Invalid, {"您输入的天数无效！"}, 3, {}},
        {3, "0", AddDays::Outcome::Invalid, {"您输入的天数无效！"}, 3, {}},
        {3, "2", AddDays::Outcome::Added, {}, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " on " + std::to_string(c.days));
        days().reset();
        addDays(c.days);
        messages.clear();
        // Built after the days are in place, because maxrc() is expected to match the current
        // number of days.
        AddDays form(*doc);
        EXPECT_EQ(form.maxrc(), 31 - c.days);
        const AddDays::Result result = form.add(c.typed);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(days().rowCount(), c.daysAfter);
        if (c.outcome == AddDays::Outcome::TooMany) {
            EXPECT_EQ(result.text, c.corrected);
        }
        PostQueue::drain();
    }
    // The new days follow the last one; each addition is one undo step.
    EXPECT_EQ(dayIds(), (QList<qint64> {1, 2, 3, 4, 5}));
    // Two of the six cases end in Added, and the refused ones leave no step behind.
    EXPECT_EQ(history().stepCount(), 2);
}

TEST_F(DialogsTest, TheAddDaysDialog)
{
    addDays(31);
    // openModal() blocks until the dialog closes, so the operator's part has to be set up before
    // that call; used() afterwards proves that it really ran.
    OnModal<w_orv_addrc> full([](w_orv_addrc &d) {
        EXPECT_EQ(d.size(), QSize(xPixels(1728), yPixels(728)));
        EXPECT_EQ(d.st_zts()->text(), "31    ");
        // A full trip leaves nothing to enter, so cb_2 is the one button that works and the dialog
        // ends as rejected.
        EXPECT_FALSE(d.em_1()->isEnabled());
        EXPECT_FALSE(d.cb_1()->isEnabled());
        EXPECT_TRUE(d.cb_2()->isEnabled());
        ASSERT_TRUE(clickWhereItStands(d.cb_2()));
    });
    EXPECT_EQ(w_orv_addrc::openModal(*doc), int(QDialog::Rejected));
    EXPECT_TRUE(full.used());

    days().reset();
    addDays(28);
    OnModal<w_orv_addrc> user([&](w_orv_addrc &d) {
        EXPECT_EQ(d.size(), QSize(xPixels(1728), yPixels(728)));
        EXPECT_EQ(d.em_1()->text(), "1");
        typeOver(d.em_1(), QStringLiteral("5"));
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
        // The first click adds nothing: it puts the largest allowed count, 31 - 28 = 3, into the
        // box and keeps the dialog open. The second click then takes that 3.
        EXPECT_EQ(d.em_1()->text(), "3");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(days().rowCount(), 28);
        // Spinning stays within the days still allowed.
        for (int i = 0; i < 5; ++i)
            pressKey(d.em_1(), Qt::Key_Up);
        // Five steps up from 3 would give 8 without the upper limit.
        EXPECT_EQ(d.em_1()->text(), "3");
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
    });
    EXPECT_EQ(w_orv_addrc::openModal(*doc), int(QDialog::Accepted));
    EXPECT_TRUE(user.used());
    EXPECT_EQ(days().rowCount(), 31);
    EXPECT_EQ(messages.texts(), L({"行程最大天数不能超过31天！"}));

    // The count takes no more than two digits.
    w_orv_addrc dialog(*doc);
    QString typed = QStringLiteral("123");
    int pos = 0;
    // Invalid makes the spin box refuse the keystroke, whereas the empty text must pass so that
    // the operator can clear the box and type anew. An empty count is turned down later, by
    // AddDays::add().
    EXPECT_EQ(dialog.em_1()->validate(typed, pos), QValidator::Invalid);
    typed = QStringLiteral("");
    EXPECT_EQ(dialog.em_1()->validate(typed, pos), QValidator::Acceptable);
}

// Starts with one standard item priced 100 and one self-paid item priced 30, so the prices show
// which kind a clearing has reached.
class ClearDialogTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(1);
        addItem({.jdid = 1, .mpjg = "100"});
        addItem({.jdid = 2, .mpjg = "30", .ifzf = 1});
        header().setValue(1, col::FTDYF, money("100"));
        header().setValue(1, col::zkbj, money("0"));
        header().setValue(1, col::hsbj, money("100"));
        header().setValue(1, col::bjdmc, QStringLiteral("before"));
        // Saves the starting state as the first undo step, so undoing a clearing has the prices
        // 100 and 30 to go back to. It must follow the table changes above.
        doc->ue_savedo();
        PostQueue::drain();
    }
    // Finds the rows by item id; the standard price comes first, the self-paid one second.
    QStringList prices()
    {
        return {items().value(itemRow(1), col::mpjg).toString(),
                items().value(itemRow(2), col::mpjg).toString()};
    }
};

TEST_F(ClearDialogTest, TheChoiceDecidesTheQuestionAndTheDialogStaysUntilSomethingIsCleared)
{
    struct Case
    {
        bool standard;
        bool selfPaid;
        MessageAnswer answer;
        // -1 when neither kind is chosen, where a notice takes the place of the question; 0 when
        // the prices stay as they were; 1 when they were cleared.
        int result;
        QStringList messages;
        QStringList prices;
    };
    // The cases share one document, so the one that clears the prices has to stay last.
    const QList<Case> cases {
        {false, false, MessageAnswer::Yes, -1, {"请选择清除价格类型！"}, {"100", "30"}},
        {true, false, MessageAnswer::No, 0, {"您确定要清除所有标配项目的价格吗？"}, {"100", "30"}},
        {false, true, MessageAnswer::Yes, 0, {"您确定要清除所有自费项目的价格吗？"}, {"100", "30"}},
        {true, true, MessageAnswer::Yes, 1, {"您确定要清除所有标配项目及自费项目的价格吗？"}, {"0", "0"}},
    };
    for (const Case &c : cases) {
        messages.clear();
        messages.answer(c.answer);
        EXPECT_EQ(ClearPrices(*doc).confirm(c.standard, c.selfPaid), c.result);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(prices(), c.prices);
        PostQueue::drain();
    }
    // One step comes from SetUp() and one from the single clearing; the other cases add none.
    EXPECT_EQ(history().stepCount(), 2);
    doc->ue_undo();
    PostQueue::drain();
    EXPECT_EQ(prices(), L({"100", "30"}));
}

TEST_F(ClearDialogTest, TheDialogClosesOnlyAfterAClearing)
{
    OnModal<w_orv_clearjg> user([&](w_orv_clearjg &d) {
        EXPECT_EQ(d.size(), QSize(xPixels(1792), yPixels(708)));
        ASSERT_TRUE(clickWhereItStands(d.cbx_1()));
        // The question comes up within the click, so its answer must be set beforehand. After No
        // the dialog stays open with its tick kept, and the second click can ask again.
        messages.answer(MessageAnswer::No);
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.cbx_1()->isChecked());
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
    });
    EXPECT_EQ(w_orv_clearjg::openModal(*doc), int(QDialog::Accepted));
    EXPECT_TRUE(user.used());
    // Only cbx_1 was ticked, so the self-paid price keeps its 30.
    EXPECT_EQ(prices(), L({"0", "30"}));
}

TEST(FindHistoryTest, LatestFirstAndEachTextOnce)
{
    Table history = FindHistory::newTable();
    struct Step
    {
        QString text;
        bool recorded;
        QStringList after;
    };
    // The steps build on one another. Searching 桂林 again moves it to the front instead of listing
    // it twice, a leading space makes a different text, and blank or null text is not recorded.
    const QList<Step> steps {
        {"桂林", true, {"桂林"}},
        {"阳朔", true, {"阳朔", "桂林"}},
        {"桂林", true, {"桂林", "阳朔"}},
        {" 桂林", true, {" 桂林", "桂林", "阳朔"}},
        {"   ", false, {" 桂林", "桂林", "阳朔"}},
        {QString(), false, {" 桂林", "桂林", "阳朔"}},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(FindHistory::record(history, s.text), s.recorded);
        EXPECT_EQ(FindHistory::texts(history), s.after);
    }
    EXPECT_EQ(FindHistory::latest(history), " 桂林");
}

TEST_F(DialogsTest, TheFindDialogSearchesAndRemembers)
{
    QStringList requests;
    const auto request = [&requests](const QString &text) { requests << text; };
    {
        w_orv_find dialog(request);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), "查找");
        EXPECT_EQ(dialog.dw_1()->currentText(), "");
        EXPECT_EQ(dialog.dw_1()->count(), 0);
        ASSERT_TRUE(clickWhereItStands(dialog.cb_1()));
        // An empty box asks for no search, unlike the three blanks below, which are passed on as
        // typed although the history leaves them out.
        EXPECT_TRUE(requests.isEmpty());

        for (const QString &text : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("   ")}) {
            typeOver(dialog.dw_1()->lineEdit(), text);
            ASSERT_TRUE(clickWhereItStands(dialog.cb_1()));
        }
        EXPECT_EQ(requests, L({"A", "B", "   "}));
        // Choosing A from the list with the arrow keys makes it the latest search.
        QComboBox *box = dialog.dw_1();
        ASSERT_EQ(box->itemText(1), "A");
        // Bounded by the number of entries, so a list without A fails the next check instead of
        // looping for ever.
        for (int step = 0; step < box->count() && box->currentText() != QStringLiteral("A"); ++step)
            pressKey(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), "A");
        // Picking the entry was enough to reorder the history from B, A to A, B; no button was
        // clicked in between.
        EXPECT_EQ(FindHistory::texts(*globals().ds_find), L({"A", "B"}));
    }
    // A new dialog takes its list and its first text from globals().ds_find, which outlives the
    // dialog closed above.
    w_orv_find reopened(request);
    EXPECT_EQ(reopened.dw_1()->currentText(), "A");
    EXPECT_EQ(reopened.dw_1()->count(), 2);

    // Enter in the find box searches like 查找.
    reopened.show();
    QTest::keyClick(reopened.dw_1()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(requests.last(), "A");
    // Three searches came from the first dialog, and this Enter adds the fourth.
    EXPECT_EQ(requests.size(), 4);
    // The keyboard's Enter reaches the box itself, which has the focus: one search again.
    QTest::keyClick(reopened.dw_1(), Qt::Key_Return);
    EXPECT_EQ(requests.size(), 5);
}

TEST_F(DialogsTest, LeavingTheFindBoxRemembersItsText)
{
    // The focus is the box's own, as in the running program; the history learns the text typed there
    // however the box is left.
    const struct
    {
        const char *name;
        std::function<void(w_orv_find &)> leave;
    } cases[] = {
        {"Tab from the keyboard", [](w_orv_find &d) { QTest::keyClick(d.dw_1(), Qt::Key_Tab); }},
        {"a click on a button", [](w_orv_find &d) { d.cb_2()->setFocus(Qt::MouseFocusReason); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh history for each case, or the "Guilin" of the first would already be there in
        // the second.
        globals().ds_find = std::make_shared<Table>(FindHistory::newTable());
        w_orv_find dialog({});
        dialog.show();
        // A widget gets the keyboard focus only in the active window, so the dialog is activated
        // and waited for before setFocus().
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.dw_1()->setFocus();
        ASSERT_TRUE(dialog.dw_1()->hasFocus());
        QTest::keyClicks(dialog.dw_1(), QStringLiteral("Guilin"));
        // Typing alone records nothing; the text enters the history when the focus leaves the box.
        EXPECT_TRUE(FindHistory::texts(*globals().ds_find).isEmpty());

        c.leave(dialog);
        EXPECT_FALSE(dialog.dw_1()->hasFocus());
        EXPECT_EQ(FindHistory::texts(*globals().ds_find), L({"Guilin"}));
        EXPECT_EQ(dialog.dw_1()->count(), 1);
        EXPECT_EQ(dialog.dw_1()->currentText(), "Guilin");
    }
}

} // namespace
} // namespace editingtest
