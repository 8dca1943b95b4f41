#pragma once

#include "view/sheet/parts/sheetlayout.h"
#include "view/sheet/parts/sheetstate.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <memory>

namespace orv {

class SheetFindViews;
class SheetPart;
class SheetView;
class dw_orv_jdtp;
class uo_bjd;

// The quotation sheet of a document window: the document control's tables shown as one page that
// scrolls as a whole. The page holds, one below the other, the title band, the day list, the
// reception standards with prices and totals, the item-type band and the item list, each as tall as
// its content; the picture list of a day floats over it.
//
// The sheet follows the document control: after each change the control reports, the parts that show
// a table the change wrote re-read it and the sheet stacks them again; a scroll request
// (ue_scrolltorc) brings a day into view, and the control's accept of pending edits asks the parts.
// The sheet owns the view state its parts and pop-ups share (sheetState()): the focus of a part
// becomes the find stage, and an edit request of the control (an item, a day, a package) hides the
// pop-ups before the window's editor opens.
class QuotationSheet : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class PartKind { dw_title, dw_rc, dw_orv_bjd_jdbzsm, dw_orv_xmlb_titlebg, dw_orv_bjd_jdbz };
    // Makes one part of the sheet over `doc` and the sheet's `state`, a child of `page`. The default
    // makes the program's views.
    using PartFactory
        = std::function<SheetPart *(PartKind kind, uo_bjd &doc, SheetState &state, QWidget *page)>;

    explicit QuotationSheet(uo_bjd &doc, QWidget *parent = nullptr, PartFactory factory = {});
    ~QuotationSheet() override;

    uo_bjd &document() const { return m_doc; }
    SheetState &sheetState() { return m_state; }
    SheetPart *part(PartKind kind) const;
    // The picture list of a day (none when the day list is not the program's own).
    dw_orv_jdtp *pictureList() const;
    // The widget that carries the page; the pop-ups float over it.
    QWidget *page() const;
    const SheetLayout &sheetLayout() const { return m_layout; }

    // --- layout
    // Re-reads every part and lays the sheet out again (ue_flashheight).
    void ue_flashheight();
    // Stacks the parts at their content heights and derives the scroll steps.
    void uf_flashallheight();
    // Accepts the pending edits of the day list, the item list, the standards panel and the title
    // band, in this order: -1 at the first that refuses (the later ones are not asked), else 0.
    int uf_accepttext();
    // A click on the bare page: hides the pop-ups and gives the focus to the day list.
    void ue_clicked();

    // --- scrolling
    // The vertical scroll position as a fraction: 0 at the top, 1 at the bottom.
    float uf_getscrollpos() const;
    // Makes day `row` the current day and brings it onto the second page from the top (the first
    // three days: the top of the sheet); a day already on the first or second page stays where it
    // is. Hides the pop-ups. Nothing for a row below 1.
    void uf_scrolltorow(int row);
    // Brings the day with id rcid into view; nothing when no day has it; 0 or below: the last day.
    void ue_scrolltorc(qint64 rcid);
    // Line and page steps of the vertical scroll bar (negative: up).
    void scrollLines(int lines);
    void scrollPages(int pages);
    // A turn of the mouse wheel (its vertical angle delta, positive away from the user) over any part
    // of the sheet or what floats over it: a notch moves the page by the desktop's wheel setting
    // (QApplication::wheelScrollLines() lines of the views' text), a part of a notch by that part.
    void scrollByWheel(int angleDelta);

    // --- find
    // A find hit in one of the searched views (1 title band, 2 day list, 3 standards panel, 4 item
    // list): its row becomes current and, where the column is typed into in place, the hit is
    // selected in the opened editor. Editors left open by earlier hits in the other views are closed.
    void showFoundText(int view, int row, const QString &column, int start, int length);
    // Makes an item row current and scrolls the sheet just enough to show it.
    void showItemRow(int row);
    // Gives a searched view (1 … 4) the keyboard focus, in its editor when one is open on it (a find
    // hit, say).
    void focusView(int view);

    // Scrolls just enough to show an area of the page (parts sit on the page, whose coordinates the
    // scroll position counts in).
    void showPageArea(int top, int height);

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Page;

    // Tells the document how much of it the sheet's first screen can show and when that screen is
    // painted, so that an open leaves the rest for after the paint (the program's day list only, whose
    // rows have a least height).
    void tellFirstScreen();
    // Re-reads the parts that show any of `tables` (DocTable flags), then stacks the sheet again.
    void reloadParts(unsigned tables);
    // Stacks the parts at their heights and tells them what the window shows of them, until that
    // changes no height.
    void relayout();
    void stackParts();
    // What telling the parts what the window shows of them did: a part's height changed, and how far
    // the content at the window's top edge moved.
    struct Shown
    {
        bool heightChanged = false;
        int shift = 0;
    };
    Shown showAreas();
    // After a scroll: the parts measure what came into view, and the page keeps in place what the
    // operator is looking at.
    void followScroll();
    void updateScrollBars();
    QList<int> dayPageTops() const;
    // The part a find or focus request names by its number (1 … 4).
    SheetPart *searchedPart(int view) const;
    SheetView *searchedView(int view) const;
    // Closes what earlier find hits left in the views other than `view`: marks and editors.
    void leaveEarlierHits(int view);

    uo_bjd &m_doc;
    SheetState m_state;
    Page *m_page = nullptr;
    SheetPart *m_parts[5] = {};
    QPointer<dw_orv_jdtp> m_pictureList;
    SheetLayout m_layout;
    std::unique_ptr<SheetFindViews> m_findViews;
    sheetscroll::WheelSteps m_wheel;
    bool m_inLayout = false;
};

} // namespace orv
