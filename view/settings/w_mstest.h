#pragma once

#include "logic/settings/officecheck.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orv {

// The office check window "测试环境": a notice and two buttons that check whether documents
// (.docx, .doc) and sheets (.xls) can be opened on this computer, each saying in a message box what
// was found and what is missing (a notice when nothing is, else an error); nothing is started.
// Modeless; it keeps no state between clicks and deletes itself when closed.
class w_mstest : public QWidget
{
    Q_OBJECT

public:
    explicit w_mstest(QWidget *parent = nullptr, OfficeCheck check = OfficeCheck());

    // The document test (the Word button).
    void cb_1_clicked();
    // The sheet test (the Excel button).
    void cb_2_clicked();

    QLabel *st_1() const { return m_notice; }
    QPushButton *cb_1() const { return m_word; }
    QPushButton *cb_2() const { return m_excel; }

private:
    void report(const OfficeCheck::Report &report);

    OfficeCheck m_check;
    QLabel *m_notice = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_word = nullptr;
};

} // namespace orv
