#pragma once

#include "logic/control/refreshchain.h"
#include "logic/costing/costingfigures.h"
#include "logic/document/changereach.h"
#include "logic/document/doccontext.h"
#include "logic/document/documentbundle.h"
#include "logic/document/documentclaim.h"
#include "logic/document/referencecaches.h"
#include "logic/document/ststructs.h"
#include "logic/publish/sqfilter.h"
#include "logic/text/templateview.h"
#include "runtime/table.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace orv {

class TextFinder;
struct TextMemo;
class UndoHistory;
class WorkingCopy;

// The document control: one quotation document held in its four tables, with the file events that
// create, open, reopen and save it. It has no widget; the sheet shows its tables and the main window
// hosts it. Every view of a table that shares the live rows is the same shared table, so a change
// through one is seen, with its row statuses, through all.
//
// Results follow the program's convention: file events return 1 when done, 0 when the user cancelled
// and -1 after a failure that has shown its message; checks return 0 to let the caller go on and -1
// to stop it.
//
// Every change of the document goes through one entry (uf_change, which uf_setvalue for a typed value
// and uf_refresh for a command's event without writes of its own use): the entry finishes what an open
// left for later before anything is written, then the command writes, the control looks up in
// RefreshChain's table what follows, runs it, records the one undo step there and emits `changed`.
// Posted calls go through PostQueue and run after the current handler chain, in posting order.
class uo_bjd : public QObject
{
    Q_OBJECT

public:
    using AcceptText = std::function<int()>;
    // A command of another part of the program with the program's integer result.
    using Service = std::function<int()>;
    // Opens the interface editor modally and gives its close value; nothing when it gave none.
    using InterfaceEditor = std::function<std::optional<int>(const st_editsq &)>;

    explicit uo_bjd(QObject *parent = nullptr);
    ~uo_bjd() override;

    // --- the four live tables and the views that share their rows
    const SharedTable &dw_orv_bjd_data() const { return m_header; }
    const SharedTable &dw_title() const { return m_header; }
    const SharedTable &dw_orv_bjd_jdbzsm() const { return m_header; }
    const SharedTable &dw_orv_xmlb_titlebg() const { return m_header; }
    const SharedTable &dw_orv_bjd_rc_data() const { return m_days; }
    const SharedTable &dw_rc() const { return m_days; }
    const SharedTable &dw_orv_bjd_rc_jindian_data() const { return m_items; }
    const SharedTable &dw_orv_bjd_jdbz() const { return m_items; }
    const SharedTable &dw_orv_bjd_sq_data() const { return m_interfaces; }

    // --- tables with rows of their own
    const SharedTable &dw_orv_bjd_rc_jindians_data() const { return m_dayItems; } // one day's item list
    const SharedTable &dw_orv_bjd_sqs_data() const { return m_interfacesCompanion; }
    const SharedTable &dw_zdlb() const { return m_fieldList; } // field rows of one list interface
    // Export/import buffers: the table files are written from and read into them.
    const SharedTable &dw_dr_bjd_data() const { return m_drHeader; }
    const SharedTable &dw_dr_bjd_rc_data() const { return m_drDays; }
    const SharedTable &dw_dr_bjd_rc_jindian_data() const { return m_drItems; }
    const SharedTable &dw_dr_bjd_sq_data() const { return m_drInterfaces; }
    // The reference caches: the rows of every document referenced into this one, for the life of the
    // control; never saved with the document.
    const ReferenceCaches &referenceCaches() const { return m_references; }
    const SharedTable &dw_yy_bjd_data() const { return m_references.header(); }
    const SharedTable &dw_yy_bjd_rc_data() const { return m_references.days(); }
    const SharedTable &dw_yy_bjd_rc_jindian_data() const { return m_references.items(); }
    const SharedTable &dw_yy_bjd_sq_data() const { return m_references.interfaces(); }
    // The document as the runs the control drives are given it: the four live tables, the reference
    // caches and the text memo (documentbundle.h).
    DocumentBundle bundle() const
    {
        return {m_header, m_days, m_items, m_interfaces, m_references, m_textMemo.get()};
    }

    // Current row of the title band dw_title (the header row in use): 0 when the header has no row.
    int titleRow() const;
    void setTitleRow(int row);

    // Head count h of the per-person figures, as uf_setrenshu last read it (at least 1).
    int headCount() const { return m_headCount; }

    // The computed values' view of the document as it is now: its items, days, header and head count.
    // It refers to the live tables, so build a new one after an edit (see calc::DocCtx).
    calc::DocCtx context() const;

    // --- the refresh of a change
    // A refresh chain's run: the steps between share one context of the document, and a refresh of any
    // event but the refresh command, an open and a dropped reference recomputes only what the change
    // reaches (the rows it wrote and the rows linked to them, and the parts that read them).
    void beginRefresh(DocEvent event);
    void endRefresh();
    // Makes every refresh recompute the whole document, as the refresh command does: the measure that a
    // partial refresh is checked against.
    void setWholeRefresh(bool whole) { m_wholeRefresh = whole; }

    // --- document file events
    // Replaces the content by an empty document: one header row, one day, no items and the interface
    // dictionary ds_dic_sq. Returns 1. Counts as not modified once the calls it posts have run; the
    // last of them asks the finder's views for the focus in the title band.
    int ue_newfile();
    // Marks the whole document as saved: every table's modified and deleted counts become 0.
    void ue_resetupdate();
    // 0 when the document may be saved, published or exported; -1 (after "文件没有任何行程！" when the
    // document has no day) otherwise.
    int uf_checkinput();
    // True when the document changed since it was created, loaded or saved.
    bool uf_checkmodified();
    // The same without accepting the sheet's pending edits first: what the tables hold now.
    bool hasChanges() const;
    // Saves the document: savetype 1 always asks for a file, any other value asks only when the
    // document has none yet (as_pathfile blank) or another window holds its file (documentClaim()). 1
    // saved, 0 cancelled, -1 failed (message shown; the previous file at the target stays as it was and
    // the document stays modified). A document that its next open would refuse (beyond the bounds of
    // documentlimits.h) is not saved, nor over a file that another window holds; the file saved is
    // claimed for this window. The document's name becomes the file's (as_bjdmc); when that changes it,
    // the write is a change of its own (DocEvent::Renamed), told to the views with `changed`.
    int ue_savefile(int savetype);
    // The file this document is the one writer of, among the windows of every instance.
    DocumentClaim &documentClaim() { return m_claim; }
    // Loads the four tables from the table files of the working folder as_tempname into the live
    // tables, through the export/import buffers' layouts, and runs the refresh chain. False after the
    // failing table's message. Each file is held to the document's bounds as it is read, unless
    // `boundsChecked` says that it was as it was unpacked.
    bool uf_importorvdata(bool boundsChecked = false);
    // Opens the document file as_pathfile into the working folder as_tempname. 1 or -1.
    int ue_openfile();
    // Reopens the working folder as_tempname as it stands (after a crash). 1 or -1.
    int ue_opentemp();

    // What the view that shows the document tells an open, so that the open makes before that view's
    // first paint only what the paint shows: how many days, from the first, its first screen can show
    // at most, and how to run a call once that screen is painted. Without both, or when the first screen
    // can show every day, an open makes everything at once.
    struct FirstScreen
    {
        std::function<int()> days;
        std::function<void(std::function<void()>)> afterPaint;
    };
    void setFirstScreen(FirstScreen screen) { m_firstScreen = std::move(screen); }
    // Whether an open still waits for its first paint to make the rest of the document (finishOpen).
    bool openPending() const { return m_openPending; }
    // Switches the four export/import buffers to the layouts of data version `vermsg` (the current
    // layout names followed by it). 0 when all four exist; -1 after
    // "程序无法匹配到…数据模型，无法打开文件！".
    int uf_changeversion(const QString &vermsg);
    // Looks for left-behind "*.orvtemp" folders of an older program and asks whether to reopen them.
    // Returns 1 when the user answered Yes, else 0.
    int ue_checkerrorfile();
    // Shows or hides the hidden tables (for a debug view of the control).
    void ue_setdebug(bool ifdebug);
    bool isDebug() const { return m_debug; }

    // --- services of the sheet, editing, text generation and costing
    // Accepts pending cell edits of the sheet: 0 when every view accepts, -1 when one refuses. Whatever
    // goes on to read the whole document passes here first, and finds what an open left for later made.
    int uf_accepttext();
    // Numbers and dates the days: ssts 1..n and rq the header's start date ksrq (date part) plus
    // ssts - 1 days, null without a start date (1900-01-01 counts as none); rcts becomes n. Without
    // days nothing is written. Returns 1.
    int uf_updatets();
    // Moves the day at `row` one place down (up) in the day list, makes it the current day and runs
    // its refresh (DayDown, DayUp) with its undo step. Returns the day's new row,
    // or 0 (nothing changed) when it is the last (first) day or `row` is no day.
    int uf_rcdown(int row);
    int uf_rcup(int row);
    // Inserts `days` new days before `currentRow` (below 1: at the end) and refreshes the document.
    // Returns the row of the last new day, or -1 (more than 31 days, fewer than 1 day, or an insert
    // that fails, each with its message where the program has one). After the refresh it asks the
    // finder's views for the focus in the day list.
    int uf_addrc(int currentRow, int days);
    // Reads the head count of the current header row into headCount(): its whole part, 1 when below
    // 1; a null head count keeps the previous value.
    int uf_setrenshu();

    // --- the one way a change enters the document
    // What a command writes into the document. True when it wrote what `event` is to follow; false when
    // it wrote nothing after all (refused, declined, an editor cancelled): then nothing follows.
    using Write = std::function<bool()>;
    // The gate of every change: what an open left for later is made first, so that the open's undo step
    // holds it and the command's step holds the command alone; then `write` runs (it may open a modal
    // editor), the sheet's pending edits are accepted once, what follows `event` (RefreshChain's table)
    // runs and the views are told with one `changed` signal. Returns what ran: no step when `write`
    // returned false.
    DocChange uf_change(DocEvent event, const Write &write);
    // A change whose writes are the sheet's pending edits alone, or were all made through uf_change's
    // gate before (an editor's save): uf_change without a write of its own.
    DocChange uf_refresh(DocEvent event);
    // A value typed into a cell of a sheet part: writes it to the part's table row (the header row
    // for the title band, the standards panel and the item-type band), applies the rules that come
    // with the column (a day's city brings its province and country), runs what follows the edit and
    // tells the views. -1 when the row is not there or the column refuses the value (nothing written).
    int uf_setvalue(RefreshChain::Part part, int row, const QString &column, const Value &value);
    // A value a command of a part sets (a day's picture chosen, the day's items put in another order):
    // after the sheet's pending edits are accepted, as for uf_refresh, written as a typed value is and
    // followed by `event` instead of the column's edit. -1, with nothing written and nothing run, when
    // the row is not there or the column refuses the value.
    int uf_setvalue(RefreshChain::Part part, int row, const QString &column, const Value &value,
                    DocEvent event);

    // Steps of the refresh chain (RefreshChain::run calls them in the order of its table).
    int uf_flashxmlist();
    int uf_flashrcsm();
    // The costing figures alone (the lodging and meal lists and FTDYF, zkbj, hsbj of header row 1).
    void flashFigures();
    // Records an undo step of the live tables, and hands them to the working copy, which writes them
    // into the working folder (as_tempname) while the operator goes on.
    void ue_savedo();
    void ue_cleardo();
    // Returns when the working folder's table files are written as last handed on (see ue_savedo).
    void waitForWorkingCopy();
    // Whether ue_savedo hands the tables on to the working copy (it does by default). A control that only
    // reads documents and keeps no work (a fuzz target) leaves the disk alone.
    void setKeepsWorkingCopy(bool keeps) { m_keepsWorkingCopy = keeps; }
    // Brings day rcid into view (0 or below: the last day).
    void ue_scrolltorc(qint64 rcid = 0);

    // --- command events: the control's own handling, then the signal the main window adds its part to
    // Edit requests of an item, a day and a package: emit editJdRequested, editRcRequested and
    // editTcRequested with the argument (the item request shows the wait pointer until the command
    // ends). The sheet hides its pop-ups on these requests.
    void ue_editjd(const st_rcxm &xm);
    void ue_editrc(int rcid);
    void ue_edittc(qint64 tcid);
    // One item kind's arrangement on a day: emits editRcJdRequested (the sheet's pop-ups stay up).
    void ue_editrcjd(int rcid, const QString &lx);
    // Publishes through uf_outputword and returns its result (1 published, 0 or -1 stopped); after a
    // publication ue_flashdata is posted.
    int ue_output();
    // Exports the cost sheet through uf_outputexcel and returns its result (1 or -1).
    int ue_outpuths();
    // Opens the interface editor for interface sqid (a negative id asks for a new one) with pwname
    // "bjd". A close value of 1 or more runs the refresh of an interface edit (InterfacesEdited: the
    // toolbox follows, one undo step). Emits editSqClosed with the close value (0 when the editor gave
    // none) in every case.
    void ue_editsq(int sqid);
    // Deletes interface sqid after the user's Yes (uf_delsq) and posts ue_flashdata; an id below 1
    // does nothing at all.
    void ue_delsq(int sqid);
    // Opens the header's default template (scmb, in the working folder), else the setting "DMoBan"
    // (in the program's template folder), with the default application for Word files.
    void ue_editmb();
    // Opens the given template, else the setting "DMoBan". A given name is accepted as a bare name in
    // the working folder or as a path whose file lies directly in it; anything else counts as missing.
    void ue_openmb(const QString &filename);
    // Deletes a template file of the working folder (same naming rule as ue_openmb) after the user's
    // Yes, unless another program holds it; posts ue_flashdata after a deletion. scmb stays as it is.
    void ue_deletemb(const QString &filename);
    // Makes `file` (a template's bare file name in the working folder; empty for the program-wide template
    // of the setting "DMoBan") the document's default template, the header's scmb, as a change of its own
    // (TemplateChosen: the toolbox follows, one undo step). Nothing is written, and no step recorded, when
    // the header names that template already or has no row. 1 chosen, 0 nothing to do.
    int chooseTemplate(const QString &file);
    // Takes over a node dropped from a referenced document: keeps the record as st_dropdata, emits
    // dropDataRequested and runs the drop import (logic/references/dropimport.h). A drop that changed
    // the tables runs the full refresh with one undo step; a template file that came in posts
    // ue_flashdata.
    void ue_dropdata(const st_tools_drop &dropdata);
    // A drop on the control's own surface: a drag record (nothing for a drop from outside the
    // process) becomes st_dropdata and is handed to ue_dropdata at once.
    void dragdrop(const std::optional<st_tools_drop> &record);
    // Emits flashDataRequested (the main window rebuilds the toolbox tree when it is open).
    void ue_flashdata();

    // Deletes interface sqid and its field rows after asking, then runs the refresh of an interface edit
    // (one undo step). -1 for an id below 1 or a missing interface (after "无法找到该接口！"), 0
    // otherwise (also when the user answered No).
    int uf_delsq(int sqid);
    // The publishing and cost-sheet commands as installed (0 and -1 while none is installed).
    int uf_outputword();
    int uf_outputexcel();
    // The row filter of the list interface in row `row` of the interface table (logic/publish/sqfilter.h).
    SqFilter uf_getsqfilter(int row) const;
    // The text of field `zdmc` in row `row` of `view` (logic/publish/sqdata.h): computed values of the
    // layout `layout` are evaluated on the document as it is now (so `view` is one of its live tables or
    // holds their rows in their order), dates take the setting "DateFormat" of ds_config.
    QString uf_getsqdata(const Table &view, const QString &layout, const QString &zdmc, int row) const;
    // The same with the document's computed values taken from `ctx` (a run that reads many values
    // builds the context once).
    QString uf_getsqdata(const Table &view, const QString &layout, const QString &zdmc, int row,
                         const calc::DocCtx &ctx) const;

    // Writes what a publication found out about the template into the interfaces: mbchk of each
    // interface row given (1 its bookmark was filled, -1 the template lacks it or it could not be filled).
    void uf_settemplatechecks(const QList<QPair<int, int>> &checks);

    void setOutputWord(Service service) { m_outputWord = std::move(service); }
    void setOutputExcel(Service service) { m_outputExcel = std::move(service); }
    void setInterfaceEditor(InterfaceEditor editor) { m_interfaceEditor = std::move(editor); }

    // The record of the last drop, kept until the next drop.
    const st_tools_drop &st_dropdata() const { return m_dropData; }
    // The item request the sheet's views fill before they raise ue_editjd.
    st_rcxm &rcxm() { return m_rcxm; }
    // The sheet's accept of pending edits (uf_accepttext). Without one every edit is accepted.
    void setAcceptText(AcceptText acceptText) { m_acceptText = std::move(acceptText); }

signals:
    // The one signal back to the views after a refresh chain has run: what happened and which steps ran.
    void changed(const orv::DocChange &change);
    void clearDoRequested(); // ue_cleardo: the undo history was emptied
    void scrollToRcRequested(qint64 rcid); // ue_scrolltorc: bring a day into view
    // Make `row` the current row of the day list.
    void dayRowRequested(int row);
    // Opening shows the please-wait pop-up (w_message) and posts its close at once.
    void waitMessageOpened(const QString &text);
    void waitMessageClosed();
    void debugChanged(bool ifdebug);
    // An open refused once its first screen was painted (finishOpen): the texts it went on to make would
    // take the document beyond its bound. The refusal has been shown and the tables are empty again; the
    // window that showed the document ends as after an open that failed.
    void openRefused();

    // The main window's part of the command events (editors, toolbox, reference import).
    void editJdRequested(const orv::st_rcxm &xm);
    void editRcRequested(int rcid);
    void editTcRequested(qint64 tcid);
    void editRcJdRequested(int rcid, const QString &lx);
    void editSqClosed(int closeValue);
    void flashDataRequested();
    void dropDataRequested(const orv::st_tools_drop &dropdata);

public:
    // --- editing, day item lists and undo
    // uf_flashxmlist (above) removes the item rows without an item number, recomputes the derived item
    // columns and the item and package texts, rebuilds the day item list table dw_orv_bjd_rc_jindians_data
    // (one row per day and item running on it, rcid = the day, in the day's order), puts the items into
    // their display order. ue_savedo and ue_cleardo (above) record a step of and empty the undo history
    // (undohistory.h); ue_cleardo then emits clearDoRequested. uf_delsq (above) refuses a field row and a
    // built-in interface with the interface manager's notices (interfaceDeletable) and -1, and returns 0
    // silently for an empty interfaces table.

    // The full refresh (refresh command, undo and redo, imported references); records no undo step.
    void uf_flash();
    // The undo history and the text finder of the document.
    UndoHistory &undoHistory() const { return *m_undoHistory; }
    TextFinder &finder() const { return *m_finder; }
    // One step back or forward in the undo history, after the sheet's pending edit has been accepted as a
    // step of its own; a full refresh is posted. 0 done, -1 nothing to do or the pending edit refused.
    int ue_undo();
    int ue_redo();
    // Editing commands (view/editing/documentcommands.h). Each asks first; -1 refused, 0 done or
    // declined; uf_clearjg 1 when it cleared something.
    int uf_delrcxm(qint64 rcid, qint64 jdid); // takes an item off a day
    int uf_canceltc(qint64 jdid); // dissolves a package
    int uf_delrc(qint64 rcid); // deletes a day with its items
    int uf_delxm(qint64 jdid); // deletes an item or package with its sub-items and members
    int uf_clearjg(int jgtype); // clears prices (1 standard, 2 self-paid, 3 all), discount (4), total (5)
    // Finds the next occurrence of ftext on the sheet from the view that last had the focus: 1 when a
    // hit is shown, 0 past the end of the item list or for a text of blanks (view/editing/textfinder.h).
    int uf_findtext(const QString &ftext);

    // --- item calculation and costing
    // uf_setrenshu (above) takes the head count from the current header row: its whole part, 1 when
    // below 1 or without a current row; a null head count keeps the previous one. uf_outputexcel
    // (above) runs the cost sheet export (costsheet.h) with the save dialog of the file-dialog service
    // (runtime/savefiledialog.h), unless a service was installed with setOutputExcel.

    // Rewrites the derived columns of every item row (view/costing/itemcolumns.h) under the wait
    // pointer, with the head count the header holds now (uf_setrenshu). Returns 0.
    int uf_flashxm();
    // Recomputes the costing figures: the head count (uf_setrenshu), then flashFigures (each value
    // written only when it changes). Pending edits of the sheet are not accepted here: a refresh chain
    // accepts them once, before its first step.
    void uf_flashhs();
    // The lodging and meal lists of the day view as the last uf_flashhs built them.
    const costing::DayViewLists &dayViewLists() const { return m_dayViewLists; }

    // --- text generation
    // uf_flashrcsm (above) regenerates every day's rcsm and rcsmflag from its template and then the
    // reception-standard texts: -1 when there is no day or when a day with a template has an rcid below
    // 1 (after "获取行程ID出错！"); otherwise uf_flashjdsm's result.

    // Regenerates the seven reception-standard texts of the header row from their code columns. -1
    // (texts unchanged) when there is no header row or the document has no day; 0 when done.
    int uf_flashjdsm();
    // Regenerates xmsm and xmsmflag of every item row except package rows, sub-items first. Returns 0, or
    // -1 when the texts would take the document beyond its bound (generateWithinBound).
    int uf_getxmsm();
    // Regenerates xmsm and xmsmflag of every package row from its members' marked texts. Returns 0, or -1
    // as uf_getxmsm.
    int uf_gettcsm();
    // The text steps above keep a memo of what each text was made from (logic/text/textmemo.h) and expand
    // only the texts whose inputs changed since; the texts stored are those of a full regeneration.
    const TextMemo &textMemo() const { return *m_textMemo; }
    // Forgets the memo: the next text steps make every text from its template. A new document, a
    // loaded one and the tables an undo or redo step restores forget it.
    void forgetTexts();
    // Makes every generated text again from the tables as they stand, with the head count they hold: the
    // item and package texts, then the day and reception-standard texts (for a step of the undo history,
    // which keeps none of them).
    void remakeTexts();
    // Tag operations of the tag palettes. Each changes one template and then runs its refresh
    // (DayTagsChanged or StandardTagsChanged).
    // Inserts bq at the caret of the current day's template (rcsmcode).
    void uf_addbq(const QString &bq);
    // Inserts bq at the caret of the current standard template; a blank bq empties that template.
    // Nothing (and no refresh) without a current row or when the current column is no code column.
    void uf_addjdbq(const QString &bq);
    // Replaces the current day's template by its display text rcsm (fixed text).
    void uf_converttxt();
    // Replaces the current standard's template by its generated text.
    void uf_convertjdtxt();
    // The sheet views that hold the day templates and the standard templates; without them the tag
    // operations find no current row and do nothing.
    void setTemplateViews(std::shared_ptr<TemplateView> days, std::shared_ptr<TemplateView> standards);

private:
    // --- editing, day item lists and undo (private)

    // --- item calculation and costing (private)
    costing::DayViewLists m_dayViewLists;

    // --- what each derived part of the document has yet to follow (private)
    // The parts a change may leave behind: the item lists step (derived columns, item and package texts,
    // day item lists, display order), the day texts, the day view lists of the costing, and the bounds
    // check.
    enum class Derived { ItemLists, DayTexts, DayViewLists, Bounds };
    static constexpr int kDerivedParts = 4;
    // Takes the live tables' accounts into what the next report carries and into what every derived
    // part has yet to follow.
    void collectWrites();
    // What `part` has yet to follow: everything written since it was last made (every table for a part
    // never made, and in a whole refresh).
    const DocWrites &pending(Derived part);
    // The part follows everything written so far.
    void made(Derived part);
    // The part is to be made whole the next time.
    void forgetMade(Derived part);
    bool isWholeRefresh() const { return m_wholeRefresh || m_refreshWhole; }
    // Holds a refresh open while a step runs: a step run outside a refresh chain makes its parts whole.
    class RefreshScope
    {
    public:
        explicit RefreshScope(uo_bjd &doc);
        ~RefreshScope();
        RefreshScope(const RefreshScope &) = delete;
        RefreshScope &operator=(const RefreshScope &) = delete;

    private:
        uo_bjd &m_doc;
        bool m_outer = false;
    };
    // The context of the refresh that runs, built on first use and shared by its steps; a step that
    // moves, inserts or deletes rows, writes a link of the rows or changes the head count drops it.
    const calc::DocCtx &refreshContext();
    void dropRefreshContext() { m_refreshContext.reset(); }
    DocWrites m_unreported;
    DocWrites m_pending[kDerivedParts];
    bool m_wholeRefresh = false;
    bool m_refreshWhole = false;
    DocEvent m_refreshEvent = DocEvent::Refresh; // of the refresh that runs, or ran last
    int m_refreshDepth = 0;
    std::optional<calc::DocCtx> m_refreshContext;

    // --- text generation (private)
    // The text steps on a context the caller built for several of them (over the live tables).
    // With a reach, the rows outside it keep their texts; with `only`, the other rows are left for later
    // (text::flashItemTexts).
    int flashItemTexts(const calc::DocCtx &ctx, const RowReach *reach = nullptr,
                       const QSet<int> *only = nullptr);
    int flashPackageTexts(const calc::DocCtx &ctx, const RowReach *reach = nullptr,
                          const QSet<int> *only = nullptr);
    int flashStandardTexts(const calc::DocCtx &ctx);
    // Runs a generation of texts (the text steps above) with a budget of what the document may still grow
    // by before its texts together pass doclimits::kMaxTextTotal (text::TextBudget), measured when the
    // generation first makes a text. False when the budget ran out: the generation stopped with its texts
    // unfinished and the document is beyond its bound (m_textsBeyond), so that no text step makes anything
    // until every text is made again, the change is taken back (ue_savedo), the open refused
    // (uf_importorvdata, finishOpen) and no save written. Inside a generation that runs, `generate` runs
    // within that one's budget.
    bool generateWithinBound(const std::function<void()> &generate);
    bool m_generating = false; // a generation runs
    // A generation ran out of its budget since every text was last made again (a new document, an open,
    // the refresh command, a dropped reference, an undo step's texts).
    bool m_textsBeyond = false;
    // Refuses the open whose texts ran out of their budget (m_textsBeyond) with its reason, and keeps
    // nothing of the document: its tables are empty, no undo step holds it and no working copy is written.
    void refuseOpenBeyondTexts();
    // The item rows whose texts the days up to `days` show: the items running on them, with the sub-items
    // and members the texts of those read.
    QSet<int> itemRowsShownWith(const calc::DocCtx &ctx, int days) const;
    std::shared_ptr<TemplateView> m_dayTemplates;
    std::shared_ptr<TemplateView> m_standardTemplates;

    // One of the four document tables as its table file carries it.
    struct TableFile
    {
        SharedTable live;
        SharedTable buffer;
        QString fileName;
    };
    // Header, days, items and interfaces, in this order.
    QList<TableFile> tableFiles() const;

    bool checkDataVersion(const QString &version);
    // Hands the live tables to the working copy when the document has a working folder of ours.
    void handOnWorkingCopy();
    void loadRows(int index, const Table &buffer);
    void restoreBufferLayouts();

    SharedTable m_header;
    SharedTable m_days;
    SharedTable m_items;
    SharedTable m_interfaces;
    SharedTable m_dayItems;
    SharedTable m_interfacesCompanion;
    SharedTable m_fieldList;
    SharedTable m_drHeader;
    SharedTable m_drDays;
    SharedTable m_drItems;
    SharedTable m_drInterfaces;
    ReferenceCaches m_references;

    // Tells the views of a change, with what was written since the change reported before.
    void emitChanged(DocChange change);
    // uf_change's one body. `acceptAfterWrite`: whether the sheet's pending edits are accepted after
    // the write (not for a typed value, which is the sheet's pending edit itself).
    DocChange enterChange(DocEvent event, const Write &write, bool acceptAfterWrite);
    // Both uf_setvalue: writes the value into the part's row, runs what follows `event` and tells.
    int setValueThen(RefreshChain::Part part, int row, const QString &column, const Value &value,
                     DocEvent event);
    // What the views were last told of: the tables' stamps and the derived data they show.
    struct Reported
    {
        quint64 header = 0;
        quint64 days = 0;
        quint64 items = 0;
        quint64 interfaces = 0;
        int headCount = 0;
        int titleRow = 0;
        costing::DayViewLists dayLists;
    };
    Reported reportedNow() const;
    Reported m_reported;

    // --- the open's first screen (finishOpen)
    // What an open left for after its first paint: the texts of the items, packages, days and reception
    // standards off its first screen, and the bounds check of the texts made since the open's own check.
    // Taken in by the open's undo step, its working copy and its saved state, as if the open had made
    // everything at once. Runs after that paint, and before whatever reads or changes the document
    // earlier: every change passes it at its one entry (uf_change), before anything is written, and so
    // do the looks at the whole document (uf_accepttext, which a save, undo and redo pass; a publication,
    // the cost sheet, a find). Nothing when no open waits.
    void finishOpen();
    using Stamps = std::array<quint64, 4>;
    Stamps tableStamps() const;
    FirstScreen m_firstScreen;
    // While an open's refresh runs: the days whose texts it makes at once (-1: every text).
    int m_openDays = -1;
    bool m_openPending = false;
    // The tables as the open left them (and its own reset of their row states).
    Stamps m_openStamps {};

    int m_titleRow = 0;
    int m_headCount = 1;
    // The head count the derived item columns were last made with (0: not made yet).
    int m_itemColumnsHeadCount = 0;
    bool m_debug = false;
    AcceptText m_acceptText;

    Service m_outputWord;
    Service m_outputExcel;
    InterfaceEditor m_interfaceEditor;
    st_tools_drop m_dropData;
    st_rcxm m_rcxm;
    std::unique_ptr<UndoHistory> m_undoHistory;
    std::unique_ptr<TextFinder> m_finder;
    std::unique_ptr<TextMemo> m_textMemo;
    std::unique_ptr<WorkingCopy> m_workingCopy;
    bool m_keepsWorkingCopy = true;
    DocumentClaim m_claim;
};

} // namespace orv
