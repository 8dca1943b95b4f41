#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace orv {

class uo_bjd;

// The clear-prices dialog "清除价格": clears the unit prices of the standard items, the self-paid items
// or both after a question, and closes once something was cleared.
class w_orv_clearjg : public QDialog
{
    Q_OBJECT

public:
    explicit w_orv_clearjg(uo_bjd &doc, QWidget *parent = nullptr);

    // Opens the dialog modally; calls posted before it opened run after it has closed.
    static int openModal(uo_bjd &doc, QWidget *parent = nullptr);

    QCheckBox *cbx_1() const { return m_standard; }
    QCheckBox *cbx_2() const { return m_selfPaid; }
    QPushButton *cb_1() const { return m_ok; }
    QPushButton *cb_2() const { return m_cancel; }

    void cb_1_clicked();

private:
    uo_bjd &m_doc;
    QCheckBox *m_standard = nullptr;
    QCheckBox *m_selfPaid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
