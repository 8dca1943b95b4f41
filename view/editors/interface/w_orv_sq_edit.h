#pragma once

#include "logic/document/ststructs.h"
#include "runtime/table.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace orv {

class InterfaceEdit;

// The interface dialog "新建接口"/"编辑接口": a thin window over InterfaceEdit. The upper part holds the
// interface row (bookmark, data source, template bookmark, remark), below it the field list or the
// filter conditions of a data set, brought up by their two buttons; 确定 saves, 取消 and Esc close.
class w_orv_sq_edit : public QDialog
{
    Q_OBJECT

public:
    // `interfaces` is the document's live interface table. The set-up runs here: isReady() is false when
    // it failed (its message shown) and the dialog must not be shown.
    w_orv_sq_edit(SharedTable interfaces, const st_editsq &parameter, QWidget *parent = nullptr);
    ~w_orv_sq_edit() override;

    // Opens the dialog modally and gives its close value: the saved interface's sqid, or nothing.
    // `beforeWrite` runs once a save has passed its checks, before the table is rewritten.
    static std::optional<int> openModal(SharedTable interfaces, const st_editsq &parameter, QWidget *parent,
                                        std::function<void()> beforeWrite = {});

    bool isReady() const { return m_ready; }
    InterfaceEdit &form() const { return *m_form; }
    std::optional<int> closeValue() const { return m_closeValue; }

    QLineEdit *sqmc() const { return m_sqmc; }
    QComboBox *sjy() const { return m_sjy; }
    QLineEdit *mbsq() const { return m_mbsq; }
    QPushButton *t_zd() const { return m_showFields; }
    QPushButton *t_gl() const { return m_showFilter; }
    QTableWidget *dw_zdlb() const { return m_fieldList; }
    QWidget *dw_filter() const { return m_filter; }
    QPushButton *cb_1() const { return m_ok; }
    QPushButton *cb_2() const { return m_cancel; }
    // The filter's region, kind and flag choosers by column name (guo, sheng, sscs, lx, tc, ...).
    QComboBox *filterBox(const QString &column) const;

    // OK: saves and closes with the sqid; stays open after a refused save.
    void cb_1_clicked();
    // 0 none, 1 field list, 2 filter conditions.
    int shownPanel() const;

    // Cancel, Esc and the close box: asks about unsaved changes of the interface row first (Yes saves
    // and closes, No closes, Cancel stays).
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void showPanel(int panel);
    void takeText(QLineEdit *edit, const QString &column);
    void takeFilter(const QString &column);

    std::unique_ptr<InterfaceEdit> m_form;
    bool m_ready = false;
    bool m_saved = false;
    std::optional<int> m_closeValue;

    QLineEdit *m_sqmc = nullptr;
    QComboBox *m_sjy = nullptr;
    QLabel *m_sjlx = nullptr;
    QLineEdit *m_mbsq = nullptr;
    QLineEdit *m_bz = nullptr;
    QPushButton *m_showFields = nullptr;
    QPushButton *m_showFilter = nullptr;
    QStackedWidget *m_panels = nullptr;
    QTableWidget *m_fieldList = nullptr;
    QPushButton *m_tickAll = nullptr;
    QWidget *m_filter = nullptr;
    QList<std::pair<QString, QComboBox *>> m_filterBoxes;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
