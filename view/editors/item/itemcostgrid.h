#pragma once

#include <QFrame>
#include <QPoint>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace orv {

class ItemListModel;

// The floating cost grid of the sub-items (dw_cbhs): the sub-item rows with their prices, counts and
// costs. It is dragged around the dialog by its title strip, except while the sub-item day picker is
// open.
class ItemCostGrid : public QFrame
{
    Q_OBJECT

public:
    ItemCostGrid(ItemListModel *model, QWidget *parent);

    QTableView *view() const { return m_view; }
    QLabel *handle() const { return m_handle; }
    QPushButton *t_close() const { return m_close; }

    // Whether a drag may start now.
    void setDraggable(std::function<bool()> draggable) { m_draggable = std::move(draggable); }
    void popUp();

signals:
    void closeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_view = nullptr;
    QLabel *m_handle = nullptr;
    QPushButton *m_close = nullptr;
    std::function<bool()> m_draggable;
    QPoint m_grab; // where the strip was caught, in the grid's coordinates; null while not dragging
    bool m_dragging = false;
};

} // namespace orv
