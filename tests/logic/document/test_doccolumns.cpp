#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"

#include <gtest/gtest.h>

#include <span>

using namespace orv;

namespace {

// The handles of a column struct, which holds nothing else.
template<typename Columns> std::span<const ColumnHandle> handlesOf(const Columns &columns)
{
    static_assert(sizeof(Columns) % sizeof(ColumnHandle) == 0);
    return {reinterpret_cast<const ColumnHandle *>(&columns), sizeof(Columns) / sizeof(ColumnHandle)};
}

// A misspelt name in a column struct would read null on every row without a word: each handle must find
// its column in the layout it is named after, and read what the name reads.
template<typename Columns> void expectAllFound(const Table &table)
{
    const Columns &columns = Columns::of(table);
    const Record record = table.record(1);
    for (const ColumnHandle &handle : handlesOf(columns)) {
        ASSERT_GE(handle.index(), 0) << qPrintable(table.layout()) << " has no " << qPrintable(handle.name());
        EXPECT_EQ(handle.index(), table.columnIndex(handle.name())) << qPrintable(handle.name());
        EXPECT_EQ(&record.ref(handle), &record.ref(handle.name())) << qPrintable(handle.name());
    }
    // Found once per layout: a copy of the table shares them.
    const Table copy = table;
    EXPECT_EQ(&Columns::of(copy), &columns);
    EXPECT_EQ(&Columns::of(record), &columns);
}

Table withOneRow(Table table)
{
    table.appendRow();
    return table;
}

TEST(DocColumns, EveryHandleFindsItsColumnInItsLayout)
{
    expectAllFound<ItemColumns>(withOneRow(doctables::newItems()));
    expectAllFound<DayColumns>(withOneRow(doctables::newDays()));
    expectAllFound<InterfaceColumns>(withOneRow(doctables::newInterfaces()));
    expectAllFound<DayItemColumns>(withOneRow(doctables::newDayItems()));
}

} // namespace
