#include "sheetview.h"
#include "sheetview_p.h"

#include "sheetlook.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/ststructs.h"
#include "runtime/messageservice.h"
#include "view/widgets/shownfollower.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <algorithm>

namespace orv {

using namespace sheetview;

namespace {

bool isClickable(const SheetObject &object)
{
    return object.kind == SheetObject::Kind::Button || object.kind == SheetObject::Kind::Picture
        || object.kind == SheetObject::Kind::Mark;
}

} // namespace

SheetView::SheetView(uo_bjd &doc, SheetState &state, QWidget *parent) : SheetPart(doc, state, parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Rows stand from the top: a new height draws only what it uncovers; what changed is drawn anew
    // where it changed.
    setAttribute(Qt::WA_StaticContents);
    connect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
    // On its own, a view that is not shown (the picture list between its openings) waits to be shown.
    auto *follower = new ShownFollower(*this, [this] { reload(); });
    connect(&doc, &uo_bjd::changed, this, [this, follower] {
        if (readsChanges())
            follower->follow();
    });
}

SheetView::~SheetView()
{
    // The widget's own destruction moves the focus away; by then the view's scripts must not run.
    disconnect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
}

void SheetView::reload()
{
    m_pixmaps.clear();
    // The texts may have changed under the mark.
    if (m_found.length > 0) {
        if (const int index = blockIndex(m_found.row); index >= 0)
            markChanged(m_blocks.at(index).rect);
    }
    m_found = {};
    if (m_currentRow > rowCount()) {
        if (const int index = blockIndex(m_currentRow); index >= 0)
            markChanged(m_blocks.at(index).rect);
        m_currentRow = rowCount();
        if (const int index = blockIndex(m_currentRow); index > 0)
            markChanged(m_blocks.at(index).rect);
    }
    if (m_editor && m_editRow > rowCount())
        cancelEdit();
    // A field left open and untouched through a refresh shows what the refresh wrote into its cell.
    if (m_editor && editorText() == m_editOriginal) {
        const SharedTable table = viewTable();
        const int trow = tableRow(m_editRow);
        const QString now = table && trow >= 1 && trow <= table->rowCount()
            ? editText(*table, trow, m_editColumn)
            : m_editOriginal;
        if (now != m_editOriginal) {
            setEditorText(now);
            m_editOriginal = now;
        }
    }
    takeRows();
    relayout();
}

int SheetView::contentHeight(int width) const
{
    // The part is given this width next, so the layout measured now is the one it keeps.
    ensureLayout(width);
    return contentBottom();
}

bool SheetView::setCurrentRow(int row)
{
    if (row < 1 || row > rowCount())
        return false;
    if (row != m_currentRow) {
        // The tint moves from one row to the other.
        for (const int each : {m_currentRow, row}) {
            if (const int index = each >= 1 ? blockIndex(each) : -1; index >= 0)
                markChanged(m_blocks.at(index).rect);
        }
        m_currentRow = row;
        flushChanges();
    }
    return true;
}

// ---------------------------------------------------------------- mouse, keys, focus

void SheetView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!hasFocus() && !isInside(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    const Hit hit = hitTest(event->position().toPoint());
    clicked(hit.row, hit.object);
    // A click on an editable column puts the caret into it, unless the script opened an editor.
    if (!isEditing() && hit.row >= 1 && !hit.object.isEmpty()) {
        const SheetObject *object = findObject(hit.row, hit.object);
        if (object && !object->column.isEmpty())
            editObject(hit.row, hit.object);
    }
}

void SheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Hit hit = hitTest(event->position().toPoint());
    doubleClicked(hit.row, hit.object);
}

void SheetView::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitTest(event->position().toPoint());
    const SheetObject *object = hit.object.isEmpty() ? nullptr : findObject(hit.row, hit.object);
    if (object && isClickable(*object))
        setCursor(Qt::PointingHandCursor);
    else if (object && !object->column.isEmpty())
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    if (!keyDown(event))
        event->ignore();
}

bool SheetView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitTest(help->pos());
        const SheetObject *object = hit.object.isEmpty() ? nullptr : findObject(hit.row, hit.object);
        if (object && !object->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), object->toolTip, this, object->rect);
        else
            QToolTip::hideText();
        return true;
    }
    return SheetPart::event(event);
}

bool SheetView::keyDown(QKeyEvent *)
{
    return false;
}

bool SheetView::typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool SheetView::editObjectTyping(int row, const QString &name, const QKeyEvent *key)
{
    if (!editObject(row, name))
        return false;
    // The key opened the field; the same key, sent again, types into it.
    if (m_editor && typesText(key)) {
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        key->count());
        QCoreApplication::sendEvent(m_editor, &typed);
    }
    return true;
}

void SheetView::clicked(int, const QString &) { }

void SheetView::doubleClicked(int, const QString &) { }

std::optional<RefreshChain::Part> SheetView::editPart() const
{
    return std::nullopt;
}

void SheetView::editStarting(int, const QString &) { }

void SheetView::editDone(int, const QString &) { }

int SheetView::itemError(int, const QString &, const QString &)
{
    MessageService::show({kTitleError, sheetlook::text::kInvalidNumber, MessageIcon::Information});
    return 3;
}

void SheetView::lostFocus()
{
    (void)acceptText();
}

void SheetView::dropped(const st_tools_drop &, int) { }

bool SheetView::isInside(QWidget *widget) const
{
    // Parents are followed across windows, so a drop-down list of an editor counts as inside.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool SheetView::editorHasFocus() const
{
    for (QWidget *w = QApplication::focusWidget(); w && m_editor; w = w->parentWidget()) {
        if (w == m_editor)
            return true;
    }
    return false;
}

void SheetView::onFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    const bool inside = isInside(now);
    if (inside == m_hadFocus)
        return;
    m_hadFocus = inside;
    if (inside)
        gotFocus();
    else
        lostFocus();
}

// ---------------------------------------------------------------- drops

void SheetView::dragEnterEvent(QDragEnterEvent *event)
{
    if (isToolsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SheetView::dragMoveEvent(QDragMoveEvent *event)
{
    if (isToolsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SheetView::dropEvent(QDropEvent *event)
{
    const std::optional<st_tools_drop> record = toolsDropRecord(event);
    if (!record) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropped(*record, hitTest(event->position().toPoint()).row);
}

} // namespace orv
