#pragma once

#include "common/u_class.h"
#include "runtime/processlist.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

// Counts the running processes of the current user started from a program file of the same name as
// this process. Names are compared exactly, letter case included, and only the file name counts (not its
// folder), so a program installed twice in different folders still counts as one program. Another
// user's processes never count: each user runs the program and its updater on their own.
class u_singleinstanceclass : public u_class
{
public:
    using Snapshot = std::optional<QList<ProcessInfo>>;

    // Number of processes of this program, this one included; -1 when the process list cannot be read.
    int hadrunning() const;
    // Same count over a given process list, for the process ownPid. This process's name and owner are
    // the ones the list gives for ownPid; when ownPid is missing from the list nothing counts and the
    // result is 0.
    static int hadrunning(const Snapshot &processes, qint64 ownPid);

    // This process's program file name as the process list gives it; empty when it cannot be read.
    QString get_exename() const;
    static QString get_exename(const Snapshot &processes, qint64 ownPid);

    // The name compared for a process entry: the file name of its program.
    static QString programName(const QString &executable);
};

// True when this process is the only running process of its program file name. A process list that
// cannot be read counts as "only one", so a start-up never stops for want of the list.
bool gf_single();
bool gf_single(const u_singleinstanceclass::Snapshot &processes, qint64 ownPid);

} // namespace orv
