// Finding text on the whole sheet: each hit is brought into view and shown where the operator can see
// it — selected in its cell, or as the current item row.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "support/sheettest.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orv;
using Kind = QuotationSheet::PartKind;

namespace {

constexpr int kDays = 12;
constexpr int kItems = 30;

class SheetFind : public testsupport::SheetTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        doc->uf_addrc(0, kDays - 1);
        PostQueue::drain();
        doc->dw_rc()->setValue(10, col::rcmc, "桂林漓江一日游");
        Table &items = *doc->dw_orv_bjd_jdbz();
        for (int i = 1; i <= kItems; ++i) {
            const int row = items.appendRow();
            items.setValue(row, col::jdid, i);
            items.setValue(row, col::lx, "JD");
            items.setValue(row, col::jdmc,
                           i == 25 ? QStringLiteral("竹筏漂流") : QStringLiteral("景点%1").arg(i));
            items.setValue(row, col::jsff, "<100>");
            items.setValue(row, col::ifsx, 1);
        }
        doc->uf_flash();
        PostQueue::drain();

        sheet = testsupport::showSheet(*doc, {1100, 600});
        sheet->ue_flashheight();
        PostQueue::drain();
    }

    SheetView &view(Kind kind) { return *qobject_cast<SheetView *>(sheet->part(kind)); }

    int find(const QString &text)
    {
        const int result = doc->uf_findtext(text);
        PostQueue::drain();
        return result;
    }

    // Whether a row of a part lies wholly inside the visible area of the sheet.
    bool rowOnScreen(Kind kind, int row)
    {
        SheetPart *part = sheet->part(kind);
        const QRect rect = part->rowRect(row);
        // Parts sit on the page, whose coordinates the scroll position counts in.
        const int top = part->y() + rect.top();
        const int visibleTop = sheet->verticalScrollBar()->value();
        return !rect.isEmpty() && top >= visibleTop
            && top + rect.height() <= visibleTop + sheet->viewport()->height();
    }

    static QString selected(QWidget *editor)
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            return line->selectedText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
            return plain->textCursor().selectedText();
        return {};
    }

    MessageRecorder messages;
};

TEST_F(SheetFind, HitsAreSelectedInTheirCellOrMadeTheCurrentItemAndBroughtIntoView)
{
    ASSERT_FALSE(rowOnScreen(Kind::dw_rc, 10));

    // A day name: selected in its editor, the day in view.
    EXPECT_EQ(find("漓江"), 1);
    SheetView &days = view(Kind::dw_rc);
    EXPECT_EQ(days.currentRow(), 10);
    ASSERT_TRUE(days.isEditing());
    EXPECT_EQ(days.editRow(), 10);
    EXPECT_EQ(days.editColumn(), col::rcmc);
    EXPECT_EQ(selected(days.editor()), "漓江");
    EXPECT_TRUE(rowOnScreen(Kind::dw_rc, 10));
    // Nothing was changed by showing it.
    EXPECT_EQ(doc->dw_rc()->text(10, col::rcmc), "桂林漓江一日游");

    // An item name: its row becomes current and shows; the day's editor is closed.
    EXPECT_EQ(find("竹筏"), 1);
    const int itemRow = doc->dw_orv_bjd_jdbz()->find(
        [](const Record &r) { return r.text(col::jdmc) == QStringLiteral("竹筏漂流"); });
    ASSERT_GT(itemRow, 0);
    EXPECT_EQ(view(Kind::dw_orv_bjd_jdbz).currentRow(), itemRow);
    EXPECT_TRUE(rowOnScreen(Kind::dw_orv_bjd_jdbz, itemRow));
    EXPECT_FALSE(days.isEditing());
    EXPECT_EQ(doc->dw_rc()->text(10, col::rcmc), "桂林漓江一日游");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(SheetFind, SearchGoesOnFromWhereTheOperatorClicked)
{
    doc->dw_rc()->setValue(3, col::rcmc, "漓江夜游");
    SheetView &days = view(Kind::dw_rc);
    days.reload();
    sheet->uf_scrolltorow(7);
    const QRect name = days.objectRect(7, col::rcmc);
    ASSERT_FALSE(name.isEmpty());
    QTest::mouseClick(&days, Qt::LeftButton, {}, name.center());
    PostQueue::drain();

    // Day 3 lies above the click: the next hit is day 10; after the end the search starts again at the
    // top and finds day 3.
    EXPECT_EQ(find("漓江"), 1);
    EXPECT_EQ(days.editRow(), 10);
    EXPECT_EQ(find("漓江"), 0);
    EXPECT_EQ(find("漓江"), 1);
    EXPECT_EQ(days.editRow(), 3);
    EXPECT_EQ(selected(days.editor()), "漓江");
}

TEST_F(SheetFind, HitInAGeneratedTextIsMarkedWhereItIsDrawn)
{
    doc->dw_rc()->setValue(4, col::rcsmcode, "上午乘游船\r\n下午游船返回");
    doc->uf_flashrcsm();
    PostQueue::drain();
    ASSERT_EQ(doc->dw_rc()->text(4, col::rcsm), "上午乘游船\r\n下午游船返回");

    SheetView &days = view(Kind::dw_rc);
    EXPECT_EQ(find("游船"), 1);
    EXPECT_FALSE(days.isEditing());
    EXPECT_EQ(days.currentRow(), 4);
    EXPECT_EQ(days.foundText(), "游船");
    EXPECT_TRUE(rowOnScreen(Kind::dw_rc, 4));
    // The second occurrence, after the line break, then a hit elsewhere takes the mark away.
    EXPECT_EQ(find("游船"), 1);
    EXPECT_EQ(days.foundText(), "游船");
    EXPECT_EQ(find("竹筏"), 1);
    EXPECT_EQ(days.foundText(), "");
}

TEST_F(SheetFind, HitFarDownATallTextIsScrolledIntoView)
{
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("第%1段").arg(i);
    lines << "终点";
    doc->dw_rc()->setValue(2, col::rcsmcode, lines.join("\r\n"));
    doc->uf_flashrcsm();
    PostQueue::drain();

    SheetView &days = view(Kind::dw_rc);
    EXPECT_EQ(find("终点"), 1);
    ASSERT_EQ(days.foundText(), "终点");
    const QRect line = days.foundRect();
    ASSERT_FALSE(line.isEmpty());
    const int top = days.y() + line.top();
    const int visibleTop = sheet->verticalScrollBar()->value();
    EXPECT_GE(top, visibleTop);
    EXPECT_LE(top + line.height(), visibleTop + sheet->viewport()->height());
}

TEST_F(SheetFind, SelectionCountsLineBreaksAsTheCellStoresThem)
{
    // A day template in code view is edited in a multi-line editor, which shows CRLF as one break.
    doc->dw_rc()->setValue(2, col::rcsmcode, "第一行\r\n第二行漓江\r\n");
    SheetView &days = view(Kind::dw_rc);
    days.reload();
    const QRect menu = days.objectRect(2, "b_menu");
    ASSERT_FALSE(menu.isEmpty());
    QTest::mouseClick(&days, Qt::LeftButton, {}, menu.center());
    PostQueue::drain();

    const QString stored = doc->dw_rc()->text(2, col::rcsmcode);
    const int start = int(stored.indexOf("漓江")) + 1;
    ASSERT_TRUE(days.showFoundText(2, col::rcsmcode, start, 2));
    EXPECT_EQ(selected(days.editor()), "漓江");
}

// A day taller than the window: the hit in the next day's name, found from the top of the sheet,
// is brought into view with the editor that selects it.
TEST_F(SheetFind, HitInTheDayAfterATallDayIsBroughtIntoView)
{
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("第%1段").arg(i);
    doc->dw_rc()->setValue(1, col::rcsmcode, lines.join("\r\n"));
    doc->dw_rc()->setValue(1, col::rcmc, "苏州 REV1");
    doc->dw_rc()->setValue(2, col::rcmc, "无锡 REV2");
    doc->uf_flashrcsm();
    PostQueue::drain();
    sheet->ue_flashheight();
    PostQueue::drain();
    sheet->verticalScrollBar()->setValue(0);

    SheetView &days = view(Kind::dw_rc);
    EXPECT_EQ(find("REV"), 1);
    EXPECT_EQ(days.editRow(), 1);
    EXPECT_EQ(find("REV"), 1);
    ASSERT_TRUE(days.isEditing());
    EXPECT_EQ(days.editRow(), 2);
    EXPECT_EQ(selected(days.editor()), "REV");
    const QRect name = days.objectRect(2, col::rcmc);
    ASSERT_FALSE(name.isEmpty());
    const int top = days.y() + name.top();
    const int visibleTop = sheet->verticalScrollBar()->value();
    EXPECT_GE(top, visibleTop);
    EXPECT_LE(top + name.height(), visibleTop + sheet->viewport()->height());
}

// Past the seven standards the find reaches the notes 温馨提示, 注意事项 and 报价备注 in this order, and
// shows each hit selected on the band, in the note's own field, with the band holding the focus: the
// sheet, showing the band, stays where it is.
TEST_F(SheetFind, NotesOnTheStandardsBandAreFoundInTheirOrderWithoutScrolling)
{
    Table &header = *doc->dw_orv_bjd_data();
    header.setValue(1, col::qtfybz, "请带身份证复印件");
    header.setValue(1, col::wxts, "出发前带好身份证");
    header.setValue(1, col::zysx, "未成年人须有监护人陪同\r\n并带身份证或户口本");
    header.setValue(1, col::bz, "报价含身份证查验");
    doc->uf_flash();
    PostQueue::drain();
    ASSERT_EQ(header.text(1, col::qtfysm), "请带身份证复印件");

    SheetView &band = view(Kind::dw_orv_bjd_jdbzsm);
    sheet->showPageArea(band.y(), band.height());
    PostQueue::drain();
    // The search goes on from the band, where the operator clicked.
    const QRect heading = band.objectRect(1, "t_title");
    ASSERT_FALSE(heading.isEmpty());
    QTest::mouseClick(&band, Qt::LeftButton, {}, heading.center());
    PostQueue::drain();
    const int shown = sheet->verticalScrollBar()->value();

    // The generated text of the other standards is marked where it is drawn.
    EXPECT_EQ(find("身份证"), 1);
    EXPECT_FALSE(band.isEditing());
    EXPECT_EQ(band.foundText(), "身份证");

    for (const QString &note : {col::wxts, col::zysx, col::bz}) {
        SCOPED_TRACE(note.toStdString());
        EXPECT_EQ(find("身份证"), 1);
        ASSERT_TRUE(band.isEditing());
        EXPECT_EQ(band.editColumn(), note);
        EXPECT_EQ(selected(band.editor()), "身份证");
        EXPECT_EQ(QApplication::focusWidget(), band.editor());
        EXPECT_EQ(sheet->verticalScrollBar()->value(), shown);
        const QRect field = band.objectRect(1, note);
        const int top = band.y() + field.top();
        EXPECT_GE(top, shown);
        EXPECT_LE(top + field.height(), shown + sheet->viewport()->height());
    }
    // Nothing more on the sheet: the search ends at the title band, the notes as they were.
    EXPECT_EQ(find("身份证"), 0);
    EXPECT_EQ(header.text(1, col::zysx), "未成年人须有监护人陪同\r\n并带身份证或户口本");
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
