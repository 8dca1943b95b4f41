#pragma once

#include "logic/editing/editorparams.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orv {

class uo_bjd;
struct DocChange;
struct st_rcxm;

// The document window's half of the edit requests of its document control: it opens the item, package,
// day and day-arrangement editors with their parameter, waits for them and, after a saved edit, runs the
// edit refresh chain with one undo step; it relays the control's changes to the toolbox and asks for the
// focus of the day list after scrolling to a day. It has no widget: the main window makes one per
// document control, installs the editors and the toolbox state, and connects the signals below.
//
// The dispatch connects itself to the control's edit requests (editJdRequested, editTcRequested,
// editRcRequested, editRcJdRequested), to editSqClosed, flashDataRequested and scrollToRcRequested; the
// control's own half of each has run when the dispatch's half starts.
//
// An editor is a function that opens it modally with its parameter and gives its closing value: the
// save result after a saved edit, nothing when it closed without one (read as 0). The dispatch holds the
// post queue while an editor is open, so no refresh posted before runs inside it. An editor that is not
// installed is the placeholder noEditor(), which opens nothing.
class EditDispatch : public QObject
{
    Q_OBJECT

public:
    using ItemEditor = std::function<std::optional<int>(const st_editxm &)>; // w_orv_jd_edit
    using PackageEditor = std::function<std::optional<int>(const st_editxm &)>; // w_orv_tc_edit
    using DayEditor = std::function<std::optional<int>(qint64 rcid)>; // w_orv_rc_edit
    using DayArrangementEditor = std::function<std::optional<int>(const st_editrcjd &)>; // w_orv_rcjd_edit

    explicit EditDispatch(uo_bjd &doc, QObject *parent = nullptr);

    uo_bjd &document() const { return m_doc; }

    void setItemEditor(ItemEditor editor) { m_itemEditor = std::move(editor); }
    void setPackageEditor(PackageEditor editor) { m_packageEditor = std::move(editor); }
    void setDayEditor(DayEditor editor) { m_dayEditor = std::move(editor); }
    void setDayArrangementEditor(DayArrangementEditor editor) { m_dayArrangementEditor = std::move(editor); }
    // Whether the toolbox window is open; without it the toolbox counts as closed.
    void setToolboxOpen(std::function<bool()> open) { m_toolboxOpen = std::move(open); }

    // Whether the toolbox follows a change of the document: every change that wrote one of its tables
    // (the tree shows them all, the title and each day's order included), and every chain that rebuilt
    // the item lists or asked for the tree. It follows by the rows the change wrote
    // (toolboxFollowRequested), not by a build of the whole tree.
    static bool toolboxFollows(const DocChange &change);

    // Placeholder of an editor that does not exist yet: opens nothing and gives no closing value.
    static std::optional<int> noEditor();

    // Item dispatch: an existing item is looked up ("获取项目数据出错！" when it is missing) and a
    // sub-item opens the editor on its main item; a new item carries the request's day, self-paid flag
    // and kind. Saved: the edit refresh chain.
    void ue_editjd(const st_rcxm &xm);
    // Package dispatch (0: a new package). Saved: the edit refresh chain.
    void ue_edittc(qint64 tcid);
    // Day dispatch. Saved: the edit refresh chain, then the sheet scrolls to the edited day.
    void ue_editrc(qint64 rcid);
    // Day-arrangement dispatch; nothing for a day below 1 or a blank kind. Saved: as the day dispatch.
    void ue_editrcjd(qint64 rcid, const QString &lx);
    // After the control's own interface editing: a saved interface refreshes the open toolbox.
    void ue_editsqClosed(int closeValue);
    // Toolbox relay of the control's ue_flashdata: posts toolboxFlashRequested when the toolbox is open.
    void ue_flashdata();
    // Toolbox relay of a change the toolbox follows: posts toolboxFollowRequested when it is open.
    void ue_followchange();
    // After the control scrolled to a day: the day list takes the focus once the raiser has finished.
    void ue_scrolltorc(qint64 rcid);
    // The find request of the find dialog: searches on, and once more from the top when the search ran
    // off the end of the sheet.
    void ue_findtext(const QString &finddata);

    // After a saved edit of a day, the sheet is scrolled to that day (before the posted steps run).
    void scrollToDay(qint64 rcid);

signals:
    // Post-time requests for the main window: rebuild the toolbox tree (w_tools.ue_flashdata), bring it
    // up to date with the changes' writes (w_tools.followChanges), give the day list the focus, scroll the
    // sheet to a day row (uf_scrolltorow).
    void toolboxFlashRequested();
    void toolboxFollowRequested();
    void dayListFocusRequested();
    void scrollToRowRequested(int row);

private:
    bool toolboxOpen() const { return m_toolboxOpen && m_toolboxOpen(); }
    // Opens the editor within a change of the document (uo_bjd::uf_change): a saved edit (a closing
    // value of 1 or more) is followed by the edit refresh chain, with one undo step. Gives the closing
    // value (0 for none).
    template<typename Editor, typename Parameter>
    int openEditor(const Editor &editor, const Parameter &parameter);

    uo_bjd &m_doc;
    ItemEditor m_itemEditor;
    PackageEditor m_packageEditor;
    DayEditor m_dayEditor;
    DayArrangementEditor m_dayArrangementEditor;
    std::function<bool()> m_toolboxOpen;
};

} // namespace orv
