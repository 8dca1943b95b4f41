#pragma once

#include "logic/document/documentlimits.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QString>

namespace orv {

// What the open of a document file and the referencing of one share when they refuse a file: the same
// bounds and the same reasons, shown on a second line under the refusal's own message.
namespace openrefusal {

// Shows `message` with `reason` (when there is one) on a second line, and keeps both with the file and
// the technical detail in the error report.
void refuse(const QString &message, const QString &reason, const QString &detail, const QString &file);

} // namespace openrefusal

} // namespace orv
