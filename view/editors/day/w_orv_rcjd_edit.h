#pragma once

#include "logic/editors/day/dayarrangement.h"
#include "view/editors/editordialog.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace orv {

class uo_bjd;

// The day-arrangement dialog "安排<kind>": which items of the kind run on the day (the mark column
// ticks and unticks), the day's flag and text of the kind, items added, opened and deleted through the
// item editor on the working copy, and the arrangement applied to every day. A thin view of
// DayArrangement.
class w_orv_rcjd_edit : public EditorDialog
{
    Q_OBJECT

public:
    explicit w_orv_rcjd_edit(QWidget *parent = nullptr);
    ~w_orv_rcjd_edit() override;

    static DocumentBundle documentTables(const uo_bjd &doc);
    // Opens the dialog modally; the day id after a save, nothing otherwise (a failed set-up included:
    // it closes without asking).
    static std::optional<int> openModal(const st_editrcjd &parameter, const DocumentBundle &tables,
                                        QWidget *parent);

    bool ue_opened(const st_editrcjd &parameter, const DocumentBundle &tables);
    const DayArrangement &arrangement() const { return m_arrangement; }

    // For tests.
    QTableView *dw_jdxm() const { return m_list; }
    // The working-copy row shown at a list row (0-based), 0 when none.
    int itemRow(int listRow) const;
    QCheckBox *flag() const { return m_flag; }
    QLineEdit *text() const { return m_text; }
    QCheckBox *cbx_1() const { return m_applyAll; }
    QPushButton *t_add() const { return m_add; }
    QPushButton *t_del() const { return m_delete; }

protected:
    bool storeTyped() override;
    int save() override;
    editors::CloseAnswer closeQuestion() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void commitText();
    void openItem(const st_editxm &parameter);

    DayArrangement m_arrangement;
    QCheckBox *m_flag = nullptr;
    QLineEdit *m_text = nullptr;
    QTableView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QCheckBox *m_applyAll = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QList<int> m_rows;
    bool m_textTyped = false;
};

} // namespace orv
