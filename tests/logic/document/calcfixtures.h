#pragma once

#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"

#include <gtest/gtest.h>

// Small documents for the computed-value tests, built from compact row descriptions:
//   Doc doc;
//   doc.tripDays(6).item({{col::jdid, 1}, {col::jsff, "<2>,<4>"}});
//   const auto ctx = doc.ctx();
namespace calctest {

struct Cell
{
    QString column;
    orv::Value value;
};
using Row = QList<Cell>;

inline void addRow(orv::Table &table, const Row &row)
{
    const int r = table.appendRow();
    for (const Cell &cell : row)
        EXPECT_TRUE(table.setValue(r, cell.column, cell.value)) << qPrintable(cell.column);
}

struct Doc
{
    orv::Table items = orv::doctables::newItems();
    orv::Table days = orv::doctables::newDays();
    orv::Table header = orv::doctables::newHeader();
    int headCount = 1;

    Doc &item(const Row &row)
    {
        addRow(items, row);
        return *this;
    }
    Doc &day(qint64 id, const Row &more = {})
    {
        Row row {{orv::col::rcid, id}};
        row += more;
        addRow(days, row);
        return *this;
    }
    // Days with the ids 1..count in trip order.
    Doc &tripDays(int count)
    {
        for (int id = 1; id <= count; ++id)
            day(id);
        return *this;
    }
    Doc &head(const Row &row)
    {
        if (header.rowCount() == 0)
            header.appendRow();
        for (const Cell &cell : row)
            EXPECT_TRUE(header.setValue(1, cell.column, cell.value)) << qPrintable(cell.column);
        return *this;
    }
    orv::calc::DocCtx ctx() const { return orv::calc::DocCtx(items, days, header, headCount); }
};

// A trip whose day ids differ from the day numbers: day n has the id 10 + n.
inline Doc tripWithIds(int days)
{
    Doc doc;
    for (int n = 1; n <= days; ++n)
        doc.day(10 + n);
    return doc;
}

// Rows of the usual kinds (selected, standard unless changed by `more`).
inline Row plainItem(qint64 jdid, const Row &more = {})
{
    Row row {{orv::col::jdid, jdid}, {orv::col::tc, 0}, {orv::col::ifsx, 1}, {orv::col::ifzf, 0}};
    return row + more;
}
inline Row subItem(qint64 jdid, qint64 mainJdid, const Row &more = {})
{
    Row row {{orv::col::jdid, jdid},
             {orv::col::ssjdid, mainJdid},
             {orv::col::tc, 0},
             {orv::col::ifsx, 1},
             {orv::col::ifzf, 0}};
    return row + more;
}
inline Row packageRow(qint64 jdid, const Row &more = {})
{
    Row row {{orv::col::jdid, jdid}, {orv::col::tc, 2},
             {orv::col::tcid, jdid}, {orv::col::lx, orv::kind::kPackage},
             {orv::col::ifsx, 1},    {orv::col::ifzf, 0}};
    return row + more;
}
inline Row memberItem(qint64 jdid, qint64 packageJdid, const Row &more = {})
{
    Row row {{orv::col::jdid, jdid},
             {orv::col::tc, 1},
             {orv::col::tcid, packageJdid},
             {orv::col::ifsx, 1},
             {orv::col::ifzf, 0}};
    return row + more;
}

// Row of the first item with the given jdid (for readable expectations).
inline int rowOf(const orv::calc::DocCtx &ctx, qint64 jdid)
{
    return ctx.rowOfJdid(jdid);
}

} // namespace calctest
