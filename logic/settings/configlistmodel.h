#pragma once

#include "configoptions.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace orv {

// Shows one list of the options window: chosen columns of the list's rows as the window shows them
// (a blank setting as "系统默认", a reference field by its caption), the current row painted in the
// choice colour, and the clickable parts p_openfile and t_del as columns of their own. Edits go
// straight into the list's table.
class ConfigListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct ColumnSpec
    {
        QString name; // a column of the list, or the name of a clickable part
        QString caption;
        bool editable = false;
    };

    ConfigListModel(ConfigOptions &options, ConfigList which, QList<ColumnSpec> columns,
                    QObject *parent = nullptr);

    // The columns each list shows.
    static QList<ColumnSpec> defaultColumns(ConfigList which);

    ConfigList list() const { return m_which; }
    QString columnName(int section) const;
    int columnOf(const QString &name) const;

    // After the list's rows changed other than through this model.
    void reload();
    // After the current row changed: repaints the rows.
    void repaint();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ConfigOptions &m_options;
    ConfigList m_which;
    QList<ColumnSpec> m_columns;
};

} // namespace orv
