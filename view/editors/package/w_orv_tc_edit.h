#pragma once

#include "logic/editors/package/packageedit.h"
#include "logic/editors/package/packageform.h"
#include "view/editors/editordialog.h"

#include <QHash>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace orv {

class dw_bq_tcxm;
class uo_bjd;

// The package dialog "新建套餐" / "编辑套餐": the package's name, region and self-paid flag above three
// tabs: the description (the generated text, or in code view its template with the tag palette), the
// members (price and unit, the price taken from the members or cleared, the member ticks over every
// item — package rows and sub-items offer none — and items added, opened and deleted through the item
// editor on the working copy) and the remarks. A thin view of PackageEdit; packageform decides what a
// click or a key shows.
class w_orv_tc_edit : public EditorDialog
{
    Q_OBJECT

public:
    explicit w_orv_tc_edit(QWidget *parent = nullptr);
    ~w_orv_tc_edit() override;

    static DocumentBundle documentTables(const uo_bjd &doc);
    // Opens the dialog modally; 1 after a save, 0 after OK with nothing changed, nothing otherwise (a
    // failed set-up included: it closes without asking).
    static std::optional<int> openModal(const st_editxm &parameter, const DocumentBundle &tables,
                                        QWidget *parent);

    bool ue_opened(qint64 id, const DocumentBundle &tables);
    const PackageEdit &package() const { return m_edit; }
    const packageform::View &view() const { return m_view; }

    // A click on a form object by its name, as the mouse gives it.
    void formClicked(const QString &object);

    // For tests.
    QTableView *dw_xmlb() const { return m_list; }
    dw_bq_tcxm *dw_bq_tcxm_() const { return m_palette; }
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    QLineEdit *jdmc() const { return m_name; }
    QLineEdit *mpjg() const { return m_price; }
    QLineEdit *dw() const { return m_unit; }
    QPlainTextEdit *xmsm() const { return m_text; }
    QPlainTextEdit *jdsm() const { return m_template; }
    QLabel *totals() const { return m_totals; }
    QAbstractButton *button(const QString &name) const { return m_buttons.value(name); }
    QPushButton *xmje() const;
    QPushButton *t_deljg() const;
    QPushButton *t_deljgz() const;
    QPushButton *t_add() const { return m_add; }
    QPushButton *t_edit() const { return m_open; }
    QPushButton *t_del() const { return m_delete; }

protected:
    bool storeTyped() override;
    int save() override;
    editors::CloseAnswer closeQuestion() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *lineField(const QString &column);
    QComboBox *regionField(const QString &column);
    QAbstractButton *formButton(QAbstractButton *button, const QString &name);
    void refresh();
    void refreshText();
    void applyView();
    void setCodeView(bool on);
    // Stores what the user typed and has not stored yet; false when a value is refused.
    bool commitFields();
    // Stores a typed value; false when it is refused (its message shown, the field shows the stored value).
    bool commit(const QString &column, const QString &text);
    // The text a field shows for the stored value of its column.
    QString shownText(const QString &column) const;
    int currentItemRow() const;
    void openItem(st_editxm parameter);

    PackageEdit m_edit;
    packageform::View m_view;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QAbstractButton *> m_buttons;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_unit = nullptr;
    QCheckBox *m_selfPaid = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPlainTextEdit *m_template = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QStackedWidget *m_description = nullptr;
    QWidget *m_memberList = nullptr;
    QLabel *m_totals = nullptr;
    QTableView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    dw_bq_tcxm *m_palette = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_filling = false;
};

} // namespace orv
