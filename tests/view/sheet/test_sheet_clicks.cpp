// Clicks on the whole sheet while a field is being typed into: one click commits the value and goes
// on with its own action, even though the refreshes the commit posts accept the sheet's edits again.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "support/sheettest.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/text/tagpalettes.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using Kind = QuotationSheet::PartKind;

namespace {

class SheetClicks : public testsupport::SheetTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        doc->uf_addrc(0, 1);
        PostQueue::drain();
        sheet = testsupport::showSheet(*doc, {1100, 700});
        // As in the program window: the day templates the text refresh commits belong to the day list.
        palettes = std::make_unique<TagPalettes>(*sheet);
        sheet->ue_flashheight();
        PostQueue::drain();
    }

    MessageRecorder messages;
    std::unique_ptr<TagPalettes> palettes;
};

TEST_F(SheetClicks, OneClickCommitsTheTypedValueAndOpensTheClickedField)
{
    struct Case
    {
        Kind view;
        int row;
        QString typedInto;
        QString typed;
        QString clicked;
    };
    const QList<Case> cases {
        {Kind::dw_title, 1, col::renshu, QStringLiteral("15"), col::ksrq},
        {Kind::dw_rc, 1, col::rcmc, QStringLiteral("漓江一日"), col::ccjl},
        {Kind::dw_rc, 2, col::ccjl, QStringLiteral("120公里"), col::rcmc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typedInto.toStdString());
        SheetView &view = part(c.view);
        clickObject(view, c.row, c.typedInto);
        ASSERT_TRUE(view.isEditing());
        view.setEditorText(c.typed);

        clickObject(view, c.row, c.clicked);
        const Table &table = c.view == Kind::dw_title ? *doc->dw_title() : *doc->dw_rc();
        const int tableRow = c.view == Kind::dw_title ? doc->titleRow() : c.row;
        EXPECT_EQ(table.text(tableRow, c.typedInto), c.typed);
        EXPECT_TRUE(view.isEditing());
        EXPECT_EQ(view.editColumn(), c.clicked);
        EXPECT_EQ(view.editRow(), c.row);
        EXPECT_TRUE(view.editor() && view.editor()->hasFocus());

        if (view.isEditing())
            QTest::keyClick(view.editor(), Qt::Key_Escape);
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Enter and Tab still leave an untouched field, and the refreshes leave a field they passed showing
// what they wrote into its cell.
TEST_F(SheetClicks, AnUntouchedFieldClosesOnEnterAndFollowsItsCell)
{
    SheetView &days = part(Kind::dw_rc);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        clickObject(days, 1, col::ccjl);
        ASSERT_TRUE(days.isEditing());
        QTest::keyClick(days.editor(), key);
        PostQueue::drain();
        EXPECT_FALSE(days.isEditing()) << key;
    }

    clickObject(days, 1, col::ccjl);
    ASSERT_TRUE(days.isEditing());
    doc->dw_rc()->setValue(1, col::ccjl, QStringLiteral("80公里"));
    EXPECT_EQ(doc->uf_accepttext(), 0);
    days.reload();
    ASSERT_TRUE(days.isEditing());
    EXPECT_EQ(days.editorText(), QStringLiteral("80公里"));
    QTest::keyClick(days.editor(), Qt::Key_Return);
    PostQueue::drain();
    EXPECT_EQ(doc->dw_rc()->text(1, col::ccjl), QStringLiteral("80公里"));
}

} // namespace
