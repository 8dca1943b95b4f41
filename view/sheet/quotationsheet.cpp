#include "quotationsheet.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/findpositions.h"
#include "logic/control/textfinder.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/ststructs.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/dw_orv_bjd_jdbz.h"
#include "view/sheet/parts/dw_orv_bjd_jdbzsm.h"
#include "view/sheet/parts/dw_orv_jdtp.h"
#include "view/sheet/parts/dw_orv_xmlb_titlebg.h"
#include "view/sheet/parts/dw_rc.h"
#include "view/sheet/parts/dw_title.h"
#include "view/sheet/parts/sheetpart.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/sheetfindviews.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace orv {

namespace {

using Kind = QuotationSheet::PartKind;

constexpr Kind kKinds[] = {Kind::dw_title, Kind::dw_rc, Kind::dw_orv_bjd_jdbzsm, Kind::dw_orv_xmlb_titlebg,
                           Kind::dw_orv_bjd_jdbz};

// Rounds of measuring what came into view and stacking again; one or two settle any real change.
constexpr int kSettleRounds = 8;

const QColor kControlColor(90, 128, 179);
const QColor kPageColor(229, 235, 225);
const QColor kFrameColor(200, 206, 214);

SheetLayout::Part layoutPart(Kind kind)
{
    switch (kind) {
    case Kind::dw_title:
        return SheetLayout::dw_title;
    case Kind::dw_rc:
        return SheetLayout::dw_rc;
    case Kind::dw_orv_bjd_jdbzsm:
        return SheetLayout::dw_orv_bjd_jdbzsm;
    case Kind::dw_orv_xmlb_titlebg:
        return SheetLayout::dw_orv_xmlb_titlebg;
    case Kind::dw_orv_bjd_jdbz:
        return SheetLayout::dw_orv_bjd_jdbz;
    }
    return SheetLayout::dw_title;
}

// What each part shows, and so re-reads when a change wrote it. The item list shows the items table
// alone (every figure of a row is the row's own, or of its main item or package); the price block shows
// figures of the whole document (items, days, header and head count); the item-type band counts the
// items; the day list shows the day view lists under its days. Every change writes the header (its
// undo step), so a part that does not show it is not laid out again for it.
unsigned partInputs(Kind kind)
{
    const auto tables = [](std::initializer_list<DocTable> list) {
        unsigned mask = 0;
        for (const DocTable table : list)
            mask |= unsigned(table);
        return mask;
    };
    switch (kind) {
    case Kind::dw_title:
        return tables({DocTable::Header});
    case Kind::dw_rc:
        return tables({DocTable::Days, DocTable::DayLists});
    case Kind::dw_orv_bjd_jdbzsm:
        return tables({DocTable::Header, DocTable::Days, DocTable::Items});
    case Kind::dw_orv_xmlb_titlebg:
        return tables({DocTable::Header, DocTable::Items});
    case Kind::dw_orv_bjd_jdbz:
        return tables({DocTable::Items});
    }
    return kEveryDocTable;
}

SheetPart *makeProgramPart(Kind kind, uo_bjd &doc, SheetState &state, QWidget *page)
{
    switch (kind) {
    case Kind::dw_title:
        return new dw_title(doc, state, page);
    case Kind::dw_rc:
        return new dw_rc(doc, state, page);
    case Kind::dw_orv_bjd_jdbzsm:
        return new dw_orv_bjd_jdbzsm(doc, state, page);
    case Kind::dw_orv_xmlb_titlebg:
        return new dw_orv_xmlb_titlebg(doc, state, page);
    case Kind::dw_orv_bjd_jdbz:
        return new dw_orv_bjd_jdbz(doc, state, page);
    }
    return nullptr;
}

} // namespace

// The page: the control's background, the page sheet and the frame behind the stacked parts. A click
// on it outside every part, and a toolbox node dropped on it, belong to the sheet as a whole.
class QuotationSheet::Page : public QWidget
{
public:
    Page(QuotationSheet &view, QWidget *parent) : QWidget(parent), m_view(view)
    {
        setAcceptDrops(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A taller page draws only what it uncovers; the sheet and frame draw again where they moved.
        setAttribute(Qt::WA_StaticContents);
    }

    // Sets the page sheet and the frame behind the parts, drawing again only where either changed.
    void setRects(const QRect &sheet, const QRect &frame)
    {
        if (sheet == sheetRect && frame == frameRect)
            return;
        update(QRegion(sheetRect).xored(QRegion(sheet)) + QRegion(frameRect).xored(QRegion(frame)));
        sheetRect = sheet;
        frameRect = frame;
    }

    QRect sheetRect;
    QRect frameRect;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kControlColor);
        painter.fillRect(sheetRect, kPageColor);
        painter.fillRect(frameRect, kFrameColor);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        m_view.ue_clicked();
    }

    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (isToolsDrop(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (isToolsDrop(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dropEvent(QDropEvent *event) override
    {
        const std::optional<st_tools_drop> record = toolsDropRecord(event);
        if (!record) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        m_view.document().dragdrop(record);
    }

private:
    QuotationSheet &m_view;
};

QuotationSheet::QuotationSheet(uo_bjd &doc, QWidget *parent, PartFactory factory)
    : QAbstractScrollArea(parent), m_doc(doc)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, kControlColor);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->installEventFilter(this);

    // The program-wide Word templates, which the template commands and publishing read.
    if (!globals().as_apppath.isEmpty())
        globals().as_dcmcpath = QDir(globals().as_apppath).filePath(QStringLiteral("data/template"));

    m_page = new Page(*this, viewport());
    if (!factory)
        factory = makeProgramPart;
    for (Kind kind : kKinds) {
        SheetPart *made = factory(kind, doc, m_state, m_page);
        m_parts[int(kind)] = made;
        if (!made)
            continue;
        made->installEventFilter(this);
        made->setReadsChanges(false);
        // Nothing of it is in view until the sheet has stacked the parts: a long list measures only
        // the rows the window comes to show.
        (void)made->setShownArea(QRect());
        connect(made, &SheetPart::contentHeightChanged, this, &QuotationSheet::relayout);
        connect(made, &SheetPart::focusTaken, this, [this](int which) { m_state.setFindStage(which); });
    }
    if (auto *days = qobject_cast<dw_rc *>(part(Kind::dw_rc))) {
        m_pictureList = new dw_orv_jdtp(doc, *days, m_page);
        tellFirstScreen();
    }

    doc.setAcceptText([this] { return uf_accepttext(); });
    // Each change the document reports: the parts whose tables it wrote read them again, then the sheet
    // stacks them.
    connect(&doc, &uo_bjd::changed, this, [this](const DocChange &change) { reloadParts(change.tables); });
    connect(&doc, &uo_bjd::scrollToRcRequested, this, [this](qint64 rcid) {
        ue_scrolltorc(rcid);
        PostQueue::post(this, [this] {
            if (SheetPart *days = part(Kind::dw_rc))
                days->setFocus();
        });
    });
    connect(&doc, &uo_bjd::dayRowRequested, this, [this](int row) {
        if (SheetPart *days = part(Kind::dw_rc))
            days->setCurrentRow(row);
    });
    // The sheet is made before the window's editors connect to these requests, so the pop-ups are down
    // before an editor opens.
    connect(&doc, &uo_bjd::editJdRequested, &m_state, &SheetState::hidePopups);
    connect(&doc, &uo_bjd::editRcRequested, &m_state, &SheetState::hidePopups);
    connect(&doc, &uo_bjd::editTcRequested, &m_state, &SheetState::hidePopups);
    // The find moves through the sheet's views, from where the operator last was in them; the sheet
    // shows where it stopped.
    TextFinder &finder = doc.finder();
    FindPositions &found = finder.positions();
    m_findViews = std::make_unique<SheetFindViews>(
        m_state, found, [this](FindViews::View view) { return searchedView(view); },
        [this](FindViews::View view) { focusView(view); }, this);
    finder.setViews(m_findViews.get());
    connect(&found, &FindPositions::selectionChanged, this, &QuotationSheet::showFoundText);
    connect(&found, &FindPositions::sheetScrollRequested, this, &QuotationSheet::uf_scrolltorow);
    connect(&found, &FindPositions::itemRowRequested, this, &QuotationSheet::showItemRow);

    relayout();
}

QuotationSheet::~QuotationSheet()
{
    m_doc.setAcceptText({});
    m_doc.setFirstScreen({});
    TextFinder &finder = m_doc.finder();
    if (&finder.views() == m_findViews.get())
        finder.setViews(nullptr);
    // The parts and pop-ups on the page use the state, a member that goes before the page would.
    delete m_page;
    m_page = nullptr;
}

dw_orv_jdtp *QuotationSheet::pictureList() const
{
    return m_pictureList;
}

QWidget *QuotationSheet::page() const
{
    return m_page;
}

SheetPart *QuotationSheet::part(PartKind kind) const
{
    return m_parts[int(kind)];
}

// ---------------------------------------------------------------- layout

void QuotationSheet::ue_flashheight()
{
    uf_flashallheight();
}

void QuotationSheet::uf_flashallheight()
{
    reloadParts(kEveryDocTable);
}

void QuotationSheet::tellFirstScreen()
{
    uo_bjd::FirstScreen screen;
    // The day list stands below the title band: no more days than fit, at their shortest, between the
    // top of the page and the bottom of what the sheet shows.
    screen.days = [this] {
        return (verticalScrollBar()->value() + viewport()->height()) / dw_rc::shortestRowHeight() + 1;
    };
    screen.afterPaint = [this](std::function<void()> call) {
        PostQueue::post(this, [this, call = std::move(call)] {
            // The sheet's paint, queued at a lower priority than posted calls, is delivered first.
            QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
            call();
        });
    };
    m_doc.setFirstScreen(std::move(screen));
}

void QuotationSheet::reloadParts(unsigned tables)
{
    // A part whose height changes asks for a relayout of the sheet; the one below covers them all.
    m_inLayout = true;
    for (Kind kind : kKinds) {
        SheetPart *each = part(kind);
        if (each && (partInputs(kind) & tables) != 0)
            each->reload();
    }
    m_inLayout = false;
    relayout();
}

void QuotationSheet::stackParts()
{
    const int viewportWidth = viewport()->width();
    m_layout.resize(xUnits(viewportWidth));
    const int pageLeft = m_layout.rect(SheetLayout::st_1).x();
    // A control narrower than the page sheet would cut its left edge off; the page moves right
    // instead and the horizontal scroll bar reaches all of it.
    const int shift = pageLeft < 0 ? xPixels(-pageLeft) : 0;

    int heights[5] = {};
    for (Kind kind : kKinds) {
        SheetPart *each = part(kind);
        if (!each)
            continue;
        const int width = xPixels(m_layout.rect(layoutPart(kind)).width());
        heights[int(kind)] = qMax(0, each->contentHeight(width));
        m_layout.setHeight(layoutPart(kind), yUnits(heights[int(kind)]));
    }
    m_layout.stack(m_doc.dw_rc()->rowCount());

    for (Kind kind : kKinds) {
        SheetPart *each = part(kind);
        if (!each)
            continue;
        const QRect r = m_layout.rect(layoutPart(kind));
        each->setGeometry(xPixels(r.x()) + shift, yPixels(r.y()), xPixels(r.width()), heights[int(kind)]);
    }
    const auto toPixels = [shift](const QRect &r) {
        return QRect(xPixels(r.x()) + shift, yPixels(r.y()), xPixels(r.width()), yPixels(r.height()));
    };
    m_page->setRects(toPixels(m_layout.rect(SheetLayout::st_1)), toPixels(m_layout.rect(SheetLayout::st_2)));
    m_page->resize(qMax(viewportWidth, xPixels(m_layout.pageWidth()) + 2 * shift),
                   qMax(viewport()->height(), yPixels(m_layout.pageHeight())));
    updateScrollBars();
}

QuotationSheet::Shown QuotationSheet::showAreas()
{
    Shown shown;
    const QRect window(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                       viewport()->height());
    for (Kind kind : kKinds) {
        SheetPart *each = part(kind);
        if (!each)
            continue;
        const QRect geometry = each->geometry();
        const int shift = each->setShownArea((window & geometry).translated(-geometry.topLeft()));
        // The content at the window's top edge is that of the part the edge crosses.
        if (geometry.top() < window.top() && geometry.top() + geometry.height() > window.top())
            shown.shift += shift;
        if (each->contentHeight(geometry.width()) != geometry.height())
            shown.heightChanged = true;
    }
    return shown;
}

void QuotationSheet::relayout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    // The parts measure what comes into view, which may change their heights and so the stack: a few
    // rounds settle it (each round measures only rows not measured before).
    for (int round = 0; round < kSettleRounds; ++round) {
        stackParts();
        if (!showAreas().heightChanged)
            break;
    }
    m_inLayout = false;
}

void QuotationSheet::followScroll()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    // Rows that came into view are measured; a new height above the window's top edge would move what
    // the operator is looking at, so the page moves with it.
    for (int round = 0; round < kSettleRounds; ++round) {
        const Shown shown = showAreas();
        if (!shown.heightChanged && shown.shift == 0)
            break;
        if (shown.heightChanged)
            stackParts();
        if (shown.shift != 0) {
            QScrollBar *vertical = verticalScrollBar();
            vertical->setValue(vertical->value() + shown.shift);
            m_page->move(-horizontalScrollBar()->value(), -vertical->value());
        }
    }
    m_inLayout = false;
}

void QuotationSheet::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    const int line = qMax(1, yPixels(m_layout.unitsPerLine()));
    vertical->setRange(0, qMax(0, m_page->height() - viewport()->height()));
    vertical->setSingleStep(line);
    vertical->setPageStep(qMax(1, m_layout.linesPerPage() * line));

    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, qMax(0, m_page->width() - viewport()->width()));
    horizontal->setSingleStep(qMax(1, xPixels(m_layout.unitsPerLine())));
    horizontal->setPageStep(qMax(1, viewport()->width()));
    m_page->move(-horizontal->value(), -vertical->value());
}

int QuotationSheet::uf_accepttext()
{
    for (Kind kind : {Kind::dw_rc, Kind::dw_orv_bjd_jdbz, Kind::dw_orv_bjd_jdbzsm, Kind::dw_title}) {
        SheetPart *each = part(kind);
        if (each && each->acceptText() < 0)
            return -1;
    }
    return 0;
}

void QuotationSheet::ue_clicked()
{
    m_state.hidePopups();
    if (SheetPart *days = part(Kind::dw_rc))
        days->setFocus();
}

// ---------------------------------------------------------------- scrolling

float QuotationSheet::uf_getscrollpos() const
{
    return sheetscroll::fraction(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

QList<int> QuotationSheet::dayPageTops() const
{
    const int days = m_doc.dw_rc()->rowCount();
    const SheetPart *list = part(Kind::dw_rc);
    const QRect listRect = m_layout.rect(SheetLayout::dw_rc);
    QList<int> tops;
    int bottom = listRect.y() + listRect.height();
    for (int row = 1; row <= days; ++row) {
        const QRect r = list ? list->rowRect(row) : QRect();
        if (r.isValid()) {
            tops.append(yUnits(list->y() + r.top()));
            bottom = yUnits(list->y() + r.bottom() + 1);
        } else {
            // A part that does not tell its rows: the day rows share its height evenly.
            tops.append(listRect.y() + int(qint64(listRect.height()) * (row - 1) / days));
        }
    }
    return sheetscroll::pageTops(tops, bottom, qMax(0, m_layout.pagecount() - days));
}

void QuotationSheet::uf_scrolltorow(int row)
{
    if (row < 1)
        return;
    m_state.hidePopups();
    if (SheetPart *days = part(Kind::dw_rc))
        days->setCurrentRow(row);

    const QList<int> tops = dayPageTops();
    const int topPage = sheetscroll::pageAt(tops, yUnits(verticalScrollBar()->value()));
    const int steps = sheetscroll::pageSteps(row, topPage);
    if (steps == 0 || steps == 1)
        return;
    verticalScrollBar()->setValue(yPixels(sheetscroll::offsetOfPage(tops, topPage - steps)));
}

void QuotationSheet::ue_scrolltorc(qint64 rcid)
{
    const SharedTable &days = m_doc.dw_rc();
    if (rcid > 0) {
        const int row = days->find([rcid](const Record &r) {
            const Value id = r.value(col::rcid);
            return !id.isNull() && id.toInt() == rcid;
        });
        if (row > 0)
            uf_scrolltorow(row);
        return;
    }
    uf_scrolltorow(days->rowCount());
}

SheetPart *QuotationSheet::searchedPart(int view) const
{
    switch (view) {
    case FindViews::dw_title:
        return part(Kind::dw_title);
    case FindViews::dw_rc:
        return part(Kind::dw_rc);
    case FindViews::dw_orv_bjd_jdbzsm:
        return part(Kind::dw_orv_bjd_jdbzsm);
    case FindViews::dw_orv_bjd_jdbz:
        return part(Kind::dw_orv_bjd_jdbz);
    }
    return nullptr;
}

SheetView *QuotationSheet::searchedView(int view) const
{
    return qobject_cast<SheetView *>(searchedPart(view));
}

void QuotationSheet::focusView(int view)
{
    SheetPart *target = searchedPart(view);
    if (!target)
        return;
    // A view with an open editor (a find hit, say) takes the focus in that editor.
    auto *sheetView = qobject_cast<SheetView *>(target);
    if (sheetView && sheetView->isEditing())
        sheetView->editor()->setFocus(Qt::OtherFocusReason);
    else
        target->setFocus();
}

void QuotationSheet::showFoundText(int view, int row, const QString &column, int start, int length)
{
    // Only a hit is shown; the steps the search takes through the views on its way are not.
    if (length < 1)
        return;
    leaveEarlierHits(view);
    SheetView *target = searchedView(view);
    if (!target)
        return;
    if (target->showFoundText(row, column, start, length)) {
        // The scroll by day positions leaves a day below a day taller than the window out of sight:
        // the cell is brought into view, or the selection's line where the cell is taller than the
        // window.
        const QRect cell = target->objectRect(row, column);
        QWidget *editor = target->editor();
        const QRect caret = editor ? editor->inputMethodQuery(Qt::ImCursorRectangle).toRect() : QRect();
        if (!cell.isEmpty() && (cell.height() <= viewport()->height() || !caret.isValid()))
            showPageArea(target->y() + cell.top(), cell.height());
        else if (caret.isValid())
            showPageArea(editor->mapTo(m_page, caret.topLeft()).y(), caret.height());
        return;
    }
    // A marked hit may lie further down a text taller than the window.
    const QRect line = target->foundRect();
    if (!line.isEmpty())
        showPageArea(target->y() + line.top(), line.height());
}

void QuotationSheet::showPageArea(int top, int height)
{
    QScrollBar *vertical = verticalScrollBar();
    const int bottom = top + height;
    const int visible = viewport()->height();
    if (top < vertical->value())
        vertical->setValue(top);
    else if (bottom > vertical->value() + visible)
        vertical->setValue(qMin(top, bottom - visible));
}

void QuotationSheet::leaveEarlierHits(int view)
{
    for (int other = FindViews::dw_title; other <= FindViews::dw_orv_bjd_jdbz; ++other) {
        SheetView *otherView = searchedView(other);
        if (other == view || !otherView)
            continue;
        otherView->clearFoundText();
        if (otherView->isEditing())
            (void)otherView->acceptText();
    }
}

void QuotationSheet::showItemRow(int row)
{
    leaveEarlierHits(FindViews::dw_orv_bjd_jdbz);
    SheetPart *items = part(Kind::dw_orv_bjd_jdbz);
    if (!items || !items->setCurrentRow(row))
        return;
    const QRect rect = items->rowRect(row);
    if (!rect.isEmpty())
        showPageArea(items->y() + rect.top(), rect.height());
}

void QuotationSheet::scrollLines(int lines)
{
    QScrollBar *vertical = verticalScrollBar();
    vertical->setValue(vertical->value() + lines * vertical->singleStep());
}

void QuotationSheet::scrollPages(int pages)
{
    QScrollBar *vertical = verticalScrollBar();
    vertical->setValue(vertical->value() + pages * vertical->pageStep());
}

// ---------------------------------------------------------------- events

bool QuotationSheet::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        relayout();
    return QAbstractScrollArea::viewportEvent(event);
}

void QuotationSheet::scrollContentsBy(int, int)
{
    m_page->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    followScroll();
}

void QuotationSheet::scrollByWheel(int angleDelta)
{
    // The scroll bar's line step is a hundredth of the page whatever its length, far too little for a
    // notch on a long document; the wheel moves by lines of text, as elsewhere on the desktop.
    const int perNotch = QApplication::wheelScrollLines() * SheetView::bodyLineHeight();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setValue(vertical->value() + m_wheel.add(angleDelta, perNotch));
}

void QuotationSheet::wheelEvent(QWheelEvent *event)
{
    scrollByWheel(event->angleDelta().y());
    event->accept();
}

bool QuotationSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the page, never a part of it, and over the scroll bar by the same steps.
    if (event->type() == QEvent::Wheel
        && (watched == verticalScrollBar()
            || std::find(std::begin(m_parts), std::end(m_parts), watched) != std::end(m_parts))) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace orv
