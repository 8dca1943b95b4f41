#pragma once

#include <QAbstractTableModel>

namespace orv {

class TemplateManager;

// Shows the template manager's list: the default tick (column 0, checkable) and the template name
// (column 1; the first row is the program-wide template), the current row painted in the choice
// colour. Ticking goes through TemplateManager::dw_1_itemchanged.
class TemplateListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kTickColumn = 0;
    static constexpr int kNameColumn = 1;
    static inline const QString kProgramTemplate = QStringLiteral("系统默认模板");

    explicit TemplateListModel(TemplateManager &manager, QObject *parent = nullptr);

    // After the list changed other than through this model.
    void reload();
    // After the current row changed.
    void repaint();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TemplateManager &m_manager;
};

} // namespace orv
