#pragma once

#include <QString>

namespace orv {

// Names the reference-data and log files and stamps every document.
inline const QString kDataVersion = QStringLiteral("202010");
// Written to the program ini and compared with update packages.
inline const QString kSoftwareVersion = QStringLiteral("2020.01");

} // namespace orv
