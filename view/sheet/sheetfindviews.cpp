/*
 * Answers each question about the find's position from the sheet's view first, and from the stored
 * positions when the view is missing or has no current row, column or open editor. Moves are
 * written to both, the view first, because the sheet follows what the positions announce and
 * should then find its view already there. Focus requests go out through the callback, with or
 * without a change of the find stage.
 */
#include "sheetfindviews.h"

#include "logic/control/findpositions.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"
#include "view/sheet/parts/sheetview.h"

namespace orv {

SheetFindViews::SheetFindViews(SheetState &state, FindPositions &positions, ViewOf viewOf, Focus focus,
                               QObject *context)
    : m_state(state), m_positions(positions), m_viewOf(std::move(viewOf)), m_focus(std::move(focus)),
      m_context(context)
{ }

int SheetFindViews::findStage() const
{
    return m_state.findStage();
}

void SheetFindViews::setFindStage(int stage)
{
    m_state.setFindStage(stage);
}

int SheetFindViews::currentRow(View view) const
{
    const SheetView *shown = m_viewOf(view);
    // Rows count from 1: with the view at row 0 and the stored row at 7, the answer is 7.
    return shown && shown->currentRow() > 0 ? shown->currentRow() : m_positions.currentRow(view);
}

QString SheetFindViews::currentColumn(View view) const
{
    const SheetView *shown = m_viewOf(view);
    return shown && !shown->currentColumn().isEmpty() ? shown->currentColumn()
                                                      : m_positions.currentColumn(view);
}

SheetView::EditorSelection SheetFindViews::editorSelection(View view) const
{
    const SheetView *shown = m_viewOf(view);
    // Uses the merged row and column, so a cell known only from the stored positions can be asked
    // about too.
    return shown ? shown->editorSelection(currentRow(view), currentColumn(view))
                 : SheetView::EditorSelection();
}

int SheetFindViews::caretPosition(View view) const
{
    const SheetView::EditorSelection selection = editorSelection(view);
    return selection.start > 0 ? selection.start : m_positions.caretPosition(view);
}

QString SheetFindViews::selectedText(View view) const
{
    const SheetView::EditorSelection selection = editorSelection(view);
    // Tests the same start as caretPosition(), so caret and text come from the same source.
    return selection.start > 0 ? selection.text : m_positions.selectedText(view);
}

void SheetFindViews::setRow(View view, int row)
{
    if (SheetView *shown = m_viewOf(view))
        (void)shown->setCurrentRow(row);
    m_positions.setRow(view, row);
}

void SheetFindViews::setColumn(View view, const QString &column)
{
    if (SheetView *shown = m_viewOf(view))
        shown->setCurrentColumn(column);
    m_positions.setColumn(view, column);
}

void SheetFindViews::selectText(View view, int start, int length)
{
    // An editor open on the cell shows the caret where the search goes on; a selection is shown by the
    // sheet, which follows the announcement of the positions.
    if (length < 1 && editorSelection(view).start > 0)
        (void)m_viewOf(view)->showFoundText(currentRow(view), currentColumn(view), start, 0);
    m_positions.selectText(view, start, length);
}

void SheetFindViews::setFocus(View view)
{
    m_state.setFindStage(view);
    m_focus(view);
}

void SheetFindViews::postFocus(View view)
{
    // The lambda captures this object, which must still exist when the queue runs it.
    PostQueue::post(m_context, [this, view] { setFocus(view); });
}

void SheetFindViews::requestFocus(View view)
{
    // Unlike setFocus(), this leaves the find stage as it is.
    m_focus(view);
}

void SheetFindViews::scrollToRow(View view, int row)
{
    if (SheetView *shown = m_viewOf(view))
        (void)shown->setCurrentRow(row);
    m_positions.scrollToRow(view, row);
}

void SheetFindViews::scrollSheet(int position)
{
    m_positions.scrollSheet(position);
}

} // namespace orv
