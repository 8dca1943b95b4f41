// The check every editor makes of the tables its opener shares with it.

#include "logic/editors/sharedtables.h"
#include "runtime/messageservice.h"

#include <gtest/gtest.h>

namespace {

using namespace orv;

TEST(SharedTables, TheFirstMissingTableRefusesWithItsOwnMessage)
{
    // One empty table serves in all three places: the first case passes with it, so neither rows
    // nor distinct tables are required.
    const SharedTable table = std::make_shared<Table>();
    const editors::ShareMessages messages {QStringLiteral("头"), QStringLiteral("天"), QStringLiteral("项")};
    struct Case
    {
        SharedTable header, days, items;
        bool shared;
        QStringList shown;
    };
    const Case cases[] = {
        {table, table, table, true, {}},
        {nullptr, nullptr, nullptr, false, {"头"}},
        {table, nullptr, nullptr, false, {"天"}},
        {table, table, nullptr, false, {"项"}},
    };
    for (const Case &c : cases) {
        // Made anew before each call, so texts from an earlier case can't be counted.
        MessageRecorder recorder;
        EXPECT_EQ(editors::tablesShared(c.header, c.days, c.items, messages), c.shared);
        EXPECT_EQ(recorder.texts(), c.shown);
    }
}

} // namespace
