#include "itemdaypicker.h"

#include "itemlistmodel.h"

#include "view/listlook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

ItemDayPicker::ItemDayPicker(const QString &name, ItemListModel *model, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_all = new QCheckBox(QStringLiteral("全程"), this);
    m_all->setObjectName(QStringLiteral("choose_all"));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("t_close"));
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("days"));
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    fitRowsToText(m_view);
    // The day's own columns as wide as they need; the itinerary takes the rest, cut short rather than
    // scrolled out of sight.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setWordWrap(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_all);
    top->addStretch();
    top->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_view);

    // The click decides; the box only shows the state the dialog gives it.
    connect(m_all, &QCheckBox::clicked, this, [this] { emit chooseAllClicked(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void ItemDayPicker::popUp()
{
    show();
    raise();
    m_view->setFocus();
}

void ItemDayPicker::setAllTicked(bool ticked)
{
    const QSignalBlocker block(m_all);
    m_all->setChecked(ticked);
}

} // namespace orv
