#pragma once

#include "logic/settings/templatemanager.h"

#include <QDialog>

class QFrame;
class QPushButton;
class QTableView;

namespace orv {

class TemplateListModel;
class uo_icobutton;

// The template manager window "模板管理" of the open document: the template list with the default
// tick, and the buttons to import ("增加模板"), delete ("删除模板") and open ("打开模板") a template.
// The window shows and forwards; TemplateManager holds the list and the rules.
class w_out_mb : public QDialog
{
    Q_OBJECT

public:
    // `header`: the document's live header table, whose scmb names the default template.
    explicit w_out_mb(SharedTable header, QWidget *parent = nullptr);
    ~w_out_mb() override;

    // Opens the window modal over `parent` (the main window) and returns when it has closed.
    // `chooseTemplate` makes the ticked template the document's default (empty: scmb is written into the
    // header); `markModified` marks the document modified after an import or a deletion (empty: the
    // header row is marked modified).
    static void open(QWidget *parent, SharedTable header, TemplateManager::ChooseTemplate chooseTemplate = {},
                     TemplateManager::MarkModified markModified = {});

    TemplateManager &manager() { return m_manager; }

    // Builds the list once the window is shown (posted by open()); closes the window when there is no
    // document header.
    void ue_opened();

    QTableView *dw_1() const { return m_list; }
    TemplateListModel *listModel() const { return m_model; }
    uo_icobutton *uo_add() const { return m_add; }
    uo_icobutton *uo_del() const { return m_del; }
    uo_icobutton *uo_edit() const { return m_edit; }
    QPushButton *cb_2() const { return m_close; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void runAndRefresh(int (TemplateManager::*command)());

    TemplateManager m_manager;
    TemplateListModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    uo_icobutton *m_add = nullptr;
    uo_icobutton *m_del = nullptr;
    uo_icobutton *m_edit = nullptr;
    QPushButton *m_close = nullptr;
    QFrame *m_lineDark = nullptr;
    QFrame *m_lineLight = nullptr;
};

} // namespace orv
