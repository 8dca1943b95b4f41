/*
 * Shows the sub-item costs in a framed table that floats over its parent widget and can be dragged
 * by its title strip. The constructor builds the frame hidden, and popUp shows it in front with
 * the focus in the table. The strip is a plain label, so the grid watches its mouse events through
 * an event filter: a press records the grip, moves shift the frame, and the release ends the drag.
 */
#include "itemcostgrid.h"

#include "itemlistmodel.h"

#include "view/listlook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
const QColor kGridColour(98, 190, 10);
} // namespace

ItemCostGrid::ItemCostGrid(ItemListModel *model, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("dw_cbhs"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, kGridColour);
    setPalette(look);

    m_handle = new QLabel(QStringLiteral("子项目费用核算"), this);
    m_handle->setObjectName(QStringLiteral("handle"));
    m_handle->setCursor(Qt::SizeAllCursor);
    m_handle->installEventFilter(this);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("t_close"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("costs"));
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    fitRowsToText(m_view);
    // Every column as wide as its content, but never too narrow to type a price into.
    m_view->horizontalHeader()->setMinimumSectionSize(
        m_view->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")));
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_handle, 1);
    top->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_view);
    // The click is only passed on; the grid does not hide itself, so whoever listens has to do it.
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeClicked(); });
    hide();
}

void ItemCostGrid::popUp()
{
    show();
    raise();
    m_view->setFocus();
}

bool ItemCostGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The callback is asked at the press alone, so a drag already under way runs on to its
        // release. Without a callback any left press may start one.
        m_dragging = mouse->button() == Qt::LeftButton && (!m_draggable || m_draggable());
        m_grab = mapFromGlobal(mouse->globalPosition().toPoint());
        return m_dragging;
    }
    case QEvent::MouseMove: {
        if (!m_dragging || !parentWidget())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint inParent = parentWidget()->mapFromGlobal(mouse->globalPosition().toPoint());
        // Caught at (10, 8) inside the grid and now at (210, 108) in the parent, the frame moves
        // to (200, 100), so the grip stays under the pointer.
        move(inParent - m_grab);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

} // namespace orv
