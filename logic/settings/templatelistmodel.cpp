/*
 * Presents the manager's template table to a Qt view without keeping a copy: each read goes
 * straight to dw_1(). Model rows count from 0 and table rows from 1, so 1 is added wherever an
 * index reaches the manager. A tick travels through setData to dw_1_itemchanged, and changes made
 * elsewhere show once reload() or repaint() is called.
 */
#include "templatelistmodel.h"

#include "templatemanager.h"

#include <QColor>

namespace orv {

TemplateListModel::TemplateListModel(TemplateManager &manager, QObject *parent)
    : QAbstractTableModel(parent), m_manager(manager)
{ }

void TemplateListModel::reload()
{
    // The table has already changed by now; the empty reset makes views drop their indexes and
    // read the row count again.
    beginResetModel();
    endResetModel();
}

void TemplateListModel::repaint()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TemplateListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_manager.dw_1()->rowCount();
}

int TemplateListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    // A view may still hold an index from before the list shrank.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row() + 1;
    const Table &rows = *m_manager.dw_1();
    // Answered before the column tests so that both cells of the row get the colour; model row 0
    // is painted when currentRow() is 1.
    if (role == Qt::BackgroundRole)
        return row == m_manager.currentRow() ? QColor(255, 196, 55) : QColor(Qt::white);
    if (index.column() == kTickColumn && role == Qt::CheckStateRole)
        return rows.integer(row, TemplateManager::xz) == 1 ? Qt::Checked : Qt::Unchecked;
    if (index.column() == kNameColumn && role == Qt::DisplayRole) {
        const QString name = rows.text(row, TemplateManager::mbmc);
        return name.isEmpty() ? kProgramTemplate : name;
    }
    return {};
}

bool TemplateListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != kTickColumn || role != Qt::CheckStateRole)
        return false;
    const bool ticked = value.toInt() == Qt::Checked;
    m_manager.dw_1_itemchanged(index.row() + 1, TemplateManager::xz, ticked ? 1 : 0);
    // A tick can clear the tick of another row, so the whole table is announced and not just this
    // cell.
    repaint();
    return true;
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == kTickColumn ? QStringLiteral("默认") : QStringLiteral("模板名称");
}

Qt::ItemFlags TemplateListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kTickColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

} // namespace orv
