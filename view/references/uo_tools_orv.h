#pragma once

#include "logic/document/documentbundle.h"

#include <QIcon>
#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QFrame;

namespace orv {

class ReferenceTree;
class uo_icobutton;

// A reference page of the toolbox: one referenced document, read-only, as a tree whose nodes are
// dragged onto the sheet. The page keeps copies of the reference's rows of its own (the hidden tables,
// never shown), builds its tree once from them, and offers expand all, collapse all, a find box with
// its own history and a close button that asks the toolbox to cancel the reference.
class uo_tools_orv : public QWidget
{
    Q_OBJECT

public:
    // `toolbox` is the window that hosts the page (its w_parent).
    uo_tools_orv(QWidget *toolbox, const QString &appPath, QWidget *parent = nullptr);

    QWidget *w_parent() const { return m_toolbox; }
    qint64 orvid() const { return m_orvid; }
    const QString &orvname() const { return m_orvname; }
    const QString &temppath() const { return m_temppath; }
    // The reference the page shows: its id, name and the folder it was unpacked into.
    void setReference(qint64 orvid, const QString &orvname, const QString &temppath);
    // The reference's rows, copied once when the page opens.
    void setTables(DocumentBundle tables);
    const DocumentBundle &tables() const { return m_tables; }

    // Lays the page out for a page of that size (window units).
    void ue_resize(int getwidth, int getheight);
    // Builds the tree from the page's tables and the template files of its folder.
    void uf_flashorvstruct();
    // Selects the next node whose label contains the find box's text, and keeps the text in the box's
    // history (latest first, as on the structure page). False when none does.
    bool uf_find();

    ReferenceTree *tv_1() const { return m_tree; }
    QComboBox *dw_find() const { return m_find; }
    uo_icobutton *uo_col() const { return m_expandAll; }
    uo_icobutton *uo_exp() const { return m_collapseAll; }
    uo_icobutton *uo_find() const { return m_findButton; }
    uo_icobutton *uo_close() const { return m_close; }
    QLabel *st_message() const { return m_hint; }
    QLabel *p_1() const { return m_bandMarks[0]; }
    QLabel *p_2() const { return m_bandMarks[1]; }

signals:
    // The close button: the toolbox cancels the reference (which closes the page).
    void closeRequested(qint64 orvid);

private:
    void placeClose(int getwidth);

    QWidget *m_toolbox;
    qint64 m_orvid = 0;
    QString m_orvname;
    QString m_temppath;
    DocumentBundle m_tables;
    QList<QIcon> m_pictures;
    Table m_findHistory; // the page's own searched texts

    ReferenceTree *m_tree = nullptr;
    uo_icobutton *m_expandAll = nullptr;
    uo_icobutton *m_collapseAll = nullptr;
    uo_icobutton *m_findButton = nullptr;
    uo_icobutton *m_close = nullptr;
    QComboBox *m_find = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_band = nullptr;
    QLabel *m_bandMarks[2] = {nullptr, nullptr};
    QFrame *m_lineGrey = nullptr;
    QFrame *m_lineWhite = nullptr;
};

} // namespace orv
