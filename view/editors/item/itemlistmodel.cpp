/*
 * Adapts one table to Qt's views, with callbacks deciding what a cell shows and what an edit does.
 * data asks the display callback before the stored value; setData hands ticks and typed text to
 * their callbacks and writes nothing itself. Model rows count from 0 and table rows from 1, hence
 * the + 1 in each call.
 */
#include "itemlistmodel.h"

namespace orv {

ItemListModel::ItemListModel(SharedTable table, const QStringList &columns, QObject *parent)
    : TableModel(std::move(table), columns, parent)
{ }

void ItemListModel::setTickColumn(const QString &column, Tick tick)
{
    m_tickColumn = column;
    m_tick = std::move(tick);
}

void ItemListModel::refreshCells()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const QString column = columnName(index.column());
    // The tick column shows its box alone: the text is empty, and any stored value above 0 counts
    // as ticked.
    if (column == m_tickColumn) {
        if (role == Qt::CheckStateRole)
            return table()->integer(index.row() + 1, column) > 0 ? Qt::Checked : Qt::Unchecked;
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_display) {
        const QVariant shown = m_display(index.row() + 1, column, role);
        if (shown.isValid())
            return shown;
    }
    return TableModel::data(index, role);
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString column = columnName(index.column());
    if (column == m_tickColumn && role == Qt::CheckStateRole && m_tick) {
        m_tick(index.row() + 1, value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || !m_setter || !m_editable.contains(column))
        return false;
    QString text = value.toString();
    // Going through a bare line feed first keeps an existing CRLF from becoming CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!m_setter(index.row() + 1, column, text))
        return false;
    // One edit can change computed values in other cells, so the whole list is repainted and not
    // just this cell.
    refreshCells();
    return true;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const QString column = columnName(index.column());
    if (column == m_tickColumn)
        f |= Qt::ItemIsUserCheckable;
    else if (m_editable.contains(column))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orv
