#pragma once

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
// permissions. Returns false and, when error is given, sets it to the reason (without the path).
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &bytes,
                                       QString *error = nullptr);

// The same for content that is streamed: `write` is called once with the open temporary file. When it
// returns false without a reason, the reason is the file's own error.
[[nodiscard]] bool writeFileAtomically(const QString &path, const AtomicWriter &write,
                                       QString *error = nullptr);

} // namespace orv
