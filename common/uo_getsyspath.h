#pragma once

#include <QString>

namespace orv {

// Where the signed-in user's folders lie. The start-up keeps one instance for the life of the process.
class uo_getsyspath
{
public:
    // Path of the user's documents folder, or a null string when the system names no existing folder.
    QString uf_getmydocuments() const;
};

} // namespace orv
