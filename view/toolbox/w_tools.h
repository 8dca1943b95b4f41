#pragma once

#include "logic/document/docwrites.h"
#include "logic/toolbox/documenttree.h"
#include "logic/toolbox/nodecommands.h"
#include "logic/toolbox/structuretree.h"
#include "logic/toolbox/toolboxplace.h"
#include "runtime/table.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

class uo_bjd;
class uo_icobutton;

// The toolbox "工具箱": a tool window beside the document window that shows the open document as the
// structure tree on its first page " 属性 " (tv_1), with expand all, collapse all, the reference
// button, a find box with its own history, and a pop-up menu per node code. Further pages (a
// referenced document each, its tree shown with treerows::fill from toolbox::referenceTree) are added
// with addPage and taken off with removePage; the reference commands are the hooks referenceFile,
// openReference and closeReference of commands(), and the reference nodes come from setReferenceRows.
//
// The tree follows the document's changes part by part (followChanges): the toolbox keeps the rows each
// change wrote (DocChange::writes) until its posted follow runs, then builds again only the days, items
// and blocks those rows reach (toolbox::DocumentTree) and changes only their nodes; a change that writes
// nothing the tree shows costs a look at the rows written. ue_flashdata builds the whole tree from the
// document control's tables and the working folder of the moment (the first build, an open, a published
// template, the references): the nodes found again keep their items (treerows::update), so what was
// expanded and selected stays; after an open the tree is filled afresh (treerows::fill). New nodes open
// as the expansion memory says (found again by their data). The memory is taken from the tree before a
// whole build and after the operator opens or closes a node; a follow leaves it as it is, so a node that
// a change took away and another brought back (an undo) opens as it was. The node commands
// (edit, delete, cancel package, publish, default template) act on the tree's current node through
// commands(), whose hooks reach the document window.
class w_tools : public QWidget
{
    Q_OBJECT

public:
    // Rows of the referenced documents' header cache (id, bjdmc) for the reference nodes; null: none.
    using ReferenceRows = std::function<const Table *()>;

    w_tools(uo_bjd &doc, toolbox::NodeCommands::Hooks hooks, QWidget *documentWindow);
    ~w_tools() override;

    // Makes the toolbox for the document window, places it beside the window (width and place from
    // the toolbox ini, height from the sheet's `sheetHeight` in pixels), shows it and posts its first
    // tree build. It deletes itself when closed and then keeps its width and place in the ini.
    static w_tools *open(uo_bjd &doc, toolbox::NodeCommands::Hooks hooks, QWidget *documentWindow,
                         int sheetHeight);

    toolbox::NodeCommands &commands() { return m_commands; }
    void setReferenceRows(ReferenceRows rows) { m_referenceRows = std::move(rows); }

    QTabWidget *tab_1() const { return m_tabs; }
    QWidget *tabpage_jg() const { return m_page; }
    QTreeWidget *tv_1() const { return m_tree; }
    QComboBox *dw_find() const { return m_find; }
    uo_icobutton *uo_col() const { return m_expandAll; }
    uo_icobutton *uo_exp() const { return m_collapseAll; }
    uo_icobutton *uo_find() const { return m_findButton; }
    uo_icobutton *uo_link() const { return m_link; }
    QMenu *m_popu() const { return m_menu; }
    // An action of the pop-up menu by its name: m_edit, m_del, m_l1, m_cancelltc, m_sc, m_swmr,
    // m_openyy, m_cancelyy.
    QAction *menuItem(const QString &name) const;

    // --- pages: the structure page stays first
    int addPage(QWidget *page, const QString &title);
    void removePage(QWidget *page);

    // --- the tree
    // Lets the document window paint what is pending, saves the expanded nodes, updates the whole tree
    // and, when it made new nodes, posts the restore.
    void ue_flashdata();
    // Brings the tree up to date with what the document's changes wrote since it last was: only the
    // nodes of the parts those rows reach. After an open, or before the first build, the whole tree.
    void followChanges();
    // The last build's result (-1: it stopped in the days).
    int uf_flashorvstruct();
    // Replaces the memory by the data of every expanded node; restores it onto the tree (when it holds
    // any: every other node closed). Both return 0.
    int uf_savetvexp();
    int uf_settvexp();
    const QStringList &expansionMemory() const { return m_expanded; }
    // Opens every node and selects the document node; closes every node below it.
    void expandAll();
    void collapseAll();
    // Finds the next node whose label contains the find box's text and selects it; the text goes into
    // the find history first. Nothing for a blank text.
    void ue_find();
    // The texts of the find history, latest first.
    QStringList findHistory() const;
    // Node data of the current node; nothing without one.
    std::optional<QString> currentData() const;
    static QString dataOf(const QTreeWidgetItem *item);
    static int pictureOf(const QTreeWidgetItem *item);

    // --- node commands on the current node
    void ue_jgedit();
    void ue_jgdel();
    void ue_jgcanceltc();
    void ue_sc();
    void ue_setdefault();
    // Right-click on `item`: makes it current and fits the menu to its code; false when the code gets
    // no menu (the node stays current).
    bool prepareMenu(QTreeWidgetItem *item);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rememberPlace();
    void buildPage();
    void buildMenu();
    void recordFindText(const QString &text);
    void itemsChanged();
    toolbox::TreeSource treeSource() const;
    // The whole tree from the parts as they stand: filled afresh (`fill`) or updated in place.
    void showWhole(bool fill);
    // Posts the restore of the memory onto the tree (uf_settvexp) after a whole build made new nodes.
    void postRestore();

    uo_bjd &m_doc;
    toolbox::NodeCommands m_commands;
    QPointer<QWidget> m_documentWindow;
    ReferenceRows m_referenceRows;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_page = nullptr;
    QTreeWidget *m_tree = nullptr;
    QComboBox *m_find = nullptr;
    uo_icobutton *m_link = nullptr;
    uo_icobutton *m_expandAll = nullptr;
    uo_icobutton *m_collapseAll = nullptr;
    uo_icobutton *m_findButton = nullptr;
    QMenu *m_menu = nullptr;
    QList<QIcon> m_pictures;
    QStringList m_expanded;
    QSet<QString> m_open; // m_expanded, to look up
    toolbox::DocumentTree m_parts;
    // What the changes wrote since the tree last followed them; after an open the whole tree.
    DocWrites m_pending;
    bool m_opened = false;
    Table m_findHistory;
    int m_lastResult = 0;
    int m_lastMade = 0; // items the last build made
    bool m_restorePending = false;
    bool m_keepsPlace = false;
    std::optional<toolbox::ToolboxPlace> m_place;
};

} // namespace orv
