/*
 * Walks the document's texts as a chain of stages: title, days, standards, items. The place
 * reached is held in the views' stage, rows, columns and carets, not in the finder, so each find()
 * reads them first and leaves them at the hit. A stage without a hit moves the views to the start
 * of the next one and falls through to it within the same call. The texts come from the document's
 * tables, while the start inside a cell comes from the view's caret, so the views have to be moved
 * before the next cell is searched.
 */
#include "textfinder.h"

#include "findpositions.h"
#include "logic/document/calc_base.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "uo_bjd.h"

namespace orv {

namespace {

using View = FindViews::View;

const QString kItemNameColumn = QStringLiteral("compute_xmmc");

// Sheet positions of the bands below the day list, counted in day rows.
constexpr int kStandardsOffset = 2;
// A hit at item row 13 in a document of 5 days scrolls to 5 + 4 + 13 / 6 = 11; the integer
// division puts item rows 1 to 5 at 9 and row 6 at 10.
constexpr int kItemsOffset = 4;
constexpr int kItemsPerPosition = 6;

} // namespace

TextFinder::TextFinder(uo_bjd &doc) : m_doc(doc), m_positions(new FindPositions(doc, this)) { }

// The pointer is kept without ownership and used on every find, so a sheet has to pass null here
// before it is destroyed.
void TextFinder::setViews(FindViews *views)
{
    m_views = views;
}

FindViews &TextFinder::views() const
{
    return m_views ? *m_views : *m_positions;
}

const QStringList &TextFinder::standardsColumns()
{
    // The texts the panel shows, the generated service, sights and insurance texts included.
    static const QStringList columns {col::jdsm,   col::zsbzsm, col::dybzsm, col::cybzsm, col::mpbzsm,
                                      col::bxbzsm, col::qtfysm, col::wxts,   col::zysx,   col::bz};
    return columns;
}

// The match is case-sensitive. Positions count from 1 and indexOf from 0, hence the shifts by one.
int TextFinder::searchCell(View view, const QString &text, const QString &ftext) const
{
    if (calc::isBlank(text))
        return 0;
    const FindViews &v = views();
    int start = qMax(1, v.caretPosition(view));
    const QString selected = v.selectedText(view).trimmed();
    // Steps over the hit selected by the call before. In "abcabc" with "abc" selected at 1, the
    // start becomes 4 and the next hit is 4; without this the first would be found again.
    if (!selected.isEmpty())
        start += int(selected.size());
    if (start - 1 > text.size())
        return 0;
    const qsizetype at = text.indexOf(ftext, start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

void TextFinder::showHit(View view, const QString &column, int position, const QString &ftext)
{
    FindViews &v = views();
    v.setColumn(view, column);
    v.selectText(view, position, int(ftext.trimmed().size()));
    v.setFocus(view);
}

// Leaves the caret at 1 with nothing selected, so that searchCell takes the new cell from its
// first character.
void TextFinder::moveTo(View view, int row, const QString &column)
{
    FindViews &v = views();
    v.setRow(view, row);
    v.setColumn(view, column);
    v.selectText(view, 1, 0);
}

int TextFinder::find(const QString &ftext)
{
    // A text of blanks would be found at every blank, the same place again on every call.
    if (calc::isBlank(ftext))
        return 0;
    FindViews &v = views();
    int stage = v.findStage();
    if (stage == 0)
        stage = FindViews::dw_title;
    // Stages are compared as numbers; one outside the range ends the call with no view moved.
    if (stage < FindViews::dw_title || stage > FindViews::dw_orv_bjd_jdbz)
        return 0;

    const Table &header = *m_doc.dw_orv_bjd_data();
    const Table &days = *m_doc.dw_orv_bjd_rc_data();
    const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const int dayCount = days.rowCount();
    // Sets the local stage along with the views' own: the local one lets the following block run
    // in this call, the other tells the next call where to resume.
    const auto enter = [&v, &stage](View view) {
        stage = view;
        v.setFindStage(view);
    };

    if (stage == FindViews::dw_title) {
        if (const int at = searchCell(FindViews::dw_title, header.text(1, col::bjdmc), ftext)) {
            v.scrollSheet(1);
            showHit(FindViews::dw_title, col::bjdmc, at, ftext);
            return 1;
        }
        enter(FindViews::dw_rc);
        moveTo(FindViews::dw_rc, 1, col::rcmc);
        v.setFocus(FindViews::dw_rc);
    }

    if (stage == FindViews::dw_rc) {
        int row = qMax(1, v.currentRow(FindViews::dw_rc));
        QString column = v.currentColumn(FindViews::dw_rc);
        // Another column of the day (a city, say) has no place in the order: start with the title.
        if (column.compare(col::rcmc, Qt::CaseInsensitive) != 0
            && column.compare(col::rcsm, Qt::CaseInsensitive) != 0) {
            column = col::rcmc;
            moveTo(FindViews::dw_rc, row, column);
        }
        // Each day is searched title first, then text. After a hit in the title of day 2, the next
        // call tries the rest of that title, the text of day 2, then the title of day 3.
        while (row <= days.rowCount()) {
            if (const int at = searchCell(FindViews::dw_rc, days.text(row, column), ftext)) {
                v.scrollSheet(row);
                showHit(FindViews::dw_rc, column, at, ftext);
                return 1;
            }
            if (column.compare(col::rcmc, Qt::CaseInsensitive) == 0) {
                column = col::rcsm;
                v.setColumn(FindViews::dw_rc, column);
                v.selectText(FindViews::dw_rc, 1, 0);
                v.setFocus(FindViews::dw_rc);
                continue;
            }
            if (++row > days.rowCount())
                break;
            column = col::rcmc;
            moveTo(FindViews::dw_rc, row, column);
        }
        enter(FindViews::dw_orv_bjd_jdbzsm);
        moveTo(FindViews::dw_orv_bjd_jdbzsm, 1, col::jdsm);
        v.setFocus(FindViews::dw_orv_bjd_jdbzsm);
    }

    // Tells an arrival from the standards stage from a resumed item search: the list is put on row
    // 1 in both the first case and after a hit there, and only the hit may be skipped.
    bool fromStandards = false;
    if (stage == FindViews::dw_orv_bjd_jdbzsm) {
        const QStringList &columns = standardsColumns();
        const QString current = v.currentColumn(FindViews::dw_orv_bjd_jdbzsm);
        // A current column outside the list leaves the index at 0, so the walk begins with jdsm.
        qsizetype index = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(current, Qt::CaseInsensitive) == 0)
                index = i;
        }
        for (; index < columns.size(); ++index) {
            const QString &column = columns.at(index);
            if (const int at = searchCell(FindViews::dw_orv_bjd_jdbzsm, header.text(1, column), ftext)) {
                if (column == col::jdsm || column == col::zsbzsm)
                    v.scrollSheet(dayCount + kStandardsOffset);
                showHit(FindViews::dw_orv_bjd_jdbzsm, column, at, ftext);
                return 1;
            }
            if (index + 1 < columns.size()) {
                v.setColumn(FindViews::dw_orv_bjd_jdbzsm, columns.at(index + 1));
                v.selectText(FindViews::dw_orv_bjd_jdbzsm, 1, 0);
                v.setFocus(FindViews::dw_orv_bjd_jdbzsm);
            }
        }
        enter(FindViews::dw_orv_bjd_jdbz);
        v.setRow(FindViews::dw_orv_bjd_jdbz, 1);
        v.setFocus(FindViews::dw_orv_bjd_jdbz);
        fromStandards = true;
    }

    // The item stage: one hit per item, the next call goes on with the next item.
    const calc::DocCtx ctx = m_doc.context();
    // A resumed search with row 3 current begins at 4; with no current row it begins at 1.
    const int first = fromStandards ? 1 : qMax(0, v.currentRow(FindViews::dw_orv_bjd_jdbz)) + 1;
    for (int row = first; row <= items.rowCount(); ++row) {
        // The plain name: a "（自费）" the list shows after it is no part of the item's name.
        if (calc::name(items.record(row)).contains(ftext)) {
            v.scrollSheet(dayCount + kItemsOffset + row / kItemsPerPosition);
            v.scrollToRow(FindViews::dw_orv_bjd_jdbz, row);
            v.setColumn(FindViews::dw_orv_bjd_jdbz, kItemNameColumn);
            v.postFocus(FindViews::dw_orv_bjd_jdbz);
            return 1;
        }
    }
    // Past the last item the stage returns to the title, so the next call searches from the top
    // again.
    enter(FindViews::dw_title);
    moveTo(FindViews::dw_title, 1, col::bjdmc);
    v.setFocus(FindViews::dw_title);
    return 0;
}

} // namespace orv
