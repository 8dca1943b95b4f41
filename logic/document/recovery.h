#pragma once

#include "runtime/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv {

// Documents left open by a crash: log rows with hadclose 0 whose working folder is still there. The
// crash check marks them, and a recovery list reopens them (bringing forward the window of an
// instance that shows the document, else starting a new instance on its working folder) or clears
// them.
class Recovery
{
public:
    // The crash check: for every row of the log with a name and hadclose neither empty nor 1, sets
    // haderror 1 when its working folder passes isValidWorkingFolder() and no live window is registered
    // under the folder's key (folderKey()), else 0. Titles tell nothing here: two documents may share a
    // name, and every new document takes the first free untitled name, a crashed one's included. Rows with
    // hadclose empty or 1 stay as they are. Changes the table only; returns the number of rows with haderror
    // > 0 (compute_haserror).
    static int checkErrFile(Table &log);

    // Working folders that nothing can bring back any more: the valid working folders under the folder of
    // working folders (isValidWorkingFolder) that are not `ownFolder`, that no live window is registered
    // under (folderKey()), that no row of the log names with hadclose 0 (holding an edit: open, or left
    // open by a crash), and that were last changed before `now` less kAbandonedAfterSeconds (an instance
    // that is starting has not registered its folder yet). In name order.
    static constexpr qint64 kAbandonedAfterSeconds = 10 * 60;
    static QStringList abandonedFolders(const Table &log, const QString &ownFolder, const QDateTime &now);
    // Asks "发现" + count + "个无法恢复的文件缓存目录，是否删除？" (Yes and No) when there are any; on Yes
    // deletes each (WorkingFolder::remove). Returns the number deleted.
    static int offerToDiscard(const QStringList &folders);

    // Window title of the document of a log row: "Orvanta澜帆计调︱" + orvname without its extension.
    static QString windowTitle(const QString &orvname);
    // The name under which a document window registers its working folder with the instance registry,
    // beside its title, so that other instances find the window that shows a given folder.
    static QString folderKey(const QString &tempname);

    // Reopens the document of a log row: brings forward the window that shows its working folder, else
    // starts a new instance of the program with the working folder as its only argument. A folder that is no
    // longer a working folder is never handed on. True when done; false after the message
    // "恢复“" + orvname + "”文件出错！".
    static bool reopen(const QString &orvname, const QString &tempname);

    // The recovery list: a copy of the log's rows with haderror > 0, in log order.
    explicit Recovery(const Table &log);

    const SharedTable &list() const { return m_list; }
    int rowCount() const { return m_list->rowCount(); }
    // compute_file of a listed row: orvname, followed by "（" + pathname + "）" when the path is not blank.
    QString fileText(int row) const;

    // Reopens the document of a listed row, marks its log row handled whether that worked or not, and
    // drops it from the list. False for a row that is not listed.
    bool recoverOne(int row);
    // Reopens every listed document in list order, marks each (the log is saved after each) and
    // empties the list.
    void recoverAll();
    // Asks "您确定要清除所有待恢复文件数据吗？"; on Yes marks every listed row handled without reopening
    // any, saves the log once and empties the list. False when nothing was done (No, or no row).
    bool clearAll();

private:
    // Re-reads gs_logfile, sets hadclose 1 and haderror 0 on the first row with the same orvname,
    // pathname and tempname as each of the listed rows, and saves the log.
    void markHandled(int first, int last);

    SharedTable m_list;
};

} // namespace orv
