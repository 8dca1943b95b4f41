#pragma once

#include "runtime/table.h"
#include "runtime/writeerror.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace orv {

// Keeps the table files of a document's working folder as the live tables are, so that a crash loses
// at most the last edit: the document control hands it the tables after each undo step, and a thread of
// its own writes them while the operator goes on. Only the newest tables wait: tables handed on while a
// write is under way are replaced by newer ones, and the next write covers all of them.
//
// Only the tables whose rows differ from those last written go to disk. The files of one write form one
// generation (commit()): a crash leaves either the generation before or the new one, never a mix of two
// edits, once settle() has run on the folder.
//
// A write that fails is passed over (the next step, and the save, write the files again); a save waits
// for a write under way (wait()) before it writes and packs the same files.
class WorkingCopy
{
public:
    WorkingCopy();
    ~WorkingCopy(); // waits for the write under way; tables still waiting are dropped
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

    // The four tables in the order of the document's table files; copies are cheap, rows are shared.
    struct Tables
    {
        QString folder;
        Table header;
        Table days;
        Table items;
        Table interfaces;
    };
    void write(Tables tables);

    // Returns when nothing waits and no write is under way.
    void wait();

    // One file of a generation: its name in the working folder and the table it holds, line breaks
    // already marked (tableFileCopy()).
    struct File
    {
        QString name;
        Table table;
    };
    // Writes the files, and the current data version into the folder's ini when `stampVersion`, as one
    // generation: each into a staging folder inside the working folder, then a list of them marked complete,
    // then each moved over its file. False when a file could not be written, with the system's error
    // number in *error; the folder then holds the generation before.
    static bool commit(const QString &folder, const QList<File> &files, bool stampVersion,
                       WriteError *error = nullptr);
    // Finishes a generation that a crash interrupted after it was complete and drops one that was not,
    // so that the table files of `folder` are one generation. Readers of a working folder call it first.
    // False when a complete generation could not be moved into place, with the system's error number in
    // *error.
    static bool settle(const QString &folder, WriteError *error = nullptr);
    // The staging folder's name: hidden and a sub-folder, so never packed into a document.
    static const QString kStagingFolder;
    // A copy of a live table for its table file: text line breaks marked in every row (a header: in its
    // last row, the one a document uses).
    static Table tableFileCopy(const Table &live, bool header);

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Tables> m_waiting;
    std::optional<Tables> m_written; // the writer's own: what the folder's files hold
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // last: started once the members above exist
};

} // namespace orv
