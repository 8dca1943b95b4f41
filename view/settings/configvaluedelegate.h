#pragma once

#include <QStyledItemDelegate>

namespace orv {

class ConfigOptions;

// Editor of the options lists' cells. A cell that has a chooser (ConfigOptions::valueChooser) is
// edited in a drop-down built for the row being edited, so every row offers its own choices
// whichever row was clicked before; other cells get a plain text field. The drop-down stores the
// value of the entry chosen, or, where typing is allowed, the typed text (a typed entry text stores
// that entry's value).
class ConfigValueDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ConfigValueDelegate(ConfigOptions &options, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    ConfigOptions &m_options;
};

} // namespace orv
