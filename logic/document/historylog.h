#pragma once

#include "runtime/table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace orv {

// The layout of the history log and its columns. One row per logged document.
namespace loglayout {
inline const QString kLog = QStringLiteral("d_log_data");
inline const QString kErrors = QStringLiteral("d_log_error"); // the recovery list: the same columns
inline const QString orvname = QStringLiteral("orvname"); // file name with extension
inline const QString pathname = QStringLiteral("pathname"); // full path of the document file
inline const QString mtime = QStringLiteral("mtime"); // when the row was last written
inline const QString tempname = QStringLiteral("tempname"); // the document's working folder
inline const QString hadclose = QStringLiteral("hadclose"); // 0 open, 1 closed (or recovered)
inline const QString haderror = QStringLiteral("haderror"); // 1: left open by a crash (in memory only)
inline const QString orvver = QStringLiteral("orvver"); // data version of the program that wrote it
} // namespace loglayout

// One entry of the recent-files list.
struct RecentEntry
{
    QString text; // the document's file name
    QString tag; // the document's path
    bool visible = false;
};

// What the recent-files submenu shows: "无" alone while the log has no row, else up to seven entries
// newest first. An entry keeps the position of its row, so a row without name or path leaves its
// entry hidden. Rows of documents never saved (a working folder, no path) are not counted at all.
struct RecentFiles
{
    static constexpr int kEntries = 7;

    bool noneVisible = true;
    QList<RecentEntry> entries = QList<RecentEntry>(kEntries);
};

// The history log shared by every instance: <program>/data/log/202010.xml (gs_logfile), held in the
// global store ds_log. Instances share the file: every write re-reads the file, changes the rows of one
// document and replaces the whole file (atomically), one instance at a time (update()).
class HistoryLog
{
public:
    // An empty table on the layout d_log_data.
    static Table newTable();
    // The global store ds_log, made an empty log table when nothing was loaded into it yet.
    static Table &store();
    // <apppath>/data/log/202010.xml
    static QString filePath(const QString &apppath);

    // Replaces ds_log by the rows of gs_logfile (none when the file is missing or cannot be read),
    // newest first, and returns the recent-files list they give.
    static RecentFiles load();
    // The recent-files list of a log sorted newest first.
    static RecentFiles recentFiles(const Table &log);

    // The logflags of record() for an open document whose working folder holds nothing that its file (or,
    // never saved, a new document) does not: its row's hadclose stays empty, so that a crash of its window
    // offers nothing to recover. From its first change on, the document is recorded with 0.
    static constexpr int kUnedited = -1;

    // Records the open document (as_filename, as_pathfile, as_tempname) as the newest row, with hadclose =
    // logflags (0 open, 1 closing; any other value leaves it empty) and haderror 0, and saves the log
    // after re-reading gs_logfile. A saved document is keyed on its full path: rows of that path go,
    // except a row of another working folder that a crash left open (hadclose 0, folder still valid),
    // whose folder may hold newer work. A document never saved is keyed on its working folder and named
    // `untitledName` (the folder's name when blank); it is listed with an empty path, and closing it (1)
    // removes its row instead. Its first save takes the place of its folder's row. Returns -1 without
    // writing when the document has neither a path and name nor a working folder, else 0; a failed save
    // leaves the previous file as it was and is not reported. `now` stamps the row (the current time
    // when null).
    static int record(int logflags, const QDateTime &now = {}, const QString &untitledName = {});

    // The saved document whose working folder is `workingFolder` as gs_logfile's newest row of that folder
    // names it: its file name and full path; empty for a document never saved or a folder not logged.
    struct Document
    {
        QString fileName;
        QString path;
    };
    static Document documentIn(const QString &workingFolder);

    // Sorts a log newest first (by mtime, stable).
    static void sortNewestFirst(Table &log);
    // When gs_logfile exists: empties the table and reads the file into it; false when the file cannot
    // be read (the table is then empty). A missing file leaves the table as it is. A file that cannot be
    // read is moved aside (its name followed by ".damaged-" and a time stamp) and the user told where,
    // so that no later write replaces the rows it may hold.
    static bool reload(Table &log);
    // Saves the log to gs_logfile; false when the file could not be replaced.
    static bool save(const Table &log);
    // Reloads the log (reload()), hands it to `change` and saves it, while no other instance's update of
    // gs_logfile runs: instances started together each write their row, and none of them drops another's.
    // An update that waits too long for the others goes on without them. False when the save failed.
    static bool update(Table &log, const std::function<void(Table &)> &change);
};

} // namespace orv
