#pragma once

#include <QString>

namespace orv {

// Why a file could not be written: the system's error number (errno) of the step that failed, or 0 when
// the system refused nothing (the content could not be made, a check of the caller's), and what failed,
// for the log.
struct WriteError
{
    int code = 0;
    QString text;
};

// The cause of a failed write in the operator's words, saying what to change: a full disk, no permission
// to write there, a name that is a folder, a read-only file system, a missing folder and a few more by
// name, any other system error with the system's own description. Empty for 0.
QString writeErrorCause(int code);

// The system's own description of an error number, as the log and WriteError::text give it.
QString systemErrorText(int code);

// A message about a failed write followed by its cause on a line of its own; the message alone when the
// system gave no cause.
QString withWriteCause(const QString &message, int code);

} // namespace orv
