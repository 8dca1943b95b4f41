#pragma once

#include "table.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace orv {

// Shows chosen columns of a shared Table in item views. Rows are the table's primary rows.
//
// Display and edit roles give a cell's text (null shows as ""); text columns show their CRLF line breaks
// as "\n" and store "\n" from an editor as CRLF. setData() goes through Table::setValue(), so a value that
// does not convert is refused. The model does not watch the table: whoever changes the table directly
// calls reload() afterwards.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // An empty column list shows every column of the table in layout order. Unknown names give empty,
    // read-only columns.
    explicit TableModel(SharedTable table, const QStringList &columns = {}, QObject *parent = nullptr);

    SharedTable table() const { return m_table; }
    QStringList columnNames() const { return m_columns; }
    // Header texts in the order of the columns; columns without a caption show their name.
    void setCaptions(const QStringList &captions);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Index of a model column in the table, -1 when its name is unknown.
    int tableColumn(int modelColumn) const;

    // Call after the table was changed other than through this model.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    SharedTable m_table;
    QStringList m_columns;
    QStringList m_captions;
    bool m_readOnly = false;
};

} // namespace orv
