#pragma once

#include <QString>

namespace orv::SystemPaths {

// The program folder: ORVANTA_APP_ROOT when set, else the folder of the running executable.
QString appRoot();

// The user's documents folder, or a null string when the system names none that exists.
QString documentsFolder();

} // namespace orv::SystemPaths
