// The two tag palettes over a real sheet: where they open, what their clicks insert at the caret of
// the template being edited, reordering a day's items, the wheel and the settings button.

#include "logic/text/test_text_support.h"

#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "support/sheettest.h"
#include "view/sheet/parts/sheetstate.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/text/dw_bq_jdxm.h"
#include "view/text/dw_bq_rcxm.h"
#include "view/text/tagpalettes.h"
#include "view/widgets/shownfollower.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace orv;
using texttest::addRow;
using Kind = QuotationSheet::PartKind;

namespace {

class TextPalettes : public testsupport::SheetTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        doc->uf_addrc(0, 2);
        PostQueue::drain();
        Table &days = *doc->dw_rc();
        days.setValue(2, col::sscs, "桂林");
        days.setValue(2, col::bz, "R");
        Table &items = *doc->dw_orv_bjd_rc_jindian_data();
        addRow(items, texttest::item(1, "漓江", "<2>", {{col::lx, kind::kSight}}));
        addRow(items, texttest::item(2, "象山", "<2>", {{col::lx, kind::kSight}}));
        addRow(items, texttest::item(3, "索道", {}, {{col::ssjdid, 1}, {col::jsffz, "<2>"}, {col::jsfs, 0}}));
        addRow(items, texttest::item(4, "酒店", "<1>", {{col::lx, kind::kLodging}}));

        sheet = testsupport::showSheet(*doc, {1100, 700});
        palettes = std::make_unique<TagPalettes>(*sheet);
        palettes->dayPalette().setConfigOpener([this](const QString &id) { opened << id; });
        palettes->standardPalette().setConfigOpener([this](const QString &id) { opened << id; });
        palettes->dayPalette().setDelRcXm([this](qint64 day, qint64 item) {
            opened << QStringLiteral("delrcxm %1 %2").arg(day).arg(item);
            return 0;
        });
        QObject::connect(doc.get(), &uo_bjd::changed, [this](const DocChange &change) {
            undoSteps += change.has(RefreshStep::UndoStep) ? 1 : 0;
        });
        sheet->ue_flashheight();
        PostQueue::drain();
    }

    void click(TagPalette &palette, const QString &object, int row = 0)
    {
        QAbstractButton *button = palette.object(object, row);
        ASSERT_NE(button, nullptr) << object.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        PostQueue::drain();
    }

    // Opens the day palette for day 2 with its template in code view, the caret at `caret` (from 0).
    QPlainTextEdit *openDay(const QString &templ, int caret)
    {
        doc->dw_rc()->setValue(2, col::rcsmcode, templ);
        clickObject(part(Kind::dw_rc), 2, "b_menu");
        auto *editor = qobject_cast<QPlainTextEdit *>(part(Kind::dw_rc).editor());
        if (editor) {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(caret);
            editor->setTextCursor(cursor);
        }
        return editor;
    }

    // The pixel rectangle of a rectangle in sheet units, as the sheet places its parts.
    QRect pixels(const QRect &units)
    {
        const int shift = part(Kind::dw_rc).x() - xPixels(sheet->sheetLayout().rect(SheetLayout::dw_rc).x());
        return unitsRect(units.x(), units.y(), units.width(), units.height()).translated(shift, 0);
    }

    MessageRecorder messages;
    std::unique_ptr<TagPalettes> palettes;
    QStringList opened;
    int undoSteps = 0;
};

TEST_F(TextPalettes, DayPaletteOpensBesideItsDayAndInsertsAtTheCaret)
{
    ASSERT_NE(openDay("abcd", 2), nullptr);
    dw_bq_rcxm &palette = palettes->dayPalette();
    ASSERT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.day(), 2);
    EXPECT_EQ(palette.listedItems(), QList<qint64>({1, 2, 3}));
    const SheetLayout &layout = sheet->sheetLayout();
    const int dayListY = layout.rect(SheetLayout::dw_rc).y();
    const int sheetX = layout.rect(SheetLayout::st_1).x();
    EXPECT_EQ(palette.pageGeometry(), pixels(QRect(sheetX - 20, dayListY + 700 + 258, 1079, 3 * 68 + 838)));

    click(palette, "b_sscs");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "ab<orv:城市>cd");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsm), "ab桂林cd");
    EXPECT_GE(undoSteps, 1);
    // The caret stands behind the tag, so the next tag follows it.
    click(palette, "b_bz");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "ab<orv:城市><orv:备注>cd");
    click(palette, "compute_xmmcsm", 2);
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "ab<orv:城市><orv:备注><orv:项目ID2详情>cd");
    EXPECT_TRUE(palette.isVisible());
}

TEST_F(TextPalettes, DayPaletteDoesNotOpenForADayWithoutId)
{
    // A day without an id names no items; the palette must not come up for it with nothing or with
    // another day's items.
    doc->dw_rc()->setValue(2, col::rcid, 0);
    clickObject(part(Kind::dw_rc), 2, "b_menu");
    EXPECT_FALSE(palettes->dayPalette().isVisible());
}

TEST_F(TextPalettes, DayPaletteFollowsTheSheetWhenItIsResized)
{
    ASSERT_NE(openDay("abcd", 2), nullptr);
    dw_bq_rcxm &palette = palettes->dayPalette();
    ASSERT_TRUE(palette.isVisible());
    const int top = palette.pageGeometry().y();
    const int oldSheetX = sheet->sheetLayout().rect(SheetLayout::st_1).x();

    sheet->resize(1600, 700);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet->sheetLayout().rect(SheetLayout::st_1).x() != oldSheetX; }));
    const int sheetX = sheet->sheetLayout().rect(SheetLayout::st_1).x();
    EXPECT_EQ(palette.pageGeometry().x(), pixels(QRect(sheetX, 0, 1, 1)).x());
    EXPECT_EQ(palette.pageGeometry().y(), top);
}

// The palette stands over the day's left column: the template being edited, its edit field and its
// label stay in full view, also once a resize of the sheet has put the palette at the page's edge.
TEST_F(TextPalettes, DayPaletteLeavesTheTemplateBeingEditedInView)
{
    ASSERT_NE(openDay("<orv:日期><orv:城市>", 0), nullptr);
    dw_bq_rcxm &palette = palettes->dayPalette();
    ASSERT_TRUE(palette.isVisible());
    SheetView &days = part(Kind::dw_rc);
    const auto expectClear = [&] {
        const int paletteRight = palette.pageGeometry().right();
        for (const QString &object : {QString(col::rcsmcode), QStringLiteral("t_rcsm")}) {
            const QRect shown = days.objectRect(2, object).translated(days.pos());
            ASSERT_FALSE(shown.isEmpty()) << object.toStdString();
            EXPECT_GT(shown.left(), paletteRight) << object.toStdString();
        }
        ASSERT_TRUE(days.isEditing());
        EXPECT_GT(days.editor()->geometry().translated(days.pos()).left(), paletteRight);
    };
    expectClear();

    const int oldSheetX = sheet->sheetLayout().rect(SheetLayout::st_1).x();
    sheet->resize(1600, 700);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet->sheetLayout().rect(SheetLayout::st_1).x() != oldSheetX; }));
    expectClear();
}

TEST_F(TextPalettes, DayPaletteReordersTheDaysItems)
{
    openDay("<orv:行程项目列表>", 0);
    dw_bq_rcxm &palette = palettes->dayPalette();
    const int steps = undoSteps;
    click(palette, "b_up", 1);
    EXPECT_EQ(undoSteps, steps);
    click(palette, "b_down", 1);
    EXPECT_EQ(palette.listedItems(), QList<qint64>({2, 1, 3}));
    EXPECT_EQ(doc->dw_rc()->text(2, col::xcap),
              "0<sxt>2<sxt>象山<sxt>1<sxrn>0<sxt>1<sxt>漓江<sxt>2<sxrn>"
              "0<sxt>3<sxt>索道<sxt>3<sxrn>");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsm), "象山；漓江；索道");
    EXPECT_EQ(undoSteps, steps + 1);

    click(palette, "b_del", 3);
    EXPECT_EQ(opened, QStringList({"delrcxm 2 3"}));
}

// The palette reads the order back by turning its separators into tabs and line breaks, so a name
// must carry neither: each becomes a blank.
TEST_F(TextPalettes, DayOrderKeepsItsShapeWhateverTheNamesHold)
{
    doc->dw_orv_bjd_rc_jindian_data()->setValue(2, col::jdmc, "象\t山\r\n<sxt>夜<sxrn>游");
    openDay("<orv:行程项目列表>", 0);
    dw_bq_rcxm &palette = palettes->dayPalette();
    click(palette, "b_down", 1);
    EXPECT_EQ(doc->dw_rc()->text(2, col::xcap),
              "0<sxt>2<sxt>象 山   夜 游<sxt>1<sxrn>0<sxt>1<sxt>漓江<sxt>2<sxrn>"
              "0<sxt>3<sxt>索道<sxt>3<sxrn>");

    // Opened again, the palette lists the day's items in the stored order.
    palette.hide();
    openDay("<orv:行程项目列表>", 0);
    EXPECT_EQ(palettes->dayPalette().listedItems(), QList<qint64>({2, 1, 3}));
}

// A palette that is not shown follows no change of the document; shown again, it lists its day as the
// document now has it.
TEST_F(TextPalettes, AHiddenDayPaletteCatchesUpOnlyWhenShownAgain)
{
    ASSERT_NE(openDay("abcd", 2), nullptr);
    dw_bq_rcxm &palette = palettes->dayPalette();
    click(palette, "b_close");
    ASSERT_FALSE(palette.isVisible());
    const int listings = palette.changeFollower().updateCount();

    // A name and a price typed, a day moved, an item taken off the palette's day.
    const Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const auto itemRow = [&items](qint64 jdid) {
        return items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    };
    using Part = RefreshChain::Part;
    ASSERT_EQ(doc->uf_setvalue(Part::Items, itemRow(1), col::jdmc, Value(QStringLiteral("漓江游"))), 1);
    ASSERT_EQ(doc->uf_setvalue(Part::Items, itemRow(1), col::mpjg, Value(Decimal(120))), 1);
    ASSERT_EQ(doc->uf_rcup(2), 1);
    messages.answer(MessageAnswer::Yes);
    ASSERT_EQ(doc->uf_delrcxm(2, 2), 0);
    PostQueue::drain();
    EXPECT_EQ(palette.changeFollower().updateCount(), listings);
    EXPECT_TRUE(palette.changeFollower().isOutOfDate());
    EXPECT_EQ(palette.listedItems(), QList<qint64>({1, 2, 3}));

    // Shown as the sheet shows its pop-ups: listed once, from the document as it is now.
    sheet->sheetState().setPopupVisible(SheetPopup::dw_bq_rcxm, true);
    ASSERT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.changeFollower().updateCount(), listings + 1);
    EXPECT_FALSE(palette.changeFollower().isOutOfDate());
    EXPECT_EQ(palette.listedItems(), QList<qint64>({1, 3}));
    QAbstractButton *name = palette.object("compute_jdmc", 1);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().contains(QStringLiteral("漓江游"))) << name->text().toStdString();

    // Shown, it follows each change at once.
    ASSERT_EQ(doc->uf_setvalue(Part::Items, itemRow(3), col::jdmc, Value(QStringLiteral("缆车"))), 1);
    EXPECT_EQ(palette.changeFollower().updateCount(), listings + 2);
    ASSERT_NE(palette.object("compute_jdmc", 2), nullptr);
    EXPECT_TRUE(palette.object("compute_jdmc", 2)->text().contains(QStringLiteral("缆车")));
}

TEST_F(TextPalettes, DayPaletteQuestionsSettingsAndEditRequests)
{
    openDay("<orv:城市>", 0);
    doc->ue_savedo(); // the template as the day holds it is a step to go back to
    PostQueue::drain();
    dw_bq_rcxm &palette = palettes->dayPalette();
    click(palette, "b_config");
    EXPECT_EQ(opened, QStringList({"AXCBQ"}));

    messages.answer(MessageAnswer::No);
    click(palette, "b_clear");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "<orv:城市>");
    const int steps = undoSteps;
    messages.answer(MessageAnswer::Yes);
    click(palette, "b_clear");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "");
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsm), "");
    // The clearing is one undo step of its own, which an undo takes back alone.
    EXPECT_EQ(undoSteps, steps + 1);
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "<orv:城市>");
    EXPECT_EQ(messages.texts(),
              QStringList({"您确定要清除行程安排的内容吗？", "您确定要清除行程安排的内容吗？"}));

    QList<st_rcxm> requests;
    QObject::connect(doc.get(), &uo_bjd::editJdRequested, [&requests](const st_rcxm &xm) { requests << xm; });
    click(palette, "compute_jdmc", 3); // the sub-item opens its main item
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].id, 1);
    EXPECT_EQ(requests[0].rcid, 2);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(sheet->sheetState().dayCode(), SheetState::kNoCode);
}

TEST_F(TextPalettes, StandardsPaletteOpensForItsStandardAndInsertsItsTags)
{
    clickObject(part(Kind::dw_orv_bjd_jdbzsm), 1, col::mpbzsm);
    dw_bq_jdxm &palette = palettes->standardPalette();
    ASSERT_TRUE(palette.isVisible());
    EXPECT_EQ(sheet->sheetState().standardCode(), 5);
    EXPECT_EQ(palette.listedItems(), QList<qint64>({1, 2}));
    const SheetLayout &layout = sheet->sheetLayout();
    const int dayListY = layout.rect(SheetLayout::dw_rc).y();
    const int panelX = layout.rect(SheetLayout::dw_orv_bjd_jdbzsm).x();
    EXPECT_EQ(palette.pageGeometry(),
              pixels(QRect(qMax(100, panelX + 376), dayListY + 2 * 700 + 1410 + 532, 1211, 416 + 2 * 68)));
    EXPECT_EQ(part(Kind::dw_orv_bjd_jdbzsm).currentColumn(), col::mpbz);

    click(palette, "b_xmlist");
    EXPECT_EQ(doc->dw_title()->text(1, col::mpbz), "<orv:景点项目列表>");
    EXPECT_EQ(doc->dw_title()->text(1, col::mpbzsm), "漓江；象山");
    click(palette, "compute_xmmc", 2);
    EXPECT_EQ(doc->dw_title()->text(1, col::mpbz), "<orv:景点项目列表><orv:项目ID2名称>");

    click(palette, "b_config");
    EXPECT_EQ(opened, QStringList({"AMPBQ"}));
    click(palette, "b_close");
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(sheet->sheetState().standardCode(), 0);

    // A listed item's name opens its editor and closes the palette.
    clickObject(part(Kind::dw_orv_bjd_jdbzsm), 1, col::mpbzsm);
    ASSERT_TRUE(palette.isVisible());
    QList<st_rcxm> requests;
    QObject::connect(doc.get(), &uo_bjd::editJdRequested, [&requests](const st_rcxm &xm) { requests << xm; });
    click(palette, "compute_jdmc", 2);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].id, 2);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_EQ(sheet->sheetState().standardCode(), 0);
}

// 关闭 ends the code view with what was typed into the template kept, as one undo step, as when the
// focus leaves the field any other way; one undo takes that typing back, and only it.
TEST_F(TextPalettes, ClosingAPaletteKeepsWhatWasTypedAsOneUndoStep)
{
    Table &header = *doc->dw_title();
    header.setValue(1, col::bxbz, "保险");
    doc->dw_rc()->setValue(2, col::rcsmcode, "第二天");
    doc->uf_flash();
    doc->ue_savedo();
    PostQueue::drain();
    struct Case
    {
        const char *name;
        std::function<TagPalette &()> open; // opens the template's code view and its palette
        Table &table;
        int row;
        QString column;
        QString before;
    };
    const QList<Case> cases {
        {"day 行程安排",
         [&]() -> TagPalette & {
             openDay("第二天", 3);
             return palettes->dayPalette();
         },
         *doc->dw_rc(), 2, col::rcsmcode, "第二天"},
        {"insurance standard",
         [&]() -> TagPalette & {
             clickObject(part(Kind::dw_orv_bjd_jdbzsm), 1, col::bxbzsm);
             return palettes->standardPalette();
         },
         header, 1, col::bxbz, "保险"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TagPalette &palette = c.open();
        ASSERT_TRUE(palette.isVisible());
        SheetView &view = c.column == col::rcsmcode ? part(Kind::dw_rc) : part(Kind::dw_orv_bjd_jdbzsm);
        ASSERT_TRUE(view.isEditing());
        ASSERT_EQ(view.editColumn(), c.column);
        QWidget *editor = view.editor();
        ASSERT_TRUE(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, " TEST");
        const int steps = undoSteps;

        click(palette, "b_close");
        EXPECT_FALSE(palette.isVisible());
        EXPECT_FALSE(view.isEditing());
        EXPECT_EQ(c.table.text(c.row, c.column), c.before + " TEST");
        EXPECT_EQ(undoSteps, steps + 1);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

        ASSERT_EQ(doc->ue_undo(), 0);
        PostQueue::drain();
        EXPECT_EQ(c.table.text(c.row, c.column), c.before);
    }
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "第二天");
}

// Every caption of a palette shows whole: its buttons, its labels and the buttons of its rows, for the
// day palette and for the standards palette set up for each of the seven standards.
TEST_F(TextPalettes, EveryPaletteCaptionFits)
{
    const auto expectFits = [](const QWidget &palette, const QString &setUp) {
        for (const QAbstractButton *button : palette.findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(&palette))
                continue;
            // A button draws its caption centred and cuts off what its width does not hold; a pixel
            // each side is left to its frame.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 2, button->width())
                << setUp.toStdString() << ": " << button->objectName().toStdString() << " \""
                << button->text().toStdString() << "\"";
        }
        for (const QLabel *label : palette.findChildren<QLabel *>()) {
            const QRect room = label->contentsRect();
            const QSize needed
                = label->wordWrap() ? QSize(0, label->heightForWidth(room.width())) : label->sizeHint();
            EXPECT_TRUE(needed.width() <= label->width() && needed.height() <= label->height())
                << setUp.toStdString() << ": " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\" needs " << needed.width() << "x" << needed.height()
                << ", has " << label->width() << "x" << label->height();
        }
    };

    openDay("", 0);
    ASSERT_TRUE(palettes->dayPalette().isVisible());
    ASSERT_FALSE(palettes->dayPalette().listedItems().isEmpty());
    expectFits(palettes->dayPalette(), "day");

    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const QList<QPair<QString, QString>> kinds {{"交通", kind::kTransport}, {"住宿", kind::kLodging},
                                                {"服务", kind::kService},   {"餐饮", kind::kMeal},
                                                {"门票", kind::kSight},     {"保险", kind::kInsurance},
                                                {"其它", kind::kOther}};
    for (int i = 0; i < kinds.size(); ++i)
        addRow(items, texttest::item(10 + i, "项目", "<1>", {{col::lx, kinds[i].second}}));
    for (const auto &[word, kind] : kinds) {
        palettes->standardPalette().uf_listjdbq(word);
        PostQueue::drain();
        ASSERT_TRUE(palettes->standardPalette().isVisible()) << word.toStdString();
        ASSERT_FALSE(palettes->standardPalette().listedItems().isEmpty()) << word.toStdString();
        expectFits(palettes->standardPalette(), word);
    }
}

// A palette opened from the top of the sheet, where its place lies below the part in view, is scrolled
// into view whole: the standards palette for each of the seven standards and the day palette of the
// last day.
TEST_F(TextPalettes, PalettesOpenInView)
{
    QScrollBar *bar = sheet->verticalScrollBar();
    const auto expectInView = [&](const TagPalette &palette, const std::string &which) {
        ASSERT_TRUE(palette.isVisible()) << which;
        const QRect place = palette.pageGeometry();
        EXPECT_GE(place.top(), bar->value()) << which;
        EXPECT_LE(place.bottom(), bar->value() + sheet->viewport()->height()) << which;
    };
    for (const char *column : {"jdsm", "zsbzsm", "dybzsm", "cybzsm", "mpbzsm", "bxbzsm", "qtfysm"}) {
        bar->setValue(0);
        clickObject(part(Kind::dw_orv_bjd_jdbzsm), 1, column);
        expectInView(palettes->standardPalette(), column);
        palettes->standardPalette().clicked(0, "b_close");
        PostQueue::drain();
    }

    bar->setValue(0);
    clickObject(part(Kind::dw_rc), 3, "b_menu");
    expectInView(palettes->dayPalette(), "day 3");
}

TEST_F(TextPalettes, WheelOverAPaletteScrollsTheSheetAsOverTheSheet)
{
    openDay("", 0);
    dw_bq_rcxm &palette = palettes->dayPalette();
    QScrollBar *bar = sheet->verticalScrollBar();
    const int notch = QApplication::wheelScrollLines() * SheetView::bodyLineHeight();
    ASSERT_GT(bar->maximum(), 5 * notch);
    bar->setValue(notch);
    const auto turn = [&palette](int delta) {
        QWheelEvent wheel(QPointF(5, 5), palette.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&palette, &wheel);
    };
    turn(-120);
    EXPECT_EQ(bar->value(), 2 * notch);
    turn(-360);
    EXPECT_EQ(bar->value(), 5 * notch);
    turn(60);
    turn(60);
    EXPECT_EQ(bar->value(), 4 * notch);
}

} // namespace
