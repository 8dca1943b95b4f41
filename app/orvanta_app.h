#pragma once

#include "common/apperror.h"
#include "common/updateverifier.h"

#include <QString>

#include <functional>

namespace orv {

// Texts of the update hand-over.
inline const QString kMsgUpdateReleased = QStringLiteral("软件已发布更新，将启动软件的自动升级。");
inline const QString kMsgUpdateStartFailed = QStringLiteral("启动自升包出错！");

// How the start-up ended.
enum class StartOutcome {
    RaisedOtherWindow, // another instance shows the document and was brought forward; end the process
    StartedUpdatePackage, // a verified update package was started; end the process
    OpenedMainWindow, // the main window is open; the process lives as long as it
    NoWindow, // the main window could not be opened (already reported); end the process
};

// The application object: runs the start-up and carries the error hook.
class orvanta
{
public:
    orvanta();

    // Runs the start-up for the command-line text that follows the program's own name (empty when
    // there is none): sets the globals, keeps Orvanta.ini, then brings forward the window of an
    // already open document, starts a downloaded update package, or opens the main window and starts
    // the updater once the window has been painted (FirstPaint; at once when the window cannot open).
    // Never throws.
    //
    // An argument that names an existing file sets as_filename (its bare name), as_pathfile (its
    // full path) and as_bjdmc. Any other argument, such as the working folder of a document to
    // reopen, stays only in as_command; commandArgument() turns it into a path.
    StartOutcome open(const QString &commandline);

    // The error hook: every run-time error that nothing handled ends up here and is reported by
    // gf_apperror, which may end the process.
    static void systemerror(const AppErrorRecord &error);

    // Replaces the single-instance test (gf_single) of this object.
    void setSingleInstanceTest(std::function<bool()> test) { m_single = std::move(test); }

private:
    StartOutcome argumentBranch();
    StartOutcome updateBranch();
    StartOutcome handOverUpdate(const QString &version);

    std::function<bool()> m_single;
    // Set by a branch after which the updater runs.
    bool m_startUpdater = false;
};

// Restores the updater program from its spare copy when it is missing, then starts it in its own
// folder, asking it to keep its window hidden. Neither step reports anything.
void gf_getupdate();

// True when the recorded update version dwnverms is newer than the running software: it differs
// from "2020.01" as text and is numerically greater. A text that is not a number counts as 0.
bool isNewerVersion(const QString &dwnverms);

// The argument of a command line as a path: with leading and trailing spaces removed, and without
// its surrounding double quotes when it has both.
QString commandArgument(const QString &command);

} // namespace orv
