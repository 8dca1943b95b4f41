#pragma once

#include "logic/document/ststructs.h"
#include "runtime/table.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace orv {

class InterfaceEdit;
class uo_bjd;

// The interface dialog "新建接口"/"编辑接口": a thin window over InterfaceEdit. The upper part holds the
// interface row (bookmark, data source, template bookmark, remark, and the value a value interface
// receives), below it the field list or the filter conditions of a data set, brought up by their two
// buttons and hidden again by a click anywhere else in the upper part; 确定 saves, 取消 and Esc close.
class w_orv_sq_edit : public QDialog
{
    Q_OBJECT

public:
    // The document's values as publishing reads them, by column (zdmc).
    using ValueReader = std::function<QString(const QString &zdmc)>;

    // `interfaces` is the document's live interface table; `valueOf` shows what a value interface
    // receives. The set-up runs here: isReady() is false when it failed (its message shown) and the
    // dialog must not be shown.
    w_orv_sq_edit(SharedTable interfaces, const st_editsq &parameter, QWidget *parent = nullptr,
                  ValueReader valueOf = {});
    ~w_orv_sq_edit() override;

    // Opens the dialog modally and gives its close value: the saved interface's sqid, or nothing.
    // `beforeWrite` runs once a save has passed its checks, before the table is rewritten.
    static std::optional<int> openModal(uo_bjd &doc, const st_editsq &parameter, QWidget *parent,
                                        std::function<void()> beforeWrite = {});

    bool isReady() const { return m_ready; }
    InterfaceEdit &form() const { return *m_form; }
    std::optional<int> closeValue() const { return m_closeValue; }

    QLineEdit *sqmc() const { return m_sqmc; }
    QComboBox *sjy() const { return m_sjy; }
    QLineEdit *mbsq() const { return m_mbsq; }
    // What a value interface receives, read-only.
    QLineEdit *zdmc() const { return m_received; }
    QPushButton *t_zd() const { return m_showFields; }
    QPushButton *t_gl() const { return m_showFilter; }
    QTableWidget *dw_zdlb() const { return m_fieldList; }
    QWidget *dw_filter() const { return m_filter; }
    QPushButton *cb_1() const { return m_ok; }
    QPushButton *cb_2() const { return m_cancel; }
    // The filter's region, kind and flag choosers by column name (guo, sheng, sscs, lx, tc, ...); only
    // those the list of the interface's source reads are shown.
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
    void placeFilterBoxes();
    void takeText(QLineEdit *edit, const QString &column);
    void takeFilter(const QString &column);
    // The entry (from 1) of a region box that shows row `listRow` of its region list, and the entry a
    // box's list opens at: the region the interface holds (the empty entry when it holds none).
    static int regionEntry(int listRow);
    int regionEntry(const QString &column) const;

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
    QLineEdit *m_received = nullptr;
    QList<QWidget *> m_editArea;
    QWidget *m_filter = nullptr;
    QGridLayout *m_filterGrid = nullptr;
    QPushButton *m_clearAll = nullptr;
    struct FilterBox
    {
        QString column;
        QLabel *caption;
        QComboBox *box;
    };
    QList<FilterBox> m_filterBoxes;
    QString m_filterSource;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
