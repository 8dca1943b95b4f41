#pragma once

#include <QList>
#include <QRect>

namespace orv {

// The geometry of the quotation sheet in window units: where the page and its stacked parts stand,
// and the scroll metrics derived from their heights. Pure arithmetic, no widget: the sheet control
// converts the result to pixels.
//
// The page is the sheet st_1 with the frame st_2 in front of it; on the frame, one below the other,
// the title band, the day list, the standards panel, the item-type band with the item-list heading in
// its lower half, and the item list. Three pop-ups float above the page.
class SheetLayout
{
public:
    enum Part {
        st_1,
        st_2,
        dw_title,
        dw_rc,
        dw_orv_bjd_jdbzsm,
        dw_orv_xmlb_titlebg,
        dw_orv_bjd_jdbz_title,
        dw_orv_bjd_jdbz,
        dw_orv_jdtp,
        dw_bq_rcxm,
        dw_bq_jdxm,
        PartCount
    };

    // Design height of the control, and the page's scroll height reckoned for one day.
    static constexpr int kDesignHeight = 6956;
    static constexpr int kPageStep = 660;

    // Design geometry; the line step from a control of `controlHeight` units (height / 100) and a
    // row height of 1, until the first layout pass.
    explicit SheetLayout(int controlHeight = kDesignHeight);

    QRect rect(Part part) const { return m_rects[part]; }
    // A stacked part's height as it stands (content-sized parts report theirs before stack()).
    void setHeight(Part part, int height);

    // Horizontal placement in a control `controlWidth` units wide: the page one tenth of the spare
    // width from the left edge (negative when the control is narrower than the page), the parts at
    // fixed offsets from it. Widths, y and heights stay.
    void resize(int controlWidth);

    // The vertical layout with the design row heights: the day list and the item list sized to
    // `days` and `itemRows` rows, then stack(days).
    void flashAllHeight(int days, int itemRows);
    // Stacks the parts below the day list with their heights as they stand, sizes the frame and the
    // page around them and derives the scroll metrics for `days` days.
    void stack(int days);

    // Design heights of the day list and the item list for a number of rows.
    static int dayListHeight(int days);
    static int itemListHeight(int rows);

    // Scroll metrics of the last layout pass.
    float il_rowheight() const { return m_rowHeight; }
    int unitsPerLine() const { return m_unitsPerLine; }
    int pagecount() const { return m_pageCount; }
    int linesPerPage() const { return m_linesPerPage; }

    // The whole page: from the control's top-left corner to the page sheet's far edges, with the
    // sheet's margins repeated below and to its right.
    int pageWidth() const;
    int pageHeight() const;

private:
    QRect m_rects[PartCount];
    float m_rowHeight = 1;
    int m_unitsPerLine = 0;
    int m_pageCount = 0;
    int m_linesPerPage = 0;
};

// The scroll arithmetic of the sheet: where the page stands and how many steps bring a day into view.
namespace sheetscroll {

// The scroll position as a fraction of its maximum: 0 at the top, 1 at the bottom; 0 without a
// range.
float fraction(int position, int maximum);

// Page steps that bring day `row` into view when page `topPage` (1 = the first page) is at the top of
// the sheet: k > 1 scrolls k pages up, k < 0 scrolls -k pages down, 0 and 1 leave the sheet where it
// is. The day ends up on the second page from the top; the first three days bring the sheet to its
// top.
int pageSteps(int row, int topPage);

// Top of each page, as a scroll offset: one page per day, starting where that day's row starts
// (`dayTops`, in page coordinates, in day order), then one page per kPageStep units of the parts
// below the day list (`dayListBottom` on, `morePages` of them).
QList<int> pageTops(const QList<int> &dayTops, int dayListBottom, int morePages);
// The page (1 …) that holds scroll offset `offset`: the last page whose top lies at or above it.
int pageAt(const QList<int> &tops, int offset);
// The scroll offset that puts page `page` at the top; 0 for a page before the first.
int offsetOfPage(const QList<int> &tops, int page);

// Mouse wheel: each notch (120 units of delta) moves the page by `perNotch`, up for a turn away from
// the user and down towards the user. Fine-resolution wheels report parts of a notch and move the page
// by that part of it; what is too little to move it by a whole unit is kept for the next event, and a
// turn the other way drops it.
class WheelSteps
{
public:
    // The move for one wheel event, in the units of `perNotch`: negative scrolls up, positive down.
    int add(int delta, int perNotch = 1);

private:
    qint64 m_rest = 0; // delta × perNotch not yet moved
};

} // namespace sheetscroll

} // namespace orv
