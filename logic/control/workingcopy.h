#pragma once

#include "runtime/table.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace orv {

// Keeps the table files of a document's working folder as the live tables are, so that a crash loses
// at most the last edit: the document control hands it the tables after each undo step, and a thread of
// its own writes them, each file through a temporary file renamed over it, while the operator goes on.
// Only the newest tables wait: tables handed on before a write started are replaced by newer ones.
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

    // The four table files written into `folder` from the tables, text line breaks marked as a save marks
    // them (the header's last row only), then the current data version into the folder's ini. False when
    // a file could not be written.
    static bool writeTableFiles(const Tables &tables);
    // A copy of a live table for its table file: text line breaks marked in every row (a header: in its
    // last row, the one a document uses).
    static Table tableFileCopy(const Table &live, bool header);

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Tables> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // last: started once the members above exist
};

} // namespace orv
