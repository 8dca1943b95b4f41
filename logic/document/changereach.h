#pragma once

#include "docwrites.h"

#include <QSet>
#include <QStringList>

namespace orv {

class Table;
namespace calc {
class DocCtx;
} // namespace calc

// The rows of a table a change reaches: every row, or some rows by number (of the primary buffer). What
// is derived from a row outside the reach is what it was.
class RowReach
{
public:
    static RowReach all() { return RowReach(); }
    static RowReach some(QSet<int> rows)
    {
        RowReach reach;
        reach.m_all = false;
        reach.m_rows = std::move(rows);
        return reach;
    }

    bool isAll() const { return m_all; }
    bool isEmpty() const { return !m_all && m_rows.isEmpty(); }
    bool contains(int row) const { return m_all || m_rows.contains(row); }
    // The rows, when not every row.
    const QSet<int> &rows() const { return m_rows; }
    // The rows of this reach and of `other`.
    RowReach united(const RowReach &other) const
    {
        if (m_all || other.m_all)
            return all();
        return some(m_rows + other.m_rows);
    }

private:
    bool m_all = true;
    QSet<int> m_rows;
};

// The item rows `writes` reaches in `items` as the table stands now: the rows written and every row linked
// to them as main item and sub-item or as package and member, however many links away. What is derived
// from an item row (its derived columns, its texts) reads only its own row, the rows linked to it and the
// days. Every row when the table was replaced or rearranged, or when a link (an item number, a main item,
// a package) was written: the rows the old link named are not known any more.
RowReach itemFamilies(const Table &items, const TableWrites &writes);
// The rows `rows` (by number) and every row linked to them as itemFamilies links them.
RowReach itemFamiliesOf(const Table &items, QSet<int> rows);

// The days of the context whose texts `written` may reach: the days written and the days the item rows
// it reaches (itemFamilies) run on. Every day when days were added, deleted, moved or renumbered, or when
// an item left its days (a row deleted or rows reordered, a day list, way, main item or kind written).
RowReach daysReached(const calc::DocCtx &ctx, const DocWrites &written);

// Every column of `table` but `left` (names in any letter case): what a reader of all but those reads.
ColumnSet columnsBeside(const Table &table, const QStringList &left);

} // namespace orv
