#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orv {

struct ProcessInfo
{
    qint64 pid = 0;
    QString executable; // full path of the running program file
    uint owner = 0; // the user id the process runs under
};

// A snapshot of the running processes read from /proc.
class ProcessList
{
public:
    // Every process whose program file can be read, with its owner; std::nullopt when /proc cannot be
    // listed.
    static std::optional<QList<ProcessInfo>> snapshot();
    static qint64 currentPid();
    // Full path of this process's program file.
    static QString currentExecutable();
};

} // namespace orv
