#include "w_orv_bjd.h"
#include "w_recoverfile.h"

#include "app/mainwindowfactory.h"

#include <string_view>

// Opens the main window for the start-up. The window registers its title with the instance registry
// as soon as it shows a document, so that other instances find it and can ask it to come forward.
extern "C" Q_DECL_EXPORT int orv_open_main_window()
{
    return orv::w_orv_bjd::open() ? 1 : 0;
}

// The start-up resolves the entry by this name.
static_assert(std::string_view(orv::kMainWindowEntry) == "orv_open_main_window");
