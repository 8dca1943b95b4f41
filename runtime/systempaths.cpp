#include "systempaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv::SystemPaths {

QString appRoot()
{
    const QString fromEnv = qEnvironmentVariable("ORVANTA_APP_ROOT");
    // Absolute at once: opening a document moves the current folder into its working folder.
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString documentsFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return QDir::cleanPath(path);
}

} // namespace orv::SystemPaths
