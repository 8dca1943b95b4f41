/*
 * Pairs each handle with its message and stops at the first null one, so a call shows at most one
 * error.
 */
#include "sharedtables.h"

#include "runtime/messageservice.h"

namespace orv::editors {

bool tablesShared(const SharedTable &header, const SharedTable &days, const SharedTable &items,
                  const ShareMessages &messages)
{
    // The pairs hold references, so no handle's count changes.
    const std::pair<const SharedTable &, const QString &> checks[]
        = {{header, messages.header}, {days, messages.days}, {items, messages.items}};
    for (const auto &[table, message] : checks) {
        if (!table) {
            MessageService::error(message);
            return false;
        }
    }
    return true;
}

} // namespace orv::editors
