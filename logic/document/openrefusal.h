#pragma once

#include "logic/document/documentlimits.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QString>

namespace orv {

class Table;

// What the open of a document file and the referencing of one share when they refuse a file: the same
// bounds and the same reasons, shown on a second line under the refusal's own message.
namespace openrefusal {

// Shows `message` with `reason` (when there is one) on a second line, and keeps both with the file and
// the technical detail in the error report.
void refuse(const QString &message, const QString &reason, const QString &detail, const QString &file);

// Why a table file cannot be loaded: the table's own message, and for a value that does not fit its
// column the table file, row and column that hold it, so that the document can be put right.
QString loadFailure(const QString &failed, const QString &fileName, const Table &buffer,
                    const XmlTableFile::ReadError &error);

} // namespace openrefusal

} // namespace orv
