#pragma once

#include <QString>

namespace orv {

// The test that another program holds a file open before the file is replaced or packed: true when
// the file can be opened for reading and no other open of it holds a lock (a whole-file flock or a
// POSIX record lock, as office programs set on the documents they edit). False for a missing or
// unreadable file.
bool canOpenExclusively(const QString &path);

} // namespace orv
