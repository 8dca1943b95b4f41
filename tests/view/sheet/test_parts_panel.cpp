#include "test_parts_support.h"

#include "support/guilinquotation.h"
#include "support/screenuser.h"
#include "support/testsupport.h"
#include "view/sheet/parts/dw_orv_bjd_jdbzsm.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QToolTip>

namespace partstest {
namespace {

class PanelTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        panel = std::make_unique<dw_orv_bjd_jdbzsm>(*doc, state);
        show(*panel);
        log.clear();
    }
    void TearDown() override
    {
        panel.reset();
        PartsTest::TearDown();
    }

    std::unique_ptr<dw_orv_bjd_jdbzsm> panel;
};

TEST_F(PanelTest, AStandardTextOpensItsTemplateWithThePalette)
{
    click(*panel, 1, col::mpbzsm);
    EXPECT_EQ(takeLog(), L({"listjdbq 门票", "--"}));
    EXPECT_EQ(panel->bMenuPosition(), 728);
    EXPECT_EQ(state.standardCode(), 5);
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_bq_jdxm));
    EXPECT_EQ(panel->currentColumn(), col::mpbz);
    ASSERT_TRUE(panel->isEditing());
    EXPECT_EQ(panel->editColumn(), col::mpbz);

    // A click on the template in code view changes neither code view nor palette.
    panel->cancelEdit();
    click(*panel, 1, col::mpbz);
    EXPECT_EQ(state.standardCode(), 5);
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_bq_jdxm));
    EXPECT_EQ(takeLog(), L({"--"}));
}

TEST_F(PanelTest, ANewItemTakesTheKindOfTheCurrentStandard)
{
    struct Case
    {
        QString before; // object clicked first
        const char *expected;
    };
    const QList<Case> cases {
        {col::cybzsm, "editjd 餐饮/0//0/0"},
        {col::mpbzsm, "editjd 景点/0//0/0"},
        {col::zk, "editjd 交通/0//0/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        click(*panel, 1, c.before);
        panel->cancelEdit();
        doc->rcxm().rcid = 9;
        log.clear();
        click(*panel, 1, QStringLiteral("p_add"));
        EXPECT_EQ(takeLog(), QStringList({QString::fromUtf8(c.expected), QStringLiteral("--")}));
        EXPECT_EQ(state.standardCode(), 0);
        EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_jdxm));
    }
}

TEST_F(PanelTest, ClearingPricesAsksFirst)
{
    // One priced item. Each case gives a figure only to the header column that the button's price code
    // tests, so the control clears and refreshes only when the button handed it that code.
    addItem(10, QStringLiteral("景点"), QStringLiteral("漓江"));
    struct Case
    {
        const char *object;
        MessageAnswer answer;
        QString figure;
        QStringList questions;
        QStringList expected;
    };
    const QStringList cleared = L({"flashxmlist", "flashhs", "savedo", "flashdata", "--"});
    const QList<Case> cases {
        {"p_delfzf", MessageAnswer::Yes, col::FTDYF, L({"您确定要清除所有标配项目的价格吗？"}), cleared},
        {"p_delzf", MessageAnswer::No, col::zkbj, L({"您确定要清除所有自费项目的价格吗？"}), L({"--"})},
        {"p_delhs", MessageAnswer::Yes, col::hsbj, L({"您确定要清除所有项目的价格吗？"}), cleared},
        // The panel asks nothing itself; the question is the control's own for the discount.
        {"p_delyh", MessageAnswer::Yes, col::zk, L({"您确定要清除优惠折扣吗？"}), cleared},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        for (const QString &figure : {col::FTDYF, col::zkbj, col::hsbj, col::zk})
            header().setValue(1, figure, Value());
        header().setValue(1, c.figure, Value(*Decimal::fromString(u"0.9")));
        items().setValue(1, col::mpjg, Value(*Decimal::fromString(u"120")));
        messages.clear();
        messages.answer(c.answer);
        click(*panel, 1, QString::fromUtf8(c.object));
        EXPECT_EQ(messages.texts(), c.questions);
        EXPECT_EQ(takeLog(), c.expected);
    }
}

TEST_F(PanelTest, ATypedKeyOnAStandardTextOpensItsTemplate)
{
    QTest::keyClick(panel.get(), Qt::Key_Down);
    QTest::keyClick(panel.get(), Qt::Key_Down);
    QTest::keyClick(panel.get(), Qt::Key_Up);
    EXPECT_EQ(panel->currentColumn(), col::jdsm);
    QTest::keyClick(panel.get(), Qt::Key_PageDown);
    QTest::keyClick(panel.get(), Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(panel.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state.standardCode(), 0);
    EXPECT_TRUE(log.isEmpty());

    QTest::keyClick(panel.get(), Qt::Key_A);
    EXPECT_EQ(state.standardCode(), 1);
    EXPECT_EQ(panel->currentColumn(), col::rcjtbz);
    EXPECT_TRUE(panel->isEditing());
    EXPECT_EQ(takeLog(), L({"listjdbq 交通"}));
}

TEST_F(PanelTest, AModifierPressedAloneOnAStandardTextOpensNothing)
{
    QTest::keyClick(panel.get(), Qt::Key_Down);
    ASSERT_EQ(panel->currentColumn(), col::jdsm);
    for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Shift, Qt::Key_Control})
        QTest::keyClick(panel.get(), key);
    EXPECT_EQ(state.standardCode(), 0);
    EXPECT_FALSE(panel->isEditing());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PanelTest, AcceptedChangesRunTheirRefreshesAndOneStep)
{
    edit(*panel, 1, col::zk, QStringLiteral("0.9"));
    EXPECT_EQ(header().decimal(1, col::zk).toString(), QStringLiteral("0.9"));
    EXPECT_EQ(takeLog(), L({"flashhs", "savedo", "flashdata", "--"}));

    click(*panel, 1, col::bxbzsm);
    edit(*panel, 1, col::bxbz, QStringLiteral("含旅游意外险\n每人10万元"));
    EXPECT_EQ(header().text(1, col::bxbz), QStringLiteral("含旅游意外险\r\n每人10万元"));
    EXPECT_EQ(takeLog(), L({"flashjdsm", "flashhs", "savedo", "flashdata", "--"}));
    EXPECT_EQ(header().text(1, col::bxbzsm), QStringLiteral("含旅游意外险\r\n每人10万元"));

    edit(*panel, 1, col::zk, QStringLiteral("九折"));
    // The refusal says what the field takes.
    EXPECT_EQ(messages.texts(),
              L({"您输入的数值无效！\n优惠折扣可填小于 1 的折扣率（如 0.95 即九五折，优惠 5%），或大于 1 "
                 "的优惠金额（如 200）。"}));
    EXPECT_EQ(header().decimal(1, col::zk).toString(), QStringLiteral("0.9"));
    EXPECT_FALSE(panel->isEditing());
    EXPECT_EQ(takeLog(), L({"--"}));
}

// Below the seven standards stand the notes 温馨提示, 注意事项 and 报价备注, each "（点击编写）" while empty.
// A click opens the note to be typed in place, in a field of several lines where Enter breaks the line; the
// text taken is one step, and the band shows it.
TEST_F(PanelTest, TheNotesStandBelowTheStandardsAndAreTypedInPlace)
{
    const QStringList notes {col::wxts, col::zysx, col::bz};
    const QStringList words {QStringLiteral("温馨提示"), QStringLiteral("注意事项"),
                             QStringLiteral("报价备注")};
    int above = panel->objectRect(1, col::qtfysm).bottom();
    for (int i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(notes[i].toStdString());
        EXPECT_EQ(panel->objectText(1, "t_" + notes[i]), words[i]);
        EXPECT_EQ(panel->objectText(1, notes[i]), QStringLiteral("（点击编写）"));
        const QRect field = panel->objectRect(1, notes[i]);
        ASSERT_FALSE(field.isEmpty());
        EXPECT_GT(field.top(), above);
        above = field.bottom();
    }
    EXPECT_GT(panel->objectRect(1, "t_ftdyf").top(), above);

    const int oneLine = panel->objectRect(1, col::zysx).height();
    click(*panel, 1, col::zysx);
    ASSERT_TRUE(panel->isEditing());
    EXPECT_EQ(panel->editColumn(), col::zysx);
    auto *field = qobject_cast<QPlainTextEdit *>(panel->editor());
    ASSERT_NE(field, nullptr);
    EXPECT_GE(field->height(), 3 * oneLine);
    EXPECT_EQ(field->geometry(), panel->objectRect(1, col::zysx));
    EXPECT_EQ(QApplication::focusWidget(), field);
    testsupport::commitText(field, QStringLiteral("未成年人须有监护人陪同"));
    QTest::keyClick(field, Qt::Key_Return);
    testsupport::commitText(field, QStringLiteral("并带户口本"));
    EXPECT_TRUE(panel->isEditing());
    log.clear();
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    endEvent();
    EXPECT_EQ(header().text(1, col::zysx), QStringLiteral("未成年人须有监护人陪同\r\n并带户口本"));
    EXPECT_EQ(takeLog().count("savedo"), 1);
    EXPECT_FALSE(panel->isEditing());
    EXPECT_EQ(panel->objectText(1, col::zysx), QStringLiteral("未成年人须有监护人陪同\r\n并带户口本"));
    EXPECT_GT(panel->objectRect(1, col::zysx).height(), oneLine);

    // Down moves on through the notes as through the standards; a key typed on a note opens it.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(panel.get(), Qt::Key_Down);
    EXPECT_EQ(panel->currentColumn(), col::bz);
    QTest::keyClick(panel.get(), Qt::Key_A);
    ASSERT_TRUE(panel->isEditing());
    EXPECT_EQ(panel->editColumn(), col::bz);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// Keys typed as the keyboard gives them (a capital and "!" with Shift held), each to the widget that has the
// focus when it comes: the first one to the band, the others to the field it opened; then Ctrl+Enter, when
// asked for.
void typeKeys(const char *keys, bool ctrlEnter = true)
{
    for (const char *key = keys; *key; ++key) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const bool shifted = QChar::fromLatin1(*key).isUpper() || *key == '!';
        QTest::keyClick(focus, *key, shifted ? Qt::ShiftModifier : Qt::NoModifier);
    }
    if (ctrlEnter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    PostQueue::drain();
}

// A note chosen on the band with Up and Down, or left with Esc, opens with the key typed on it, and that
// key is its first character: a capital and a punctuation mark too. Ctrl+Enter takes what was typed.
TEST_F(PanelTest, TheKeyThatOpensANoteIsItsFirstCharacter)
{
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(panel.get(), Qt::Key_Down);
    ASSERT_EQ(panel->currentColumn(), col::wxts);
    typeKeys("qrs");
    EXPECT_FALSE(panel->isEditing());
    EXPECT_EQ(header().text(1, col::wxts), QStringLiteral("qrs"));

    QTest::keyClick(panel.get(), Qt::Key_Down);
    ASSERT_EQ(panel->currentColumn(), col::zysx);
    typeKeys("Qr");
    EXPECT_EQ(header().text(1, col::zysx), QStringLiteral("Qr"));

    // Esc in a note leaves it as it was; the next key opens it again with that key.
    click(*panel, 1, col::bz);
    ASSERT_TRUE(panel->isEditing());
    typeKeys("a", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isEditing());
    EXPECT_EQ(panel->currentColumn(), col::bz);
    typeKeys("!x");
    EXPECT_EQ(header().text(1, col::bz), QStringLiteral("!x"));

    // A key typed on a note that holds text goes after it; Ctrl with a key, Esc and Delete open nothing.
    QTest::keyClick(panel.get(), Qt::Key_Up);
    QTest::keyClick(panel.get(), Qt::Key_Up);
    ASSERT_EQ(panel->currentColumn(), col::wxts);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Delete})
        QTest::keyClick(panel.get(), key);
    QTest::keyClick(panel.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(panel->isEditing());
    typeKeys("t");
    EXPECT_EQ(header().text(1, col::wxts), QStringLiteral("qrst"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

TEST_F(PanelTest, TheDiscountFieldSaysWhatItTakesOnHover)
{
    const QRect rect = panel->objectRect(1, col::zk);
    ASSERT_TRUE(rect.isValid());
    QHelpEvent help(QEvent::ToolTip, rect.center(), panel->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(panel.get(), &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("0.95"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("优惠金额"))) << QToolTip::text().toStdString();
}

TEST_F(PanelTest, TheManualsWorkedExampleIsWhatThePriceBlockShows)
{
    testsupport::fillGuilinQuotation(*doc);
    const QString manual = QString::fromUtf8(
        testsupport::readAll(QStringLiteral(ORVANTA_SOURCE_DIR "/doc/manual/06-costing.md")));
    ASSERT_FALSE(manual.isEmpty());
    const std::pair<const char *, QString> figures[] = {
        {"标配项目合计", col::FTDYF}, {"自费项目合计", col::zkbj},
        {"核算价", col::hsbj},        {"优惠金额", QStringLiteral("compute_zkje")},
        {"报价", col::zbj},
    };
    for (const auto &[caption, object] : figures) {
        const QString line
            = QStringLiteral("| %1 | %2 |").arg(QString::fromUtf8(caption), panel->objectText(1, object));
        EXPECT_TRUE(manual.contains(line)) << line.toStdString();
    }
    // The quote for the group that the default template prints.
    EXPECT_TRUE(manual.contains(QString::fromUtf8(testsupport::kGuilinFigures.groupQuote)));
}

TEST_F(PanelTest, AClickMovesTheFocusMarkFromTheDayList)
{
    state.setFocusMark(MarkedView::dw_rc, true);
    state.setPopupVisible(SheetPopup::dw_bq_rcxm, true);
    state.setPopupVisible(SheetPopup::dw_orv_jdtp, true);
    click(*panel, 1, QStringLiteral("t_title"));
    EXPECT_FALSE(state.focusMark(MarkedView::dw_rc));
    EXPECT_TRUE(state.focusMark(MarkedView::dw_orv_bjd_jdbzsm));
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_rcxm));
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_orv_jdtp));

    state.setPopupVisible(SheetPopup::dw_bq_jdxm, true);
    click(*panel, 1, QStringLiteral("p_list"));
    EXPECT_FALSE(state.focusMark(MarkedView::dw_orv_bjd_jdbzsm));
    EXPECT_FALSE(state.popupVisible(SheetPopup::dw_bq_jdxm));
}

} // namespace
} // namespace partstest
