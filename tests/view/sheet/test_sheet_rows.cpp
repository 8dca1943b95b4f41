// The sheet's rows on a large document: rows are laid out as they come into view, an edit lays out and
// draws again what it changed, and what the screen shows is always the sheet drawn whole.

#include "bench/largedocument.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "view/sheet/parts/dw_orv_bjd_jdbz.h"
#include "view/sheet/parts/dw_orv_bjd_jdbzsm.h"
#include "view/sheet/parts/dw_orv_xmlb_titlebg.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/dw_title.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;
using Kind = QuotationSheet::PartKind;
using Part = RefreshChain::Part;

namespace {

// The program's item list, counting what it lays out and how often it reads the tables.
class CountingItemList : public dw_orv_bjd_jdbz
{
public:
    using dw_orv_bjd_jdbz::dw_orv_bjd_jdbz;

    void reload() override
    {
        ++reloads;
        dw_orv_bjd_jdbz::reload();
    }

    mutable int laidOut = 0;
    int reloads = 0;

protected:
    QList<SheetObject> rowObjects(int row, int width) const override
    {
        ++laidOut;
        return dw_orv_bjd_jdbz::rowObjects(row, width);
    }
};

class SheetRowsTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        benchdoc::fillDocument(*doc);
        (void)doc->uf_setrenshu();
        doc->uf_flash();
        PostQueue::drain();
        doc->ue_resetupdate();
        sheet = std::make_unique<QuotationSheet>(
            *doc, nullptr, [this](Kind kind, uo_bjd &d, SheetState &state, QWidget *page) -> SheetPart * {
                switch (kind) {
                case Kind::dw_title:
                    return new dw_title(d, state, page);
                case Kind::dw_rc:
                    return new dw_rc(d, state, page);
                case Kind::dw_orv_bjd_jdbzsm:
                    return new dw_orv_bjd_jdbzsm(d, state, page);
                case Kind::dw_orv_xmlb_titlebg:
                    return new dw_orv_xmlb_titlebg(d, state, page);
                case Kind::dw_orv_bjd_jdbz:
                    list = new CountingItemList(d, state, page);
                    return list;
                }
                return nullptr;
            });
        sheet->resize(1200, 800);
        sheet->show();
        QApplication::setActiveWindow(sheet.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        settle();
    }
    void TearDown() override
    {
        sheet.reset();
        NewDocumentTest::TearDown();
    }

    // Runs what was posted and paints what was asked for.
    static void settle()
    {
        PostQueue::drain();
        QApplication::processEvents();
    }

    QScrollBar &scroll() const { return *sheet->verticalScrollBar(); }
    int itemCount() const { return doc->dw_orv_bjd_jdbz()->rowCount(); }

    // Where a row of the item list stands in the window (the row is laid out).
    int rowTopInWindow(int row) const
    {
        return list->mapTo(sheet->viewport(), list->rowRect(row).topLeft()).y();
    }

    // What the window's screen holds: the paints so far, each of what it was asked to draw again.
    QImage screenImage() const
    {
        return sheet->screen()->grabWindow(sheet->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The sheet drawn whole as it stands.
    QImage wholeImage() const { return sheet->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void expectScreenIsWholeSheet(const QString &what) const
    {
        const QImage screen = screenImage();
        const QImage whole = wholeImage();
        ASSERT_FALSE(screen.isNull());
        if (screen == whole)
            return;
        const QString folder = QDir::temp().filePath(QStringLiteral("sheet-rows-test"));
        QDir().mkpath(folder);
        const QString name = QString(what).replace(QLatin1Char(' '), QLatin1Char('-'));
        screen.save(QDir(folder).filePath(name + QStringLiteral("-screen.png")));
        whole.save(QDir(folder).filePath(name + QStringLiteral("-whole.png")));
        ADD_FAILURE() << what.toStdString() << ": the screen differs from the sheet drawn whole (see "
                      << folder.toStdString() << ")";
    }

    std::unique_ptr<QuotationSheet> sheet;
    CountingItemList *list = nullptr;
};

TEST_F(SheetRowsTest, TheScreenIsTheSheetDrawnWholeThroughEditsAndScrolls)
{
    ASSERT_GT(itemCount(), 400);
    const int titleRow = doc->titleRow();
    struct Step
    {
        const char *what;
        std::function<void()> act;
    };
    const QString longName = QStringLiteral("很长的项目名称").repeated(12);
    const Step steps[] = {
        {"opened", [] {}},
        {"head count", [&] { (void)doc->uf_setvalue(Part::Title, titleRow, col::renshu, Value(31)); }},
        {"day name",
         [&] { (void)doc->uf_setvalue(Part::Days, 2, col::rcmc, Value(QStringLiteral("湖边"))); }},
        {"item list in view", [&] { sheet->showItemRow(200); }},
        {"item price",
         [&] { (void)doc->uf_setvalue(Part::Items, 200, col::mpjg, Value(QStringLiteral("123"))); }},
        // A name that wraps to more lines: the rows below move down.
        {"taller row", [&] { (void)doc->uf_setvalue(Part::Items, 198, col::jdmc, Value(longName)); }},
        {"current row", [&] { (void)list->setCurrentRow(201); }},
        {"scrolled up", [&] { scroll().setValue(scroll().value() - 1500); }},
        {"scrolled down", [&] { scroll().setValue(scroll().value() + 4000); }},
        {"bottom", [&] { scroll().setValue(scroll().maximum()); }},
        {"shorter row",
         [&] { (void)doc->uf_setvalue(Part::Items, 198, col::jdmc, Value(QStringLiteral("短"))); }},
        {"top", [&] { scroll().setValue(0); }},
        {"head count again", [&] { (void)doc->uf_setvalue(Part::Title, titleRow, col::renshu, Value(20)); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        settle();
        expectScreenIsWholeSheet(QString::fromUtf8(step.what));
    }
}

TEST_F(SheetRowsTest, RowsAreLaidOutAsTheyComeIntoViewAndAnEditOnlyWhereItIsSeen)
{
    // Opened at the top, the item list is far below the window: a few rows are measured for the height
    // of the others, not every row.
    const int rows = itemCount();
    EXPECT_LT(list->laidOut, 40) << "of " << rows << " rows";

    // Brought into view, the rows in the window are laid out.
    list->laidOut = 0;
    sheet->showItemRow(250);
    settle();
    EXPECT_GT(list->laidOut, 0);
    EXPECT_LT(list->laidOut, 80);

    // An item's price: the list reads its table once and lays out what the window shows of it.
    list->laidOut = 0;
    list->reloads = 0;
    (void)doc->uf_setvalue(Part::Items, 250, col::mpjg, Value(QStringLiteral("321")));
    settle();
    EXPECT_EQ(list->reloads, 1);
    EXPECT_LT(list->laidOut, 80);
    EXPECT_EQ(list->objectText(250, col::mpjg), QStringLiteral("321"));

    // A change that writes no item (the head count of a self-paid document aside, the day names)
    // leaves the list alone.
    list->laidOut = 0;
    list->reloads = 0;
    (void)doc->uf_setvalue(Part::Days, 3, col::rcmc, Value(QStringLiteral("山边")));
    settle();
    EXPECT_EQ(list->reloads, 0);
    EXPECT_EQ(list->laidOut, 0);
}

TEST_F(SheetRowsTest, AValueTypedIntoTheListIsReadOnce)
{
    sheet->showItemRow(120);
    settle();
    const QRect rect = list->objectRect(120, col::mpjg);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(list, Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(list->isEditing());
    list->reloads = 0;
    list->setEditorText(QStringLiteral("88"));
    QTest::keyClick(list->editor(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(doc->dw_orv_bjd_jdbz()->decimal(120, col::mpjg).toString(), QStringLiteral("88"));
    EXPECT_EQ(list->objectText(120, col::mpjg), QStringLiteral("88"));
    EXPECT_EQ(list->reloads, 1);
}

TEST_F(SheetRowsTest, ScrollingUpKeepsInPlaceWhatTheWindowShows)
{
    // At the bottom, the rows above the window have estimated heights; scrolling up measures those
    // that come into view, and the rows already seen move by the scroll and no more.
    scroll().setValue(scroll().maximum());
    settle();
    ASSERT_FALSE(list->visibleRegion().isEmpty());
    // The first row wholly in the window.
    int seen = itemCount();
    while (seen > 1 && rowTopInWindow(seen - 1) >= 0)
        --seen;
    ASSERT_LT(seen, itemCount());
    const int window = sheet->viewport()->height();
    for (const int step : {100, 250, 300}) {
        SCOPED_TRACE(step);
        const int before = rowTopInWindow(seen);
        ASSERT_LT(before + step, window);
        scroll().setValue(scroll().value() - step);
        settle();
        EXPECT_EQ(rowTopInWindow(seen), before + step);
        expectScreenIsWholeSheet(QStringLiteral("scrolled up %1").arg(step));
    }
}

// Records the paint passes of the windows (one update request each) among other events.
class PaintPasses : public QObject
{
public:
    explicit PaintPasses(QStringList &log) : m_log(log)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintPasses() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched->isWidgetType())
            m_log.append(QStringLiteral("paint"));
        return false;
    }

private:
    QStringList &m_log;
};

TEST_F(SheetRowsTest, AValueTypedIntoTheSheetIsPaintedOnceBeforeThePostedWork)
{
    SheetView &title = *qobject_cast<SheetView *>(sheet->part(Kind::dw_title));
    const QRect rect = title.objectRect(1, col::renshu);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(&title, Qt::LeftButton, {}, rect.center());
    settle();
    ASSERT_TRUE(title.isEditing());
    title.setEditorText(QStringLiteral("27"));
    QStringList log;
    const PaintPasses passes(log);
    // Work posted before the change (as the key press's own work is) still waits for its paint.
    PostQueue::post(nullptr, [&log] { log.append(QStringLiteral("posted")); });
    QTest::keyClick(title.editor(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    // The closed field goes without a paint of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(doc->dw_orv_bjd_data()->integer(doc->titleRow(), col::renshu), 27);
    EXPECT_EQ(log, QStringList({"paint", "posted"}));
    expectScreenIsWholeSheet(QStringLiteral("typed head count"));
}

} // namespace
