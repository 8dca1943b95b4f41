#pragma once

#include <QString>

namespace orv {

// The test that another program holds a file open before the file is replaced or packed: true when
// the file can be opened for reading, no other open of it holds a lock (a whole-file flock or a
// POSIX record lock, as office programs set on the documents they edit), and no office program marks
// it as open with a lock file beside it (LibreOffice's ".~lock." + the file's name + "#", whatever it
// holds). False for a missing or unreadable file.
bool canOpenExclusively(const QString &path);

} // namespace orv
