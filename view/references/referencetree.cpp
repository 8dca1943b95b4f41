/*
 * Runs the tree's drags by hand from press, move and release. A left press goes through
 * nodeClicked, which fills m_dropData and decides m_draggable; m_pressed then arms mouseMoveEvent
 * to start the drag. setReference has to come before the clicks, because each record takes its
 * values.
 */
#include "referencetree.h"

#include "logic/references/dragrecord.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

namespace orv {

ReferenceTree::ReferenceTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The drag is begun by the click handling below, never by the view itself.
    setDragEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setExpandsOnDoubleClick(true);
}

void ReferenceTree::setReference(qint64 orvid, const QString &orvname, const Table *interfaces)
{
    m_orvid = orvid;
    m_orvname = orvname;
    // Only the pointer is kept, so the table must live until another call replaces it.
    m_interfaces = interfaces;
}

bool ReferenceTree::nodeClicked(QTreeWidgetItem *item)
{
    // The record of the earlier click stays in m_dropData; only dragging is switched off.
    if (!item)
        return m_draggable = false;
    m_draggable = fillDragRecord(item->data(0, Qt::UserRole).toString(), m_orvid, m_orvname, m_dropData,
                                 m_interfaces);
    return m_draggable;
}

QMimeData *ReferenceTree::dragPayload() const
{
    return m_draggable ? new ToolsDropMimeData(m_dropData) : nullptr;
}

void ReferenceTree::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    m_pressed = false;
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (item)
            setCurrentItem(item);
        return;
    }
    if (event->button() == Qt::LeftButton && item && nodeClicked(item)) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
}

void ReferenceTree::mouseMoveEvent(QMouseEvent *event)
{
    // While a drag is armed the base class gets no moves, since it would shift the selection along
    // with the pointer.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // With a start distance of 10, a move of 6 across and 3 down still waits; 6 and 4 starts the
    // drag.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which blocks until the drop and can swallow the release that would
    // clear it.
    m_pressed = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragPayload());
    if (!m_dragPicture.isNull()) {
        drag->setPixmap(m_dragPicture);
        // Below and right of the pointer's tip, so the pointer never hides it.
        drag->setHotSpot(QPoint(-8, -8));
    }
    drag->exec(Qt::CopyAction);
}

void ReferenceTree::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QTreeWidget::mouseReleaseEvent(event);
}

} // namespace orv
