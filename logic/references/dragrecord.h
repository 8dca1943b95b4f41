#pragma once

#include "logic/document/ststructs.h"

#include <QString>

namespace orv {

class Table;

// The drag source of a reference page: fills `record` from a clicked node of the page's tree (its data
// text: a four-letter node code, then a value) and the page's reference, and tells whether that node
// starts a drag. The record is filled before the code is looked at, so every click overwrites it; rcid
// and jsff are left for the drop to set.
//
// dropid is the value after the code read as a whole number (0 when it is empty or no whole number).
// A drag starts for the document, the head count, the discount and the total while the reference id is
// 1 or more; for a day, package, item, day item, package member and user interface while dropid is 1 or
// more; always for the item list, the interface list and a template file; never for any other code.
//
// With the reference's interface rows given, an interface that is a field row of a list interface (it
// comes only with its list) starts no drag.
bool fillDragRecord(const QString &nodeData, qint64 orvid, const QString &orvname, st_tools_drop &record,
                    const Table *interfaces = nullptr);

} // namespace orv
