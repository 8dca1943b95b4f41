#pragma once

#include <functional>

namespace orv {

// The view library exports this entry as extern "C" int orv_open_main_window(). It opens the main
// window w_orv_bjd from the globals the start-up has set and returns 1 when the window is open.
inline constexpr char kMainWindowEntry[] = "orv_open_main_window";
// Base name of the view library in the program's library folder.
inline constexpr char kViewLibrary[] = "qvview";

// Opens the main window; true when a window is open (the process then lives as long as it).
using MainWindowFactory = std::function<bool()>;

// Replaces the factory the start-up opens the main window with; returns the previous one. An empty
// factory restores the default, which loads the view library at run time and calls its entry, so
// that the application layer never links the view layer.
MainWindowFactory setMainWindowFactory(MainWindowFactory factory);

// Opens the main window through the current factory. A view library or entry that cannot be bound
// is a run-time error: it reaches the error hook and the result is false.
bool openMainWindow();

} // namespace orv
