#include "app/appversion.h"
#include "common/u_singleinstanceclass.h"
#include "runtime/systempaths.h"
#include "w_qvupdater.h"

#include <QApplication>
#include <QDir>

namespace {

// The program folder the main program runs from: the one named to both programs, else the folder
// above this program's, where the main program keeps it.
QString programFolder()
{
    const QString root = orv::SystemPaths::appRoot();
    if (root != QCoreApplication::applicationDirPath())
        return root;
    QDir dir(root);
    dir.cdUp();
    return dir.absolutePath();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // One updater at a time: a second one ends before it does anything.
    if (!orv::gf_single())
        return 0;
    // The window may stay hidden, so its closing, not the last window, ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    orv::w_qvupdater window(orv::readUpdateSettings(programFolder(), orv::kSoftwareVersion));
    QObject::connect(&window, &orv::w_qvupdater::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!QCoreApplication::arguments().contains(orv::kUpdaterHiddenArgument))
        window.show();
    window.start();
    return QCoreApplication::exec();
}
