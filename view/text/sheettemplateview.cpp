/*
 * Reads and writes one template cell of the sheet, with or without an edit field open over it. New
 * text goes to the table first, and the view is then reloaded from it. Carets travel as positions
 * in the stored text, counted from 1, and are converted where they enter or leave the edit field.
 * setText carries the caret of an open field across the rewrite; placeCaret remembers the final
 * caret and opens the field there, at once and again from the post queue.
 */
#include "sheettemplateview.h"

#include "logic/text/texttables.h"

#include "logic/control/uo_bjd.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orv {

SheetTemplateView::SheetTemplateView(uo_bjd &doc, SheetView *view, Kind kind)
    : m_doc(doc), m_view(view), m_kind(kind), m_context(std::make_unique<QObject>())
{ }

SharedTable SheetTemplateView::table() const
{
    return m_kind == Kind::Days ? m_doc.dw_rc() : m_doc.dw_orv_bjd_jdbzsm();
}

int SheetTemplateView::viewRow(int row) const
{
    if (m_kind == Kind::Days)
        return row;
    // With title row 3, row 3 maps to view row 1 and row 2 to 0. The test for row >= 1 keeps row 0
    // from matching a title row of 0.
    return row >= 1 && row == m_doc.titleRow() ? 1 : 0;
}

int SheetTemplateView::currentRow() const
{
    // The document decides this row, so it is known even without a view.
    if (m_kind == Kind::Standards)
        return m_doc.titleRow();
    return m_view ? m_view->currentRow() : 0;
}

QString SheetTemplateView::currentColumn() const
{
    return m_view ? m_view->currentColumn() : QString();
}

void SheetTemplateView::setCurrentColumn(const QString &column)
{
    if (m_view)
        m_view->setCurrentColumn(column);
}

void SheetTemplateView::setFocus()
{
    if (!m_view)
        return;
    if (m_view->isEditing())
        m_view->editor()->setFocus(Qt::OtherFocusReason);
    else
        m_view->setFocus(Qt::OtherFocusReason);
}

bool SheetTemplateView::isEditing(int row, const QString &column) const
{
    // The edit field knows its row as a view row, so the table row is mapped before comparing.
    return m_view && m_view->isEditing() && row >= 1 && m_view->editRow() == viewRow(row)
        && m_view->editColumn() == column;
}

void SheetTemplateView::deleteSelection()
{
    if (!isEditing(currentRow(), currentColumn()))
        return;
    QWidget *editor = m_view->editor();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor)) {
        QTextCursor cursor = edit->textCursor();
        // textCursor() returns a copy: the removal changes the document, but the visible caret
        // moves only when the cursor is set back.
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Without a selection, del() would delete the character after the caret.
        if (line->hasSelectedText())
            line->del();
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->lineEdit() && combo->lineEdit()->hasSelectedText())
            combo->lineEdit()->del();
    }
}

int SheetTemplateView::acceptText()
{
    return m_view ? m_view->acceptText() : 1;
}

// Zero-based position as the widget counts it. It uses the view unchecked, so callers first make
// sure through isEditing that a field is open.
int SheetTemplateView::editorCursor() const
{
    QWidget *editor = m_view->editor();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor))
        return edit->textCursor().position();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->cursorPosition();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
    return 0;
}

void SheetTemplateView::setEditorCursor(int storedPosition)
{
    const int row = currentRow();
    const QString stored = table()->text(row, m_view->editColumn());
    // The table must already hold the text the field shows, because the line breaks are counted in
    // the stored text.
    const int at = editorPosition(stored, storedPosition) - 1;
    QWidget *editor = m_view->editor();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor)) {
        QTextCursor cursor = edit->textCursor();
        // QTextCursor refuses a position outside the document, so it is bounded first.
        cursor.setPosition(qBound(0, at, int(edit->toPlainText().size())));
        edit->setTextCursor(cursor);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->deselect();
        line->setCursorPosition(at);
    }
}

int SheetTemplateView::caretPosition() const
{
    const int row = currentRow();
    const QString column = currentColumn();
    if (isEditing(row, column))
        return storedPosition(m_view->editorText(), editorCursor() + 1);
    const int end = int(table()->text(row, column).size()) + 1;
    // A remembered caret counts only for the same cell and while it still fits the text: with 5
    // characters, positions 1 to 6 are valid. Otherwise the caret is the end.
    if (m_caret.row == row && m_caret.column == column && m_caret.position >= 1 && m_caret.position <= end)
        return m_caret.position;
    return end;
}

void SheetTemplateView::setText(int row, const QString &column, const QString &text)
{
    const SharedTable rows = table();
    if (!rows || row < 1 || row > rows->rowCount())
        return;
    const bool editing = isEditing(row, column);
    // Read before the field is closed, since its text and caret are gone afterwards.
    const int caret = editing ? storedPosition(m_view->editorText(), editorCursor() + 1) : 0;
    if (editing)
        m_view->cancelEdit();
    text::writeText(*rows, row, column, text);
    if (!m_view)
        return;
    m_view->reload();
    // The new text may be shorter: caret 12 in a text of 5 characters becomes 6.
    if (editing)
        openEditor(row, column, qMin(caret, int(text.size()) + 1));
}

void SheetTemplateView::openEditor(int row, const QString &column, int position)
{
    if (!m_view || !m_view->isVisible())
        return;
    if (!isEditing(row, column)) {
        // Reloaded first, so that the field opens on the table's current text.
        m_view->reload();
        if (!m_view->editObject(viewRow(row), column))
            return;
    }
    setEditorCursor(position);
}

void SheetTemplateView::placeCaret(int position)
{
    const int row = currentRow();
    const QString column = currentColumn();
    m_caret = {row, column, position};
    openEditor(row, column, position);
    // The regeneration posted behind this operation commits and closes the edit field; it opens again
    // at the caret once that and the undo step have run.
    QObject *context = m_context.get();
    PostQueue::post(context, [this, context, row, column, position] {
        PostQueue::post(context, [this, row, column, position] {
            // A later caret or a move to another cell makes this request stale, and it is then
            // dropped.
            if (m_caret.row == row && m_caret.column == column && m_caret.position == position
                && currentRow() == row && currentColumn() == column)
                openEditor(row, column, position);
        });
    });
}

int SheetTemplateView::storedPosition(const QString &editorText, int editorPosition)
{
    const int before = qBound(0, editorPosition - 1, int(editorText.size()));
    // In "a\nb" the caret before "b" is 3; one break stands before it, so the stored position is
    // 4.
    return editorPosition + int(QStringView(editorText).left(before).count(QLatin1Char('\n')));
}

int SheetTemplateView::editorPosition(const QString &storedText, int storedPosition)
{
    // The reverse example: stored position 4 in "a\r\nb" walks over three characters, counts the
    // pair once and gives 3.
    const int before = qBound(0, storedPosition - 1, int(storedText.size()));
    int position = 1;
    for (int i = 0; i < before; ++i) {
        // A CR LF pair is one character in the edit field; a caret between its two halves stands
        // behind it.
        if (storedText[i] == QLatin1Char('\r') && i + 1 < storedText.size()
            && storedText[i + 1] == QLatin1Char('\n'))
            ++i;
        ++position;
    }
    return position;
}

} // namespace orv
