#pragma once

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace orv {

class InstanceRegistry;
class uo_bjd;
class w_recoverfile;

// The main document window: one per process, showing one document held by its document control
// uo_bjdview. Its title is as_appname + "︱" + the document name, registered with the instance
// registry so that other instances can find it and ask it to come forward. It keeps the document's
// working folder, writes the document's row of the history log, shows the recent-files list and runs
// the crash check after setting up a new document.
//
// Window events return 0 when done and -1 after a failure (the message, if any, has been shown).
class w_orv_bjd : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for a document file to open, starting in `startFolder`; the chosen path, or empty.
    using OpenFileDialog = std::function<QString(const QString &startFolder)>;
    using Clock = std::function<QDateTime()>;

    explicit w_orv_bjd(QWidget *parent = nullptr);
    ~w_orv_bjd() override;

    // The main window of the process as the start-up opens it: deleted when closed, message boxes
    // parented to it, shown, with ue_opened posted.
    static w_orv_bjd *open();

    uo_bjd *uo_bjdview() const { return m_document; }

    // Start-up, once the window is shown: names the history log (gs_logfile), loads it, loads the
    // interface dictionary ds_dic_sq, then follows the command line (as_command): nothing → a new
    // document; a working folder → reopened; a ".orv" file → opened. A folder that is not a working
    // folder of ours, a file of another kind, a file another program holds, a path that names nothing,
    // or a document that fails to open or reopen give a new untitled document instead.
    void ue_opened();

    // A new untitled document in a fresh working folder, titled "新建" or "新建" + the first number no
    // live window uses; posts the crash check.
    int ue_newfile();
    // Opens the document file as_pathfile (into the working folder, made first when missing); on
    // success sets the title and posts the log write.
    int ue_openfile();
    // Reopens the working folder as_tempname; on success sets the title and posts the log write.
    int ue_opentemp();
    // Saves (asking for a file only when the document has none) or saves under a new name; on
    // success sets the title, empties the undo history and posts the log write.
    int ue_save();
    int ue_saveas();
    // Opens a document file from the recent-files list or the Open command: brings forward the window
    // that shows it, opens it here when this window holds an untitled document without changes, else
    // starts a new instance on it.
    void ue_hisopenfile(const QString &filename);
    // The crash check: opens the recovery window when documents left open by a crash are found.
    void ue_checkerrfile();
    void ue_openrecoverfile();

    // The working folder, the history log and the recent-files list.
    int wf_createcache();
    int wf_log(int logflags);
    void wf_getlog();

    // Runs before the window closes: 1 keeps it open, 0 lets it close. Asks whether to save changes,
    // marks the log row closed and deletes the working folder (only a working folder of ours).
    int closequery();

    w_recoverfile *recoverWindow() const { return m_recoverWindow; }

    // The File menu and the recent-files list: m_lognone ("无") and m_log1..m_log7.
    QMenu *m_file() const { return m_fileMenu; }
    QMenu *m_history() const { return m_historyMenu; }
    QAction *m_lognone() const { return m_logNone; }
    QAction *m_log(int i) const { return m_logs.value(i - 1); }

    // The file dialog of the Open command; an empty one restores the program's own.
    void setOpenFileDialog(OpenFileDialog dialog) { m_openFileDialog = std::move(dialog); }
    // The clock that names working folders; an empty one reads the system clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenu();
    void setDocumentTitle(const QString &name);
    QString untitledName() const;
    void closeRecoverWindow();
    // Falls back to a new untitled document after a command-line argument that gave none.
    void newDocumentInstead();
    void openCommand();
    void newCommand();
    QString runOpenFileDialog(const QString &startFolder);

    uo_bjd *m_document = nullptr;
    InstanceRegistry *m_registry = nullptr;
    QPointer<w_recoverfile> m_recoverWindow;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_historyMenu = nullptr;
    QAction *m_logNone = nullptr;
    QList<QAction *> m_logs;
    OpenFileDialog m_openFileDialog;
    Clock m_clock;
    // Set once the closing has marked the log row closed: no later write may reopen it.
    bool m_closed = false;
};

} // namespace orv
