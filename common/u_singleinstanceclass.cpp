#include "u_singleinstanceclass.h"

#include <QFileInfo>

#include <algorithm>

namespace orv {

namespace {

// The kernel marks the program file of a process whose file was replaced (for instance by an update)
// with this suffix; the process still runs that program.
const QString kDeletedSuffix = QStringLiteral(" (deleted)");

} // namespace

QString u_singleinstanceclass::programName(const QString &executable)
{
    QString name = QFileInfo(executable).fileName();
    if (name.endsWith(kDeletedSuffix))
        name.chop(kDeletedSuffix.size());
    return name;
}

int u_singleinstanceclass::hadrunning() const
{
    return hadrunning(ProcessList::snapshot(), ProcessList::currentPid());
}

int u_singleinstanceclass::hadrunning(const Snapshot &processes, qint64 ownPid)
{
    if (ownPid < 1 || !processes)
        return -1;
    // The own entry may lie anywhere in the list, so the names are compared only once it is found.
    const auto self = std::find_if(processes->cbegin(), processes->cend(),
                                   [ownPid](const ProcessInfo &p) { return p.pid == ownPid; });
    if (self == processes->cend())
        return 0;
    const QString own = programName(self->executable);
    if (own.isEmpty())
        return 0;
    return int(std::count_if(processes->cbegin(), processes->cend(), [&](const ProcessInfo &p) {
        return p.owner == self->owner && programName(p.executable) == own;
    }));
}

QString u_singleinstanceclass::get_exename() const
{
    return get_exename(ProcessList::snapshot(), ProcessList::currentPid());
}

QString u_singleinstanceclass::get_exename(const Snapshot &processes, qint64 ownPid)
{
    if (ownPid < 1 || !processes)
        return {};
    for (const ProcessInfo &p : *processes) {
        if (p.pid == ownPid)
            return programName(p.executable);
    }
    return {};
}

bool gf_single()
{
    return gf_single(ProcessList::snapshot(), ProcessList::currentPid());
}

bool gf_single(const u_singleinstanceclass::Snapshot &processes, qint64 ownPid)
{
    return u_singleinstanceclass::hadrunning(processes, ownPid) <= 1;
}

} // namespace orv
