/*
 * Keeps a row, column, caret and selection length per view and reads cell text straight from the
 * document's tables, so a search can run without widgets. Selections, scrolls and focus requests
 * go out as signals, while setRow and setColumn only store their value silently. The find stage
 * changes through setFocus, directly or posted, or through setFindStage.
 */
#include "findpositions.h"

#include "logic/document/calc_base.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "uo_bjd.h"

namespace orv {

FindPositions::FindPositions(uo_bjd &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    // Three views start on row 1 with the caret at 1; the item list keeps row 0 and caret 0 until
    // it is positioned.
    at(dw_title) = {1, col::bjdmc, 1, 0};
    at(dw_rc) = {1, col::rcmc, 1, 0};
    at(dw_orv_bjd_jdbzsm) = {1, col::jdsm, 1, 0};
}

QString FindPositions::viewName(View view)
{
    switch (view) {
    case dw_title:
        return QStringLiteral("dw_title");
    case dw_rc:
        return QStringLiteral("dw_rc");
    case dw_orv_bjd_jdbzsm:
        return QStringLiteral("dw_orv_bjd_jdbzsm");
    case dw_orv_bjd_jdbz:
        return QStringLiteral("dw_orv_bjd_jdbz");
    }
    return QString();
}

int FindPositions::currentRow(View view) const
{
    return at(view).row;
}

QString FindPositions::currentColumn(View view) const
{
    return at(view).column;
}

int FindPositions::caretPosition(View view) const
{
    return at(view).caret;
}

int FindPositions::selectionLength(View view) const
{
    return at(view).length;
}

QString FindPositions::cellText(View view) const
{
    const Position &p = at(view);
    // The title band and the standards panel both read header row 1, whatever row is stored for
    // them.
    switch (view) {
    case dw_title:
    case dw_orv_bjd_jdbzsm:
        return m_doc.dw_orv_bjd_data()->text(1, p.column);
    case dw_rc:
        return m_doc.dw_orv_bjd_rc_data()->text(p.row, p.column);
    case dw_orv_bjd_jdbz: {
        const calc::DocCtx ctx = m_doc.context();
        return ctx.isItemRow(p.row) ? calc::name(ctx.item(p.row)) : QString();
    }
    }
    return QString();
}

QString FindPositions::selectedText(View view) const
{
    const Position &p = at(view);
    if (p.length < 1 || p.caret < 1)
        return QString();
    // The caret counts from 1 but mid() from 0: caret 3 and length 2 on "ABCDE" give mid(2, 2),
    // "CD".
    return cellText(view).mid(p.caret - 1, p.length);
}

void FindPositions::setRow(View view, int row)
{
    at(view).row = row;
}

void FindPositions::setColumn(View view, const QString &column)
{
    at(view).column = column;
}

void FindPositions::selectText(View view, int start, int length)
{
    Position &p = at(view);
    p.caret = start;
    p.length = length;
    announce(view);
}

void FindPositions::setFocus(View view)
{
    // Stored before the signal, so a directly connected slot already sees the new stage.
    m_findStage = view;
    emit focusRequested(view);
}

void FindPositions::requestFocus(View view)
{
    emit focusRequested(view);
}

void FindPositions::postFocus(View view)
{
    PostQueue::post(this, [this, view] { setFocus(view); });
}

void FindPositions::scrollToRow(View view, int row)
{
    at(view).row = row;
    if (view == dw_orv_bjd_jdbz)
        emit itemRowRequested(row);
    announce(view);
}

void FindPositions::scrollSheet(int position)
{
    // A position outside the day rows still scrolls but leaves the current day: with 5 days,
    // position 7 is emitted and the row stays.
    if (position >= 1 && position <= m_doc.dw_orv_bjd_rc_data()->rowCount())
        at(dw_rc).row = position;
    emit sheetScrollRequested(position);
}

void FindPositions::announce(View view)
{
    const Position &p = at(view);
    emit selectionChanged(view, p.row, p.column, p.caret, p.length);
}

} // namespace orv
