// The sheet widget: stacking, accepting edits, clicks, wheel and bringing a day into view. Simple
// parts of fixed row heights stand in for the program's views.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/ststructs.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"
#include "support/sheettest.h"
#include "view/sheet/parts/dw_orv_bjd_jdbz.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/sheetpart.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;
using Kind = QuotationSheet::PartKind;

namespace {

constexpr int kDayHeight = 100;
constexpr int kBandHeight = 40;

class StubPart : public SheetPart
{
public:
    StubPart(uo_bjd &doc, SheetState &state, QWidget *parent, QString name, QStringList &log, bool days)
        : SheetPart(doc, state, parent), m_name(std::move(name)), m_log(log), m_days(days)
    { }

    int rows() const { return m_days ? document().dw_rc()->rowCount() : 0; }
    void reload() override { m_log << m_name + " reload"; }
    int contentHeight(int) const override { return kBandHeight + rows() * kDayHeight; }
    int acceptText() override
    {
        m_log << m_name + " accept";
        return refuse ? -1 : 1;
    }
    bool setCurrentRow(int row) override
    {
        current = row;
        return true;
    }
    QRect rowRect(int row) const override
    {
        if (row < 1 || row > rows())
            return {};
        return QRect(0, kBandHeight + (row - 1) * kDayHeight, width(), kDayHeight);
    }
    void takeFocus(int part) { emit focusTaken(part); }

    bool refuse = false;
    int current = 0;

private:
    QString m_name;
    QStringList &m_log;
    bool m_days;
};

class SheetViewTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        view = std::make_unique<QuotationSheet>(
            *doc, nullptr, [this](Kind kind, uo_bjd &d, SheetState &state, QWidget *page) {
                static const char *names[] = {"title", "rc", "jdbzsm", "titlebg", "jdbz"};
                auto *made = new StubPart(d, state, page, QString::fromLatin1(names[int(kind)]), log,
                                          kind == Kind::dw_rc);
                stubs[int(kind)] = made;
                return made;
            });
        view->resize(900, 600);
        view->show();
        log.clear();
    }

    void TearDown() override
    {
        view.reset();
        NewDocumentTest::TearDown();
    }

    void addDays(int total)
    {
        while (doc->dw_rc()->rowCount() < total)
            doc->uf_addrc(0, 1);
        PostQueue::drain();
        log.clear();
    }

    StubPart *stub(Kind kind) const { return stubs[int(kind)]; }
    QScrollBar *bar() const { return view->verticalScrollBar(); }
    // Scroll offset that puts day `row` at the top, as the day list's first row stands at offset 0.
    int dayOffset(int row) const { return (row - 1) * kDayHeight; }

    std::unique_ptr<QuotationSheet> view;
    StubPart *stubs[5] = {};
    QStringList log;
};

TEST_F(SheetViewTest, stacksThePartsAtTheirContentHeights)
{
    addDays(3);
    view->ue_flashheight();
    const Kind order[] = {Kind::dw_title, Kind::dw_rc, Kind::dw_orv_bjd_jdbzsm, Kind::dw_orv_xmlb_titlebg,
                          Kind::dw_orv_bjd_jdbz};
    EXPECT_EQ(stub(Kind::dw_rc)->height(), kBandHeight + 3 * kDayHeight);
    // Below the title band by the gap of 12 units.
    EXPECT_EQ(stub(Kind::dw_rc)->y(), stub(Kind::dw_title)->geometry().bottom() + 1 + 3);
    for (int i = 1; i < 5; ++i) {
        const QRect above = stub(order[i - 1])->geometry();
        const QRect part = stub(order[i])->geometry();
        EXPECT_GE(part.top(), above.bottom()) << i;
        EXPECT_LE(part.top(), above.bottom() + 4) << i;
    }
    const QRect last = stub(Kind::dw_orv_bjd_jdbz)->geometry();
    EXPECT_GT(view->page()->height(), last.bottom());
    EXPECT_EQ(bar()->maximum(), view->page()->height() - view->viewport()->height());
    EXPECT_EQ(bar()->singleStep(), view->sheetLayout().unitsPerLine() / 4);

    // A day more grows the day list and moves everything below it.
    const int before = stub(Kind::dw_orv_bjd_jdbz)->y();
    addDays(4);
    EXPECT_EQ(stub(Kind::dw_orv_bjd_jdbz)->y(), before + kDayHeight);
}

TEST_F(SheetViewTest, relayoutAfterTheRefreshChainReadsThePartsAgainOnce)
{
    QObject::connect(doc.get(), &uo_bjd::changed, [this](const DocChange &change) {
        if (change.has(RefreshStep::Figures))
            log << "figures";
    });
    doc->uf_addrc(0, 1);
    PostQueue::drain();
    // Pending edits are accepted once, before the chain; the parts are read once, after the whole
    // chain with its figures has run (the item list, of a document without items, has nothing to read).
    EXPECT_EQ(log,
              QStringList({"rc accept", "jdbz accept", "jdbzsm accept", "title accept", "title reload",
                           "rc reload", "jdbzsm reload", "titlebg reload", "figures"}));
}

TEST_F(SheetViewTest, aChangeReadsAgainOnlyThePartsThatShowWhatItWrote)
{
    using Part = RefreshChain::Part;
    struct Case
    {
        const char *what;
        std::function<void(uo_bjd &)> change;
        QStringList reloads;
    };
    const Case cases[] = {
        // The head count reaches the figures of the header and the price block; the days show none of
        // it, and the item list only the rows it rewrote (here none: a self-paid item without a price
        // per head).
        {"head count",
         [](uo_bjd &d) { (void)d.uf_setvalue(Part::Title, d.titleRow(), col::renshu, Value(12)); },
         {"title reload", "jdbzsm reload", "titlebg reload"}},
        {"day name",
         [](uo_bjd &d) { (void)d.uf_setvalue(Part::Days, 1, col::rcmc, Value(QStringLiteral("湖边"))); },
         {"rc reload", "jdbzsm reload"}},
        // An item's price: the item list, the figures of the price block and the items the band counts.
        {"item price",
         [](uo_bjd &d) { (void)d.uf_setvalue(Part::Items, 1, col::mpjg, Value(QStringLiteral("120"))); },
         {"jdbzsm reload", "titlebg reload", "jdbz reload"}},
        // A refresh that writes nothing reads nothing again.
        {"nothing written", [](uo_bjd &d) { (void)d.uf_refresh(DocEvent::DayPictureChosen); }, {}},
    };
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const int item = items.appendRow();
    items.setValue(item, col::jdid, 1);
    items.setValue(item, col::lx, kind::kSight);
    items.setValue(item, col::jdmc, QStringLiteral("西湖"));
    // The first change tells all that was written since the document control was made.
    (void)doc->uf_refresh(DocEvent::Refresh);
    for (const Case &c : cases) {
        log.clear();
        c.change(*doc);
        log.removeIf([](const QString &line) { return line.endsWith(QLatin1String(" accept")); });
        EXPECT_EQ(log, c.reloads) << c.what;
    }
}

TEST_F(SheetViewTest, acceptingEditsAsksThePartsInOrderUntilOneRefuses)
{
    struct Case
    {
        Kind refusing;
        int result;
        QStringList asked;
    };
    const Case cases[] = {
        {Kind::dw_title, -1, {"rc accept", "jdbz accept", "jdbzsm accept", "title accept"}},
        {Kind::dw_orv_bjd_jdbz, -1, {"rc accept", "jdbz accept"}},
        {Kind::dw_orv_xmlb_titlebg, 0, {"rc accept", "jdbz accept", "jdbzsm accept", "title accept"}},
    };
    for (const Case &c : cases) {
        for (StubPart *s : stubs)
            s->refuse = false;
        stub(c.refusing)->refuse = true;
        log.clear();
        EXPECT_EQ(doc->uf_accepttext(), c.result);
        EXPECT_EQ(log, c.asked);
    }
    // Saving and publishing stop on a refusal.
    EXPECT_EQ(doc->uf_checkinput(), 0);
    stub(Kind::dw_rc)->refuse = true;
    EXPECT_EQ(doc->uf_checkinput(), -1);
}

TEST_F(SheetViewTest, partTakingTheFocusIsWhereFindGoesOn)
{
    stub(Kind::dw_orv_bjd_jdbzsm)->takeFocus(3);
    EXPECT_EQ(view->sheetState().findStage(), 3);
    stub(Kind::dw_title)->takeFocus(1);
    EXPECT_EQ(view->sheetState().findStage(), 1);
}

TEST_F(SheetViewTest, clickOnTheBarePageHidesPopupsAndFocusesTheDays)
{
    for (SheetPopup p : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
        view->sheetState().setPopupVisible(p, true);
    stub(Kind::dw_rc)->setFocusPolicy(Qt::StrongFocus);
    QTest::mouseClick(view->page(), Qt::LeftButton, {}, QPoint(2, 2));
    for (SheetPopup p : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
        EXPECT_FALSE(view->sheetState().popupVisible(p));
    EXPECT_EQ(view->window()->focusWidget(), stub(Kind::dw_rc));
}

TEST_F(SheetViewTest, editRequestsHideThePopupsBeforeTheEditorOpens)
{
    // The window's editors connect to the requests after the sheet is made, as this trace does.
    QStringList trace;
    const auto note = [&trace](const QString &what) { trace << what; };
    SheetState &state = view->sheetState();
    QObject::connect(&state, &SheetState::popupVisibilityChanged, [note](SheetPopup p, bool visible) {
        note(QStringLiteral("%1 %2").arg(visible ? "show" : "hide").arg(int(p)));
    });
    QObject::connect(doc.get(), &uo_bjd::editJdRequested, [note](const st_rcxm &xm) {
        note(QStringLiteral("editjd %1 %2").arg(xm.id).arg(xm.lx));
    });
    QObject::connect(doc.get(), &uo_bjd::editRcRequested,
                     [note](int rcid) { note(QStringLiteral("editrc %1").arg(rcid)); });
    QObject::connect(doc.get(), &uo_bjd::editTcRequested,
                     [note](qint64 tcid) { note(QStringLiteral("edittc %1").arg(tcid)); });
    QObject::connect(doc.get(), &uo_bjd::editRcJdRequested, [note](int rcid, const QString &lx) {
        note(QStringLiteral("editrcjd %1 %2").arg(rcid).arg(lx));
    });

    struct Case
    {
        const char *name;
        std::function<void(uo_bjd &)> raise;
        QStringList expected;
    };
    const QStringList hidden = {"hide 0", "hide 1", "hide 2"};
    const Case cases[] = {
        {"item",
         [](uo_bjd &d) {
             d.ue_editjd(st_rcxm {QStringLiteral("景点"), 5, {}, 2, 0, 0});
         },
         hidden + QStringList {"editjd 5 景点", "--"}},
        {"day", [](uo_bjd &d) { d.ue_editrc(4); }, hidden + QStringList {"editrc 4", "--"}},
        {"package", [](uo_bjd &d) { d.ue_edittc(9); }, hidden + QStringList {"edittc 9", "--"}},
        // The arrangement editor opens over an open palette.
        {"arrangement",
         [](uo_bjd &d) { d.ue_editrcjd(4, QStringLiteral("住宿")); },
         {"editrcjd 4 住宿", "--"}},
    };
    for (const Case &c : cases) {
        for (SheetPopup p : {SheetPopup::dw_bq_rcxm, SheetPopup::dw_bq_jdxm, SheetPopup::dw_orv_jdtp})
            state.setPopupVisible(p, true);
        trace.clear();
        c.raise(*doc);
        trace << QStringLiteral("--");
        PostQueue::drain();
        EXPECT_EQ(trace, c.expected) << c.name;
    }
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_orv_jdtp));
}

TEST_F(SheetViewTest, wheelOverAnyPartScrollsThePageByTheDesktopsLinesPerNotch)
{
    addDays(12);
    view->ue_flashheight();
    const int notch = QApplication::wheelScrollLines() * SheetView::bodyLineHeight();
    ASSERT_GT(notch, 0);
    ASSERT_GT(bar()->maximum(), 5 * notch);
    struct Case
    {
        int delta;
        int notches; // down
    };
    for (const Case c : {Case {120, -1}, Case {-120, 1}, Case {240, -2}, Case {-240, 2}}) {
        for (Kind kind : {Kind::dw_title, Kind::dw_rc, Kind::dw_orv_bjd_jdbzsm, Kind::dw_orv_bjd_jdbz}) {
            bar()->setValue(2 * notch);
            QWidget *target = stub(kind);
            QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, c.delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            EXPECT_EQ(bar()->value(), (2 + c.notches) * notch) << c.delta << " over part " << int(kind);
        }
    }
}

TEST_F(SheetViewTest, bringingADayIntoViewKeepsTheDayBeforeItInSight)
{
    addDays(12);
    view->ue_flashheight();
    bar()->setValue(0);
    EXPECT_EQ(view->uf_getscrollpos(), 0.0f);

    struct Step
    {
        int row;
        int offset; // scroll offset afterwards
    };
    const Step steps[] = {
        {5, dayOffset(4)}, // from the top: three pages down
        {5, dayOffset(4)}, // on the second page already
        {4, dayOffset(4)}, // on the first page
        {6, dayOffset(5)},
        {12, dayOffset(11)},
        {3, 0}, // the first three days: the top
        {2, 0},
    };
    for (const Step s : steps) {
        view->uf_scrolltorow(s.row);
        EXPECT_EQ(bar()->value(), qMin(s.offset, bar()->maximum())) << s.row;
        EXPECT_EQ(stub(Kind::dw_rc)->current, s.row);
    }

    view->sheetState().setPopupVisible(SheetPopup::dw_bq_jdxm, true);
    view->uf_scrolltorow(0);
    EXPECT_TRUE(view->sheetState().popupVisible(SheetPopup::dw_bq_jdxm));
    EXPECT_EQ(stub(Kind::dw_rc)->current, 2);
    view->uf_scrolltorow(7);
    EXPECT_FALSE(view->sheetState().popupVisible(SheetPopup::dw_bq_jdxm));

    bar()->setValue(bar()->maximum());
    EXPECT_EQ(view->uf_getscrollpos(), 1.0f);
}

TEST_F(SheetViewTest, dayIdsFindTheirDay)
{
    addDays(12);
    view->ue_flashheight();
    bar()->setValue(0);
    const qint64 ninth = doc->dw_rc()->integer(9, col::rcid);

    doc->ue_scrolltorc(ninth);
    EXPECT_EQ(stub(Kind::dw_rc)->current, 9);
    EXPECT_EQ(bar()->value(), dayOffset(8));

    doc->ue_scrolltorc(9999);
    EXPECT_EQ(stub(Kind::dw_rc)->current, 9);

    doc->ue_scrolltorc(0);
    EXPECT_EQ(stub(Kind::dw_rc)->current, 12);
}

// The program's own views, over a document with days and items.
TEST(SheetViewProgramParts, stacksTheProgramsViewsWithoutOverlap)
{
    resetGlobals();
    QTemporaryDir work;
    globals().as_tempname = work.path();
    auto doc = std::make_unique<uo_bjd>();
    doc->ue_newfile();
    doc->uf_addrc(0, 4);
    Table &items = *doc->dw_orv_bjd_jdbz();
    for (int i = 1; i <= 6; ++i) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, i);
        items.setValue(row, col::lx, QStringLiteral("景点"));
        items.setValue(row, col::jdmc, QStringLiteral("景点%1").arg(i));
    }
    PostQueue::drain();
    {
        QuotationSheet view(*doc);
        view.resize(1000, 700);
        view.show();
        view.ue_flashheight();
        PostQueue::drain();
        EXPECT_NE(qobject_cast<dw_rc *>(view.part(Kind::dw_rc)), nullptr);
        EXPECT_NE(qobject_cast<dw_orv_bjd_jdbz *>(view.part(Kind::dw_orv_bjd_jdbz)), nullptr);
        EXPECT_NE(view.pictureList(), nullptr);
        int bottom = 0;
        for (Kind kind : {Kind::dw_title, Kind::dw_rc, Kind::dw_orv_bjd_jdbzsm, Kind::dw_orv_xmlb_titlebg,
                          Kind::dw_orv_bjd_jdbz}) {
            const QRect r = view.part(kind)->geometry();
            EXPECT_GT(r.height(), 0);
            EXPECT_GE(r.top(), bottom - 1);
            bottom = r.bottom();
        }
        EXPECT_GT(view.page()->height(), bottom);
        view.ue_scrolltorc(0);
        EXPECT_GT(view.verticalScrollBar()->value(), 0);
    }
    doc.reset();
    PostQueue::drain();
    resetGlobals();
}

// The wheel over a city being chosen in a day row: the page scrolls, the city stays.
TEST(SheetViewProgramParts, wheelOverAnOpenCityChoiceScrollsThePageAndKeepsTheCity)
{
    resetGlobals();
    QTemporaryDir work;
    globals().as_tempname = work.path();
    auto regions
        = std::make_shared<Table>(QStringLiteral("d_dq_data"),
                                  QList<ColumnDef> {{QStringLiteral("guo"), QStringLiteral("char(20)")},
                                                    {QStringLiteral("sheng"), QStringLiteral("char(20)")},
                                                    {QStringLiteral("shi"), QStringLiteral("char(20)")}});
    for (const QString &city : {QStringLiteral("桂林"), QStringLiteral("南宁"), QStringLiteral("柳州")}) {
        const int r = regions->appendRow();
        regions->setValue(r, QStringLiteral("guo"), QStringLiteral("中国"));
        regions->setValue(r, QStringLiteral("sheng"), QStringLiteral("广西"));
        regions->setValue(r, QStringLiteral("shi"), city);
    }
    globals().ds_dic_dq = regions;
    auto doc = std::make_unique<uo_bjd>();
    doc->ue_newfile();
    doc->uf_addrc(0, 9);
    doc->dw_rc()->setValue(1, col::sscs, QStringLiteral("柳州"));
    PostQueue::drain();
    {
        QuotationSheet view(*doc);
        view.resize(1000, 700);
        view.show();
        view.ue_flashheight();
        PostQueue::drain();
        auto *days = qobject_cast<dw_rc *>(view.part(Kind::dw_rc));
        ASSERT_NE(days, nullptr);
        QTest::mouseClick(days, Qt::LeftButton, {}, days->objectRect(1, col::sscs).center());
        ASSERT_TRUE(days->isEditing());
        QScrollBar *bar = view.verticalScrollBar();
        const int notch = QApplication::wheelScrollLines() * SheetView::bodyLineHeight();
        bar->setValue(2 * notch);

        // The line edit under the pointer passes the wheel on to its choice list, where it lands.
        for (const int delta : {-120, 120, 120}) {
            const int before = bar->value();
            QWidget *choice = days->editor();
            QWheelEvent wheel(QPointF(5, 5), choice->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(choice, &wheel);
            EXPECT_EQ(bar->value(), before + (delta < 0 ? 1 : -1) * notch) << delta;
            EXPECT_EQ(days->editorText(), QStringLiteral("柳州")) << delta;
        }
        EXPECT_EQ(days->acceptText(), 1);
        PostQueue::drain();
        EXPECT_EQ(doc->dw_rc()->text(1, col::sscs), QStringLiteral("柳州"));
    }
    doc.reset();
    PostQueue::drain();
    resetGlobals();
}

// The program's sheet over a five-day document, with the desktop's wheel setting restored afterwards.
class SheetWheel : public testsupport::SheetTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        while (doc->dw_rc()->rowCount() < 5)
            doc->uf_addrc(0, 1);
        PostQueue::drain();
        sheet = testsupport::showSheet(*doc, {1000, 500});
        sheet->ue_flashheight();
        PostQueue::drain();
        m_desktopLines = QApplication::wheelScrollLines();
    }

    void TearDown() override
    {
        QApplication::setWheelScrollLines(m_desktopLines);
        SheetTest::TearDown();
    }

    // One wheel event over the day list; how far the page moved (positive: down).
    int turn(int delta)
    {
        QScrollBar *bar = sheet->verticalScrollBar();
        const int before = bar->value();
        SheetView &days = part(Kind::dw_rc);
        QWheelEvent wheel(QPointF(5, 5), days.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&days, &wheel);
        return bar->value() - before;
    }

private:
    int m_desktopLines = 3;
};

TEST_F(SheetWheel, aNotchMovesThePageByTheDesktopsLinesOfText)
{
    QScrollBar *bar = sheet->verticalScrollBar();
    const int line = SheetView::bodyLineHeight();
    const int arrowStep = bar->singleStep();
    ASSERT_GT(line, 0);
    ASSERT_GT(bar->maximum(), 30 * line);
    struct Case
    {
        int desktopLines;
        QList<int> deltas;
        int lines; // moved in all, down
    };
    const QList<Case> cases {
        {3, {-120}, 3},
        {3, {120}, -3},
        {5, {-120}, 5},
        {1, {-120}, 1},
        {3, {-240}, 6}, // two notches in one event
        {3, {-15, -15, -15, -15, -15, -15, -15, -15}, 3}, // a high-resolution wheel: eighths of a notch
        {1, {40, 40, 40}, -1}, // thirds of a notch
        {3, {-60, 60}, 0}, // turned back: half a notch down, half a notch up
    };
    for (const Case &c : cases) {
        QApplication::setWheelScrollLines(c.desktopLines);
        bar->setValue(10 * line);
        int moved = 0;
        for (const int delta : c.deltas) {
            const int step = turn(delta);
            EXPECT_LE(qAbs(step), (qAbs(delta) * c.desktopLines * line + 119) / 120) << delta;
            moved += step;
        }
        EXPECT_EQ(moved, c.lines * line) << c.desktopLines << " lines, " << c.deltas.size() << " events";
        // A turn the other way drops what a part notch left over, so the next case starts afresh.
        (void)turn(c.deltas.last() < 0 ? 120 : -120);
    }

    // The arrows of the scroll bar keep their own step.
    EXPECT_EQ(bar->singleStep(), arrowStep);
    bar->setValue(10 * line);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 10 * line + arrowStep);
}

// A figure wider than its column keeps its start and shows that it is cut; one that fits, and words
// that wrap, are drawn as they are.
TEST(SheetViewText, AFigureTooWideForItsColumnKeepsItsStart)
{
    const QFontMetrics metrics(QApplication::font());
    const QString figure = QStringLiteral("29.62962936");
    const int narrow = metrics.horizontalAdvance(QStringLiteral("29.629"));
    const QString fitted = SheetView::fittedText(figure, narrow, SheetObject::Right, metrics);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("29"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted), narrow);

    const int wide = metrics.horizontalAdvance(figure) + 4;
    EXPECT_EQ(SheetView::fittedText(figure, wide, SheetObject::Right, metrics), figure);
    // In a column that wraps, a figure is still cut at its end; words wrap as before.
    EXPECT_EQ(SheetView::fittedText(figure, narrow, SheetObject::Wrap, metrics), fitted);
    const QString words = QStringLiteral("黄山464号餐饮：144人，含讲解");
    EXPECT_EQ(SheetView::fittedText(words, narrow, SheetObject::Wrap, metrics), words);
}

// A text far longer than its line shows its start, cut as a shorter one is.
TEST(SheetViewText, ALongLineShowsItsStart)
{
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("漓江漓江漓江"));
    const QString fitted = SheetView::fittedText(QString(1000000, u'漓'), width, 0, metrics);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("漓漓"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(fitted), width);
    EXPECT_EQ(fitted, SheetView::fittedText(QString(40, u'漓'), width, 0, metrics));
}

} // namespace
