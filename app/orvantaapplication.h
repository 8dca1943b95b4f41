#pragma once

#include <QCoreApplication>

#include <memory>

namespace orv {

// Makes the process's one application object: a QApplication on which an exception that escapes an
// event handler reaches the error hook instead of ending the process, and std::terminate reports
// through that hook before the process aborts. Its type stays inside the application layer, whose
// headers name no widget class.
std::unique_ptr<QCoreApplication> makeOrvantaApplication(int &argc, char **argv);

} // namespace orv
