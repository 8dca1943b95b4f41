#pragma once

#include "writeerror.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace orv {

// Puts the content into `out`. Returns false to give the file up, setting *error when it knows why.
using AtomicWriter = std::function<bool(QIODevice &out, QString *error)>;

// Writes a file whole or not at all. The content goes to a temporary file beside `path`, which is
// synced to the disk and renamed over `path` only when everything was written, so no caller can leave
// half a file behind: on failure an earlier file at `path` stays as it was and no temporary file
// remains. A symlink at `path` is followed (its target is replaced); an existing file keeps its
// permissions, and one the process may not write is left alone. Returns false and, when error is given,
// sets it: the system's error number of the step that failed (the name is a folder, creating the
// temporary file, writing it, putting it on the disk, renaming it), 0 when the content alone failed, and
// the reason (without the path).
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                                       WriteError *error = nullptr);

// The same for content that is streamed: `write` is called once with the open temporary file, a random
// access device. When it returns false without a reason, the reason is the file's own error; a write
// into the file that the system refused gives its error number, whatever the writer says.
[[nodiscard]] bool writeFileAtomically(const QString &path, const AtomicWriter &write,
                                       WriteError *error = nullptr);

// For tests, which cannot fill a disk or make one read-only: from now on the saves of files in `folder`
// and the folders inside it meet the system error `code` as such a disk gives it: ENOSPC, EDQUOT, EFBIG
// and EIO at the first write of data into the temporary file, any other code when the temporary file is
// created. Code 0 ends it.
void simulateWriteFailure(const QString &folder, int code);

} // namespace orv
