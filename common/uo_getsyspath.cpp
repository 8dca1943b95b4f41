/*
 * Passes on the system's documents folder only when it exists as a directory, otherwise a null
 * string.
 */
#include "uo_getsyspath.h"

#include "runtime/systempaths.h"

#include <QFileInfo>

namespace orv {

QString uo_getsyspath::uf_getmydocuments() const
{
    const QString path = SystemPaths::documentsFolder();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return QString();
    return path;
}

} // namespace orv
