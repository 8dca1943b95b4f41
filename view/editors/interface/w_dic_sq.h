#pragma once

#include "logic/document/ststructs.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QTableView;

namespace orv {

class InterfaceManager;
class TableModel;
class uo_icobutton;
class uo_bjd;

// The interface manager "接口管理" beside the document window: every row of the document's interface
// table in one list, with add, delete, edit and find. A thin window over InterfaceManager; the add and
// edit buttons open the interface dialog. Each change is handed to the document control as an interface
// edit: one undo step of its own, and the toolbox follows.
class w_dic_sq : public QWidget
{
    Q_OBJECT

public:
    // Opens the interface dialog and gives its close value (the saved sqid, or nothing).
    using EditorOpener = std::function<std::optional<int>(const st_editsq &, w_dic_sq &)>;

    w_dic_sq(uo_bjd &doc, QWidget *parent = nullptr);
    ~w_dic_sq() override;

    // A new manager window, deleted when it closes, shown beside `parent`.
    static w_dic_sq *open(uo_bjd &doc, QWidget *parent);

    InterfaceManager &manager() const { return *m_manager; }
    void setEditorOpener(EditorOpener opener) { m_openEditor = std::move(opener); }

    QTableView *dw_sq() const { return m_list; }
    QComboBox *dw_find2() const { return m_find; }
    uo_icobutton *uo_add() const { return m_add; }
    uo_icobutton *uo_del() const { return m_del; }
    uo_icobutton *uo_edit() const { return m_edit; }
    uo_icobutton *uo_find2() const { return m_findButton; }

    // The list's current row (0: none) and the way to set it.
    int currentRow() const;
    void setCurrentRow(int row);

    void uo_add_clicked();
    void uo_edit_clicked();
    void uo_del_clicked();
    void uo_find2_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void afterSave(int sqid, bool sortFirst);

    uo_bjd &m_doc;
    std::unique_ptr<InterfaceManager> m_manager;
    EditorOpener m_openEditor;
    TableModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    QComboBox *m_find = nullptr;
    uo_icobutton *m_add = nullptr;
    uo_icobutton *m_del = nullptr;
    uo_icobutton *m_edit = nullptr;
    uo_icobutton *m_findButton = nullptr;
    QFrame *m_lineGrey = nullptr;
    QFrame *m_lineWhite = nullptr;
};

} // namespace orv
