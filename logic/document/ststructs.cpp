#include "ststructs.h"

#include <QDropEvent>

namespace orv {

std::optional<st_tools_drop> toolsDropRecord(const QDropEvent *event)
{
    if (!isToolsDrop(event))
        return std::nullopt;
    return static_cast<const ToolsDropMimeData *>(event->mimeData())->record();
}

bool isToolsDrop(const QDropEvent *event)
{
    // source() is null for a drag that comes from another program.
    return event && event->source() && dynamic_cast<const ToolsDropMimeData *>(event->mimeData());
}

} // namespace orv
