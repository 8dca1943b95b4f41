#pragma once

#include "logic/editors/package/packageedit.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace orv {

class uo_bjd;

// The package dialog "新建套餐" / "编辑套餐": the package's name, price and unit, the member ticks over
// every item (package rows and sub-items offer none), the members' count, total and list, the price
// taken from the members or cleared, items added, opened and deleted through the item editor on the
// working copy. A thin view of PackageEdit.
class w_orv_tc_edit : public QDialog
{
    Q_OBJECT

public:
    explicit w_orv_tc_edit(QWidget *parent = nullptr);
    ~w_orv_tc_edit() override;

    static ItemEditorTables documentTables(const uo_bjd &doc);
    // Opens the dialog modally; 1 after a save, 0 after OK with nothing changed, nothing otherwise (a
    // failed set-up included: it closes without asking).
    static std::optional<int> openModal(const st_editxm &parameter, const ItemEditorTables &tables,
                                        QWidget *parent);

    bool ue_opened(qint64 id, const ItemEditorTables &tables);
    std::optional<int> closingValue() const { return m_closingValue; }
    const PackageEdit &package() const { return m_edit; }

    // For tests.
    QTableView *dw_xmlb() const { return m_list; }
    QLineEdit *jdmc() const { return m_name; }
    QLineEdit *mpjg() const { return m_price; }
    QLineEdit *dw() const { return m_unit; }
    QLabel *totals() const { return m_totals; }
    QPushButton *xmje() const { return m_fromMembers; }
    QPushButton *t_deljg() const { return m_clearAll; }
    QPushButton *t_deljgz() const { return m_clearMembers; }
    QPushButton *t_add() const { return m_add; }
    QPushButton *t_edit() const { return m_open; }
    QPushButton *t_del() const { return m_delete; }
    QPushButton *cb_ok() const { return m_ok; }
    QPushButton *cb_cancel() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void refresh();
    // Stores the typed fields; false when the price is refused.
    bool commitFields();
    int currentItemRow() const;
    void openItem(const st_editxm &parameter);
    void cb_ok_clicked();

    PackageEdit m_edit;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_unit = nullptr;
    QLabel *m_totals = nullptr;
    QPushButton *m_fromMembers = nullptr;
    QPushButton *m_clearAll = nullptr;
    QPushButton *m_clearMembers = nullptr;
    QTableView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<int> m_closingValue;
    bool m_opened = false;
    bool m_filling = false;
};

} // namespace orv
