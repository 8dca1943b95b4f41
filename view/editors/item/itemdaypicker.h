#pragma once

#include <QFrame>

class QCheckBox;
class QPushButton;
class QTableView;

namespace orv {

class ItemListModel;

// A floating day picker of the item dialog: one row per day with its tick, the whole-trip tick and a
// close button. The main item's picker (dw_zxfw) and a sub-item's (dw_zxfw2) show the same rows.
// The picker hides itself when the focus leaves it; the dialog reacts to its signals.
class ItemDayPicker : public QFrame
{
    Q_OBJECT

public:
    ItemDayPicker(const QString &name, ItemListModel *model, QWidget *parent);

    QTableView *view() const { return m_view; }
    QCheckBox *choose_all() const { return m_all; }
    QPushButton *t_close() const { return m_close; }

    // Shows the picker in front of the dialog's controls and gives it the focus.
    void popUp();
    // The whole-trip tick follows the ticks of the rows.
    void setAllTicked(bool ticked);

signals:
    void chooseAllClicked();

private:
    QTableView *m_view = nullptr;
    QCheckBox *m_all = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace orv
