// The item dialog's tag palette driven as the operator drives it: opened with the code view beside the
// template, tags inserted at the caret and in place of a selection, the sub-items' tags, clearing and
// conversion with their questions, the setting, closing, dragging, and OK storing what the preview
// showed.

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/text/paletteplace.h"
#include "runtime/messageservice.h"
#include "support/newdocumenttest.h"
#include "view/editors/item/dw_bq_fjxm.h"
#include "view/editors/item/w_orv_jd_edit.h"

#include "common/windowunits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace orv;

// Opens the item dialog on a sight with id 1 and its sub-item 2, switches it to code view and
// presses palette buttons by object name and line. A press changes the template text jdsm, from
// which the description xmsm is generated, and the tests compare these form values with what the
// editor shows. The rows must be in the document before the dialog opens, and press() drains the
// PostQueue so that work posted by a click is done before a value is read.
class ItemPaletteTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        doc->uf_addrc(0, 1);
        PostQueue::drain();
        const int row = items().appendRow();
        items().setValue(row, col::jdid, 1);
        items().setValue(row, col::jdmc, QStringLiteral("漓江"));
        items().setValue(row, col::lx, kind::kSight);
        items().setValue(row, col::ssjdid, 0);
        // The sight is tied to the first day by a token made of that day's rcid, so the day has to
        // exist by now.
        items().setValue(row, col::jsff, calc::tok(doc->dw_rc()->integer(1, col::rcid)));
        items().setValue(row, col::jdsm, QStringLiteral("桂林山水"));
        const int sub = items().appendRow();
        items().setValue(sub, col::jdid, 2);
        items().setValue(sub, col::jdmc, QStringLiteral("竹筏"));
        items().setValue(sub, col::lx, kind::kSight);
        // Points at the jdid of the sight and so makes this row its sub-item; 0 marks a row
        // standing on its own.
        items().setValue(sub, col::ssjdid, 1);
        items().setValue(sub, col::jsfs, 3);
        items().setValue(sub, col::ifsx, 1);
        doc->uf_flash();
        PostQueue::drain();
        items().resetUpdate();

        dialog = std::make_unique<w_orv_jd_edit>();
        st_editxm p;
        p.pwname = QStringLiteral("bjd");
        p.id = 1;
        // When an ASSERT fails in SetUp, GoogleTest skips the test body, so no test drives a
        // dialog that did not open.
        ASSERT_TRUE(dialog->ue_opened(p, w_orv_jd_edit::documentTables(*doc)));
        dialog->show();
        templ = dialog->findChild<QPlainTextEdit *>(col::jdsm);
        ASSERT_NE(templ, nullptr);
        QTest::mouseClick(dialog->t_mbq(), Qt::LeftButton);
        PostQueue::drain();
        palette = dialog->palette();
        ASSERT_NE(palette, nullptr);
    }
    void TearDown() override
    {
        dialog.reset();
        NewDocumentTest::TearDown();
    }

    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    // Reads the form and not the widget, so an edit shows here once the dialog has taken it over.
    QString formText(const QString &column) { return dialog->edit().formValue(column).toString(); }
    void press(const QString &object, int row = 0)
    {
        QAbstractButton *button = palette->object(object, row);
        ASSERT_NE(button, nullptr) << object.toStdString();
        button->click();
        PostQueue::drain();
    }
    void select(int from, int to)
    {
        QTextCursor cursor = templ->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        templ->setTextCursor(cursor);
    }

    MessageRecorder messages;
    std::unique_ptr<w_orv_jd_edit> dialog;
    QPlainTextEdit *templ = nullptr;
    dw_bq_fjxm *palette = nullptr;
};

TEST_F(ItemPaletteTest, TheCodeViewOpensThePaletteBesideTheTemplate)
{
    EXPECT_TRUE(dialog->codeView());
    EXPECT_FALSE(palette->isHidden());
    EXPECT_EQ(palette->rowCount(), 1);
    const QRect units = text::itemPaletteRect(1);
    EXPECT_EQ(palette->geometry(), unitsRect(units.x(), units.y(), units.width(), units.height()));

    // Dragged by its caption, and back at its place when opened again.
    QTest::mousePress(palette->caption(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(palette->caption(), QPoint(45, 35));
    QTest::mouseRelease(palette->caption(), Qt::LeftButton, {}, QPoint(45, 35));
    EXPECT_NE(palette->pos(), unitsRect(units.x(), units.y(), 1, 1).topLeft());
    press(QStringLiteral("t_mbclose"));
    EXPECT_TRUE(palette->isHidden());
    EXPECT_FALSE(dialog->codeView());
    // No drain follows this click: the palette has to be back at its place when the click returns.
    QTest::mouseClick(dialog->t_mbq(), Qt::LeftButton);
    EXPECT_EQ(palette->pos(), unitsRect(units.x(), units.y(), 1, 1).topLeft());
}

TEST_F(ItemPaletteTest, TagsGoInAtTheCaretAndTheDescriptionFollows)
{
    select(2, 2);
    press(QStringLiteral("b_jdmc"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("桂林<orv:项目名称>山水"));
    EXPECT_EQ(formText(col::xmsm), QStringLiteral("桂林漓江山水"));
    // The tag is 10 characters long: 5 up to the colon, 4 for the name and 1 for the closing
    // bracket. The caret thus moves from 2 to 12, and the next tag depends on it standing there.
    EXPECT_EQ(templ->textCursor().position(), 2 + 10);

    // The second tag stands behind the first.
    press(QStringLiteral("b_lx"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("桂林<orv:项目名称><orv:类别>山水"));

    // A selection gives way to the tag; both cost buttons insert the same tag.
    templ->setPlainText(QStringLiteral("桂林\n山水"));
    select(3, 5);
    press(QStringLiteral("b_zxmfy"));
    // The editor counts the line break as one position, so 3 to 5 covered the second line; the
    // form value holds the break as two characters, CR and LF.
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("桂林\r\n<orv:子项目费用>"));
    select(0, 0);
    press(QStringLiteral("b_xmje"));
    EXPECT_TRUE(formText(col::jdsm).startsWith(QStringLiteral("<orv:子项目费用>桂林")));

    // The sub-item's own tags.
    templ->setPlainText(QString());
    press(QStringLiteral("compute_xmmc"), 1);
    press(QStringLiteral("compute_xmmcsm"), 1);
    press(QStringLiteral("compute_xmmcje"), 1);
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("<orv:项目ID2名称><orv:项目ID2详情><orv:项目ID2费用>"));
    EXPECT_EQ(formText(col::xmsm), QStringLiteral("竹筏"));

    // OK stores what the preview showed.
    dialog->cb_ok_clicked();
    PostQueue::drain();
    const int row = items().find([](const Record &r) { return r.integer(col::jdid) == 1; });
    ASSERT_GT(row, 0);
    EXPECT_EQ(items().text(row, col::xmsm), QStringLiteral("竹筏"));
}

TEST_F(ItemPaletteTest, ClearConvertAndTheSettingAskFirst)
{
    QString opened;
    palette->setConfigOpener([&opened](const QString &id) { opened = id; });
    press(QStringLiteral("b_config"));
    EXPECT_EQ(opened, QStringLiteral("AXMBQ"));

    templ->setPlainText(QStringLiteral("<orv:项目名称>游"));
    select(0, 0);
    press(QStringLiteral("b_lx"));
    ASSERT_EQ(formText(col::xmsm), QStringLiteral("景点漓江游"));

    messages.answer(MessageAnswer::No);
    press(QStringLiteral("b_convert"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("<orv:类别><orv:项目名称>游"));
    // Yes puts the generated text in place of the tags, after which template, editor and
    // description read the same.
    messages.answer(MessageAnswer::Yes);
    press(QStringLiteral("b_convert"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("景点漓江游"));
    EXPECT_EQ(templ->toPlainText(), QStringLiteral("景点漓江游"));
    EXPECT_EQ(formText(col::xmsm), QStringLiteral("景点漓江游"));

    messages.answer(MessageAnswer::No);
    press(QStringLiteral("b_clear"));
    EXPECT_EQ(formText(col::jdsm), QStringLiteral("景点漓江游"));
    messages.answer(MessageAnswer::Yes);
    press(QStringLiteral("b_clear"));
    EXPECT_EQ(formText(col::jdsm), QString());
    EXPECT_EQ(formText(col::xmsm), QString());
    // Both questions come twice, once for the press answered No and once for Yes; the setting and
    // the tag buttons asked nothing.
    EXPECT_EQ(messages.texts(),
              (QStringList {QStringLiteral("代码转换为文本后将无法自动更新及设置输出格式，您确定要转制吗？"),
                            QStringLiteral("代码转换为文本后将无法自动更新及设置输出格式，您确定要转制吗？"),
                            QStringLiteral("您确定要清除项目详情的内容吗？"),
                            QStringLiteral("您确定要清除项目详情的内容吗？")}));
}

} // namespace
