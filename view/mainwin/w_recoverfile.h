#pragma once

#include "runtime/table.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QTableWidget;

namespace orv {

class Recovery;

// The recovery window "恢复文件": lists the documents that the crash check marked in the log and lets
// the user reopen one (a click on its file column), reopen all ("全部恢复") or clear the list
// ("全部清除"). It works on its own copy of the rows, taken when it opens, so that a reload of ds_log
// meanwhile (which drops the crash check's marks) does not empty it. It closes itself (and is deleted)
// once its list is empty or a button has run; closing it any other way leaves the log as it is.
class w_recoverfile : public QWidget
{
    Q_OBJECT

public:
    // Opens beside `parent` without blocking it, listing the rows of `log` marked haderror > 0, and posts
    // ue_opened.
    w_recoverfile(QWidget *parent, const Table &log);
    ~w_recoverfile() override;

    // Closes the window when nothing is listed.
    void ue_opened();
    // Click on a listed row (1-based) in the named column: only the file column "compute_file" acts.
    void dw_errorfile_clicked(int row, const QString &column);
    // "全部恢复"
    void cb_2_clicked();
    // "全部清除"
    void cb_1_clicked();

    QTableWidget *dw_errorfile() const { return m_list; }
    QPushButton *cb_1() const { return m_clearAll; }
    QPushButton *cb_2() const { return m_recoverAll; }
    // Listed rows.
    int rowCount() const;

private:
    void showRows();

    std::unique_ptr<Recovery> m_recovery;
    QTableWidget *m_list = nullptr;
    QPushButton *m_recoverAll = nullptr;
    QPushButton *m_clearAll = nullptr;
};

} // namespace orv
