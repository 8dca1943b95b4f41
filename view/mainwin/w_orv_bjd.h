#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace orv {

class EditDispatch;
class HelpPanel;
class InstanceRegistry;
class MainCommands;
class MainToolbar;
class QuotationSheet;
class TagPalettes;
class m_main;
class uo_bjd;
class w_recoverfile;

// The main document window: one per process, showing one document held by its document control
// (uo_bjdview(), an uo_bjd) in the quotation sheet (sheet()). Along the top runs the toolbar of caption
// picture buttons whose commands MainCommands carries, the help panel sits in the top right corner,
// and the menu bar m_main forwards to the buttons.
//
// Its title is as_appname + "︱" + the document name, registered with the instance registry so that
// other instances can find it and ask it to come forward. It keeps the document's working folder,
// writes the document's row of the history log, shows the recent-files list and runs the crash check
// after setting up a new document.
//
// Document events return 0 when done and -1 after a failure (the message, if any, has been shown).
// When a document cannot be made ready (no working folder, or the document control fails to create,
// open or reopen it) the process ends at once, without the closing question; a working folder that
// the failed open had just unpacked into is removed first.
class w_orv_bjd : public QMainWindow
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // Ends the process with the exit code; nothing of the window's closing runs.
    using ProcessEnd = std::function<void(int code)>;

    explicit w_orv_bjd(QWidget *parent = nullptr);
    ~w_orv_bjd() override;

    // The main window of the process as the start-up opens it: deleted when closed, message boxes
    // parented to it, shown maximized. Once it has been painted (FirstPaint), ue_opened, then
    // ue_showrighthelp, then loadWindowIcon are posted.
    static w_orv_bjd *open();

    uo_bjd *uo_bjdview() const { return m_document; }
    QuotationSheet *sheet() const { return m_sheet; }
    MainToolbar *toolbar() const { return m_toolbar; }
    m_main *menu() const { return m_menu; }
    MainCommands *commands() const { return m_commands; }
    EditDispatch *editDispatch() const { return m_dispatch; }
    HelpPanel *ole_webhelp() const { return m_help; }

    // Start-up, once the window is shown: names the history log (gs_logfile), loads it and the
    // reference data, prepares the find history, then follows the command line (as_command): nothing
    // → a new document; a working folder of ours → reopened; a ".orv" file → opened. A folder that is
    // not a working folder of ours, a file of another kind, a file another program holds or a path
    // that names nothing give a new untitled document instead.
    void ue_opened();

    // A new untitled document in a fresh working folder, titled "新建" or "新建" + the first number no
    // live window uses; posts ue_opentools, then the crash check.
    int ue_newfile();
    // Opens the document file as_pathfile (into the working folder, made first when missing); on
    // success sets the title and posts the log write, then ue_opentools.
    int ue_openfile();
    // Reopens the working folder as_tempname; -1 without a folder. On success sets the title and posts
    // the log write, then ue_opentools.
    int ue_opentemp();
    // Saves (asking for a file only when the document has none) or saves under a new name; on
    // success sets the title, empties the undo history and posts the log write. -1 when not saved.
    int ue_save();
    int ue_saveas();
    // Opens a document file from the recent-files list: brings forward the window that shows it,
    // opens it here when this window holds an untitled document without changes, else starts a new
    // instance on it.
    void ue_hisopenfile(const QString &filename);
    // The open command: asks for a file and shows it as ue_hisopenfile does.
    void openDocument();
    // Shows the toolbox beside the document (when the program has one) and gives the title band the
    // focus.
    void ue_opentools();
    // Finds the next occurrence of the text, once more from the top when none follows.
    void ue_findtext(const QString &finddata);
    // Writes and shows the help page in the help panel.
    void ue_showrighthelp();
    // Gives the window the program's icon, when the program folder has it.
    void loadWindowIcon();
    // The crash check: opens the recovery window when documents left open by a crash are found.
    void ue_checkerrfile();
    void ue_openrecoverfile();
    // Switches the undo and redo buttons and menu items (raised by the undo history).
    void ue_setdostatus(bool undo, bool redo);

    // True when the document has unsaved changes: in its tables, or a template of its working folder
    // changed on disk since the document was loaded or saved.
    bool wf_checkmodified();
    // Empties the four document tables without counting their rows as deleted.
    void wf_datareset();
    int wf_addrc(int currentrow);
    int wf_find() { return 1; }

    // The working folder, the history log and the recent-files list.
    int wf_createcache();
    int wf_log(int logflags);
    void wf_getlog();

    // Runs before the window closes: 1 keeps it open, 0 lets it close. Asks whether to save changes,
    // marks the log row closed and deletes the working folder (only a working folder of ours). After
    // the mark no history-log write of this window runs any more.
    int closequery();

    w_recoverfile *recoverWindow() const { return m_recoverWindow; }

    // The File menu and the recent-files list: m_lognone ("无") and m_log1..m_log7.
    QMenu *m_file() const;
    QMenu *m_history() const;
    QAction *m_lognone() const;
    QAction *m_log(int i) const;

    // The clock that names working folders; an empty one reads the system clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // How every main window ends the process; returns the previous way. An empty one restores the
    // program's own (the application's event loop ends with the code).
    static ProcessEnd setProcessEnd(ProcessEnd end);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void relayout();
    // The window's activate event: current folder, recent files, Edit menu.
    void activated();
    void setDocumentTitle(const QString &name);
    // Registers the window under its working folder's key (none while it has no folder).
    void registerWorkingFolder();
    QString untitledName() const;
    // The name the window shows for the document of as_pathfile: its own (as_bjdmc) when this window
    // can claim the file; when another window holds it, that of a copy ("x（副本）"), which keeps no
    // file name, so that its first save asks for one, and which says so.
    QString ownNameOrCopy();
    void closeRecoverWindow();
    // Falls back to a new untitled document after a command-line argument that gave none.
    void newDocumentInstead();
    // Opens `path` here when this window holds an untitled document without changes, else in a new
    // instance; the checks of the caller have passed.
    void openHereOrElsewhere(const QString &path);
    // After an open: the log write (with `logflags`), then ue_opentools.
    void postOpenedWork(int logflags);
    // Once the document first counts as changed after it was made, opened or saved, its row of the
    // history log says that its working folder holds an edit, which a crash would leave to recover.
    void noteChange();
    void endProcess(const QString &extractedFolder = {});
    void focusTitleBand();
    int focusedDayRow() const;

    uo_bjd *m_document = nullptr;
    QString m_documentName; // as the window title shows it
    QuotationSheet *m_sheet = nullptr;
    std::unique_ptr<TagPalettes> m_palettes;
    MainToolbar *m_toolbar = nullptr;
    m_main *m_menu = nullptr;
    MainCommands *m_commands = nullptr;
    EditDispatch *m_dispatch = nullptr;
    HelpPanel *m_help = nullptr;
    InstanceRegistry *m_registry = nullptr;
    // The same window under its working folder's key, so that recovery finds the window of a folder.
    InstanceRegistry *m_folderRegistry = nullptr;
    QPointer<w_recoverfile> m_recoverWindow;
    Clock m_clock;
    // Set once the closing has marked the log row closed, or the process is ending: no later log
    // write may reopen the row, and the window closes without asking again.
    bool m_closed = false;
    // The folder a document file was unpacked into, which an open refused after its first paint leaves to
    // be removed as a failed open does; empty for a reopened working folder, which stays for a recovery.
    QString m_unpackedFolder;
    // What the window's row of the history log last said of its working folder: nothing yet (a document
    // being made or opened), that it holds nothing beyond its file or a new document, or that it holds
    // an edit.
    enum class LogState { None, Unedited, Edited };
    LogState m_logState = LogState::None;
};

} // namespace orv
