#include "app/mainwindowfactory.h"
#include "app/orvanta.h"
#include "runtime/instanceregistry.h"

#include <QMainWindow>

#include <string_view>

// Opens the main window for the start-up. For now a plain window that shows the document's title and
// answers other instances' requests to come forward; the document window proper replaces it.
extern "C" Q_DECL_EXPORT int orv_open_main_window()
{
    orv::GlobalState &g = orv::globals();
    const QString name = g.as_bjdmc.isEmpty() ? QStringLiteral("新建1") : g.as_bjdmc;
    const QString title = orv::documentWindowTitle(g.as_appname, name);

    auto *window = new QMainWindow; // deletes itself when closed; the process lives as long as it
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    auto *registry = new orv::InstanceRegistry(window);
    (void)registry->setTitle(title);
    QObject::connect(registry, &orv::InstanceRegistry::raiseRequested, window, [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    window->show();
    return 1;
}

// The start-up resolves the entry by this name.
static_assert(std::string_view(orv::kMainWindowEntry) == "orv_open_main_window");
