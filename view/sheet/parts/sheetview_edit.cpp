// In-place editing in a sheet view: the editor opened on a column, its text handed to the document
// control when it is accepted, and found text shown in it.

#include "sheetview.h"
#include "sheetview_p.h"

#include "logic/control/uo_bjd.h"
#include "runtime/postqueue.h"
#include "view/widgets/editablecombo.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orv {

using namespace sheetview;

namespace {

// What a text column stores of a widget's text: line breaks as CRLF.
QString toStoredText(const QString &widgetText)
{
    QString text = toWidgetText(widgetText);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace

// ---------------------------------------------------------------- editing

bool SheetView::editObject(int row, const QString &name)
{
    if (m_editor && commitEdit() < 0)
        return false;
    const SheetObject *object = findObject(row, name);
    const SharedTable table = viewTable();
    const int trow = tableRow(row);
    if (!object || object->column.isEmpty() || !table || trow < 1 || trow > table->rowCount())
        return false;

    const QString text = editText(*table, trow, object->column);
    QWidget *editor = nullptr;
    if (object->flags & SheetObject::Multiline) {
        auto *edit = new QPlainTextEdit(this);
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        // Its mouse events arrive at the viewport.
        edit->viewport()->installEventFilter(this);
        editor = edit;
    } else if (object->flags & SheetObject::Choice) {
        auto *combo = new QComboBox(this);
        makeEditableCombo(combo);
        combo->addItems(editChoices(row, object->column));
        combo->setCurrentText(text);
        combo->lineEdit()->installEventFilter(this);
        editor = combo;
    } else {
        auto *edit = new QLineEdit(text, this);
        edit->setFrame(false);
        edit->selectAll();
        editor = edit;
    }
    editor->setFont(fontFor(object->flags & ~SheetObject::Large));
    editor->setGeometry(object->rect);
    editor->installEventFilter(this);
    m_editor = editor;
    m_editRow = row;
    m_editColumn = object->column;
    m_editOriginal = text;
    m_currentColumn = object->column;
    m_currentRow = row;
    if (layoutFollowsEditor()) {
        measureRowAgain(row);
        // The row no longer draws the column: the field went with it.
        if (m_editor != editor)
            return false;
    }
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

QLineEdit *SheetView::lineEditor() const
{
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(m_editor);
}

bool SheetView::showFoundText(int row, const QString &column, int start, int length)
{
    clearFoundText();
    if (!setCurrentRow(row))
        return false;
    m_currentColumn = column;
    const SharedTable table = viewTable();
    const QString stored = table ? table->text(tableRow(row), column) : QString();
    // Editors and the drawn texts show line breaks as "\n": positions move with them.
    const int from = int(toWidgetText(stored.left(qMax(0, start - 1))).size());
    const int to = int(toWidgetText(stored.left(qMax(0, start - 1 + length))).size());
    if (!(isEditing() && m_editRow == row && m_editColumn == column) && !editObject(row, column)) {
        // A text that is not typed into in place (a generated one) marks the hit where it is drawn.
        if (length > 0) {
            if (const SheetObject *object = findObject(row, column)) {
                m_found = {row, column, from, to - from};
                markChanged(object->rect);
                flushChanges();
            }
        }
        return false;
    }
    if (QLineEdit *edit = lineEditor()) {
        edit->setSelection(from, to - from);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor)) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
    return true;
}

SheetView::EditorSelection SheetView::editorSelection(int row, const QString &column) const
{
    if (!m_editor || m_editRow != row || m_editColumn.compare(column, Qt::CaseInsensitive) != 0)
        return {};
    int from = 0;
    QString selected;
    if (const QLineEdit *edit = lineEditor()) {
        from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        selected = edit->selectedText();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor)) {
        const QTextCursor cursor = edit->textCursor();
        from = cursor.selectionStart();
        // The editor's own paragraph separators are line breaks of the text.
        selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    // Widget positions count one character per line break; the stored text may hold two (CRLF).
    const SharedTable table = viewTable();
    const QString stored = table ? table->text(tableRow(row), column) : QString();
    int storedFrom = 0;
    for (int shown = 0; storedFrom < stored.size() && shown < from; ++shown)
        storedFrom += stored.mid(storedFrom, 2) == QLatin1String("\r\n") ? 2 : 1;
    return {storedFrom + 1, toStoredText(selected)};
}

QString SheetView::editorText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor))
        return edit->text();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor))
        return edit->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->currentText();
    return {};
}

void SheetView::setEditorText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor))
        edit->setText(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor))
        edit->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        combo->setCurrentText(text);
}

int SheetView::acceptText()
{
    // A click that commits one field and opens another posts refreshes that accept the sheet's edits
    // again; the field just opened, untouched and still holding the focus, must stay open through them.
    if (m_editor && !m_accepting && editorText() == m_editOriginal && editorHasFocus())
        return 1;
    return commitEdit();
}

int SheetView::commitEdit()
{
    if (!m_editor || m_accepting)
        return 1;
    const SharedTable table = viewTable();
    const int row = m_editRow;
    const int trow = tableRow(row);
    const QString column = m_editColumn;
    const QString text = editorText();
    if (!table || trow < 1 || trow > table->rowCount()) {
        closeEditor();
        return 1;
    }
    if (text == m_editOriginal) {
        closeEditor();
        return 1;
    }
    const int index = table->columnIndex(column);
    const bool isText = index >= 0 && table->column(index).type == ColumnType::Text;
    const QString stored = isText ? toStoredText(text) : text.trimmed();

    m_accepting = true;
    // The column's own conversion decides, on a scratch row, so that a refused value leaves the row
    // and its status untouched.
    Table scratch = table->emptyCopy();
    scratch.appendRow();
    if (!scratch.setValue(1, column, Value(stored))) {
        const int result = itemError(row, column, text);
        m_accepting = false;
        if (result == 1) {
            if (m_editor)
                m_editor->setFocus(Qt::OtherFocusReason);
        } else {
            closeEditor();
        }
        return -1;
    }
    closeEditor();
    editStarting(row, column);
    const std::optional<RefreshChain::Part> part = editPart();
    // The document control reports the change it wrote, which the view reads as every other change; a
    // plain write to the view's table is read here.
    if (part) {
        (void)document().uf_setvalue(*part, trow, column, Value(stored));
        m_accepting = false;
    } else {
        table->setValue(trow, column, Value(stored));
        m_accepting = false;
        reload();
    }
    editDone(row, column);
    return 1;
}

void SheetView::cancelEdit()
{
    // What the editor covered is drawn again as it goes.
    closeEditor();
}

void SheetView::closeEditor()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    const int row = m_editRow;
    m_editor = nullptr;
    editor->removeEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->lineEdit()->removeEventFilter(this);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor))
        edit->viewport()->removeEventFilter(this);
    const bool hadFocus = isInside(QApplication::focusWidget()) && editor->hasFocus();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    // Off the view at once: a child deleted later would have its place drawn once more then, in a
    // paint of its own after the one that shows the edit.
    editor->setParent(nullptr);
    editor->deleteLater();
    m_editRow = 0;
    m_editColumn.clear();
    m_editOriginal.clear();
    if (layoutFollowsEditor())
        measureRowAgain(row);
}

bool SheetView::eventFilter(QObject *watched, QEvent *event)
{
    const auto *combo = qobject_cast<QComboBox *>(m_editor);
    const auto *plain = qobject_cast<QPlainTextEdit *>(m_editor);
    const bool fromEditor = m_editor
        && (watched == m_editor || (combo && watched == combo->lineEdit())
            || (plain && watched == plain->viewport()));
    // The wheel over a list being chosen from scrolls the sheet, as over the rest of the view; it never
    // steps through the choices, which would change the value under the operator's pointer.
    if (combo && watched == m_editor && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    if (fromEditor && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        return editorDoubleClicked();
    if (fromEditor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool multiline = qobject_cast<QPlainTextEdit *>(m_editor) != nullptr;
        switch (key->key()) {
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (multiline && !(key->modifiers() & Qt::ControlModifier))
                break;
            (void)commitEdit();
            return true;
        case Qt::Key_Tab:
            (void)commitEdit();
            return true;
        default:
            break;
        }
    }
    return SheetPart::eventFilter(watched, event);
}

bool SheetView::editorDoubleClicked()
{
    // The first press of a double-click on an editable column opened its editor, so the second
    // press reaches the editor, not the view: the double-click is still the view's.
    const QPointer<QWidget> editor = m_editor;
    const int row = m_editRow;
    const QString object = m_editColumn;
    if (commitEdit() < 0)
        return true;
    doubleClicked(row, object);
    // The caret goes back into the column, as after the click.
    if (!isEditing())
        editObject(row, object);
    // An editor left open by the script selects the word under the pointer as usual.
    return !editor || editor != m_editor;
}

} // namespace orv
