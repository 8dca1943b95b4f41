#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv::editors {

// The messages of an opener that did not share a table with the editor, each editor's own words.
struct ShareMessages
{
    QString header;
    QString days;
    QString items;
};

// True when the opener shared the header, the days and the items with the editor; otherwise false
// after the message of the first table missing, in that order.
bool tablesShared(const SharedTable &header, const SharedTable &days, const SharedTable &items,
                  const ShareMessages &messages);

} // namespace orv::editors
