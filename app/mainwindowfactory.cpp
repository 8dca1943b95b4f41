#include "mainwindowfactory.h"

#include "errorhook.h"
#include "orvanta_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace orv {

namespace {

MainWindowFactory &currentFactory()
{
    static MainWindowFactory factory;
    return factory;
}

// The view library lies beside the program in its library folder (not in ORVANTA_APP_ROOT, which
// names the data folder and may be anywhere).
bool openFromViewLibrary()
{
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kViewLibrary)));
    using Entry = int (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(kMainWindowEntry));
    if (!entry) {
        AppErrorRecord error;
        error.text = library.errorString();
        error.windowName = QStringLiteral("orvanta");
        error.objectName = QLatin1String(kViewLibrary);
        error.scriptName = QLatin1String(kMainWindowEntry);
        orvanta::systemerror(error);
        return false;
    }
    // The library stays loaded for the life of the process: the window's code lives in it.
    return entry() == 1;
}

} // namespace

MainWindowFactory setMainWindowFactory(MainWindowFactory factory)
{
    return std::exchange(currentFactory(), std::move(factory));
}

bool openMainWindow()
{
    const MainWindowFactory &factory = currentFactory();
    return callGuarded([&factory] { return factory ? factory() : openFromViewLibrary(); },
                       QLatin1String(kMainWindowEntry));
}

} // namespace orv
