#include "sheetlayout.h"

#include <QtMath>

namespace orv {

namespace {

// Offsets of the parts from the page sheet's left edge.
constexpr int kFrameOffset = 169;
constexpr int kTitleOffset = 250;
constexpr int kDayListOffset = 183;
constexpr int kPictureListOffset = 393;

// Gap between stacked parts; the frame reaches 50 below the stack and the page sheet 670.
constexpr int kGap = 12;
constexpr int kFrameExtra = 50;
constexpr int kPageExtra = 670;
// Design top of the day list, from which the page sheet's design height is reckoned.
constexpr int kDesignDayListY = 472;
// The item-list heading sits in the lower half of the item-type band; the item list overlaps the
// band's last units.
constexpr int kHeadingInset = 116;
constexpr int kItemListInset = 4;
// Scroll length added below the parts.
constexpr int kScrollExtra = 600;
constexpr int kScrollLines = 100;

constexpr int kNotch = 120;

} // namespace

SheetLayout::SheetLayout(int controlHeight)
{
    m_rects[st_1] = QRect(78, 56, 3890, 4212);
    m_rects[st_2] = QRect(247, 460, 3575, 3644);
    m_rects[dw_title] = QRect(242, 172, 3575, 288);
    m_rects[dw_rc] = QRect(261, 472, 3543, 984);
    m_rects[dw_orv_bjd_jdbzsm] = QRect(261, 1464, 3543, 2268);
    m_rects[dw_orv_xmlb_titlebg] = QRect(261, 3736, 3543, 232);
    m_rects[dw_orv_bjd_jdbz_title] = QRect(261, 3852, 3543, 116);
    m_rects[dw_orv_bjd_jdbz] = QRect(261, 3964, 3543, 116);
    m_rects[dw_orv_jdtp] = QRect(471, 776, 686, 1284);
    m_rects[dw_bq_rcxm] = QRect(0, 720, 1079, 608);
    m_rects[dw_bq_jdxm] = QRect(626, 1164, 1211, 376);
    m_unitsPerLine = controlHeight / kScrollLines;
}

void SheetLayout::setHeight(Part part, int height)
{
    m_rects[part].setHeight(height);
}

void SheetLayout::resize(int controlWidth)
{
    // Cut toward zero, so a control narrower than the page gives a small negative offset.
    const int page = int(double(controlWidth - m_rects[st_1].width()) / 10.0);
    const auto setX = [this](Part part, int x) { m_rects[part].moveLeft(x); };
    setX(st_1, page);
    setX(st_2, page + kFrameOffset);
    setX(dw_title, page + kTitleOffset);
    setX(dw_rc, page + kDayListOffset);
    setX(dw_orv_bjd_jdbzsm, page + kDayListOffset);
    setX(dw_orv_jdtp, page + kPictureListOffset);
    setX(dw_bq_rcxm, page);
    setX(dw_orv_xmlb_titlebg, page + kDayListOffset);
    setX(dw_orv_bjd_jdbz_title, page + kDayListOffset);
    setX(dw_orv_bjd_jdbz, page + kDayListOffset);
}

int SheetLayout::dayListHeight(int days)
{
    return 984 + (days > 0 ? 700 * days - 550 : 0);
}

int SheetLayout::itemListHeight(int rows)
{
    return 76 + (rows > 0 ? 108 * rows + 2 : 0);
}

void SheetLayout::flashAllHeight(int days, int itemRows)
{
    setHeight(dw_rc, dayListHeight(days));
    setHeight(dw_orv_bjd_jdbz, itemListHeight(itemRows));
    stack(days);
}

void SheetLayout::stack(int days)
{
    const QRect &title = m_rects[dw_title];
    const int titleBottom = title.y() + title.height();
    m_rects[st_2].moveTop(titleBottom);
    m_rects[dw_rc].moveTop(titleBottom + kGap);

    const auto below = [this](Part part, Part above, int gap) {
        m_rects[part].moveTop(m_rects[above].y() + m_rects[above].height() + gap);
    };
    below(dw_orv_bjd_jdbzsm, dw_rc, kGap);
    below(dw_orv_xmlb_titlebg, dw_orv_bjd_jdbzsm, kGap);
    below(dw_orv_bjd_jdbz_title, dw_orv_xmlb_titlebg, -kHeadingInset);
    below(dw_orv_bjd_jdbz, dw_orv_xmlb_titlebg, -kItemListInset);

    const int below3 = m_rects[dw_orv_bjd_jdbzsm].height() + m_rects[dw_orv_xmlb_titlebg].height()
        + m_rects[dw_orv_bjd_jdbz].height();
    const int stacked = m_rects[dw_rc].height() + below3;
    m_rects[st_2].setHeight(stacked + kFrameExtra);
    // A title band taller than its design pushes the whole stack, and the page sheet grows with it.
    m_rects[st_1].setHeight(stacked + kPageExtra + (m_rects[dw_rc].y() - kDesignDayListY));

    m_rowHeight = float(kPageStep) * float(days);
    m_unitsPerLine = int((m_rowHeight + float(below3 + kScrollExtra)) / float(kScrollLines));
    const int more = int(std::floor(double(below3) / double(kPageStep)));
    m_pageCount = days + more;
    // Content-sized parts can be shorter than one page; the sheet always has at least one.
    m_linesPerPage = int(double(kScrollLines) / double(qMax(m_pageCount, 1)));
}

int SheetLayout::pageWidth() const
{
    const QRect &page = m_rects[st_1];
    return page.x() + page.width() + qMax(page.x(), 0);
}

int SheetLayout::pageHeight() const
{
    const QRect &page = m_rects[st_1];
    return 2 * page.y() + page.height();
}

namespace sheetscroll {

float fraction(int position, int maximum)
{
    if (position == 0 || maximum <= 0)
        return 0;
    return float(double(position) / double(maximum));
}

int pageSteps(int row, int topPage)
{
    if (row <= 3)
        row = 0;
    return topPage - row + 1;
}

QList<int> pageTops(const QList<int> &dayTops, int dayListBottom, int morePages)
{
    QList<int> tops;
    const int origin = dayTops.isEmpty() ? 0 : dayTops.constFirst();
    for (int top : dayTops)
        tops.append(top - origin);
    const int rest = dayTops.isEmpty() ? 0 : dayListBottom - origin;
    for (int i = 0; i < morePages; ++i)
        tops.append(rest + i * SheetLayout::kPageStep);
    return tops;
}

int pageAt(const QList<int> &tops, int offset)
{
    int page = 1;
    for (int i = 0; i < tops.size(); ++i) {
        if (tops.at(i) <= offset)
            page = i + 1;
    }
    return page;
}

int offsetOfPage(const QList<int> &tops, int page)
{
    if (page < 1 || tops.isEmpty())
        return 0;
    return tops.at(qMin(page, int(tops.size())) - 1);
}

int WheelSteps::add(int delta, int perNotch)
{
    if ((delta > 0 && m_rest < 0) || (delta < 0 && m_rest > 0))
        m_rest = 0;
    m_rest += qint64(delta) * perNotch;
    const qint64 whole = m_rest / kNotch;
    m_rest -= whole * kNotch;
    return int(-whole);
}

} // namespace sheetscroll

} // namespace orv
