/*
 * Indexes the item and day tables once, at construction, so that later lookups by number need no
 * search. Rows and day numbers count from 1, and where a number occurs twice the first row wins.
 * The indices are not rebuilt here when a table changes.
 */
#include "doccontext.h"

#include "doctables.h"

namespace orv::calc {

DocCtx::DocCtx(const Table &items, const Table &days, const Table &header, int headCount)
    : m_items(items), m_days(days), m_header(&header), m_headCount(headCount < 1 ? 1 : headCount)
{
    buildIndices();
}

DocCtx::DocCtx(const Table &items, const Table &days, int headCount)
    : m_items(items), m_days(days), m_headCount(headCount < 1 ? 1 : headCount)
{
    buildIndices();
}

void DocCtx::buildIndices()
{
    const int jdidCol = m_items.columnIndex(col::jdid);
    const int tcCol = m_items.columnIndex(col::tc);
    const int n = m_items.rowCount();
    m_rowOfJdid.reserve(n);
    for (int row = 1; row <= n; ++row) {
        const Value jdid = jdidCol >= 0 ? m_items.value(row, jdidCol) : Value();
        if (jdid.isNull())
            continue;
        const qint64 id = jdid.toInt();
        if (!m_rowOfJdid.contains(id))
            m_rowOfJdid.insert(id, row);
        // Kept apart from m_rowOfJdid because the first row with this number need not be the
        // package row.
        if (tcCol >= 0 && m_items.value(row, tcCol).toDecimal() == Decimal(2) && !m_packageRow.contains(id))
            m_packageRow.insert(id, row);
    }

    const int rcidCol = m_days.columnIndex(col::rcid);
    const int dayRows = m_days.rowCount();
    m_dayIds.reserve(dayRows);
    for (int row = 1; row <= dayRows; ++row) {
        const qint64 id = rcidCol >= 0 ? m_days.value(row, rcidCol).toInt() : 0;
        // Every row adds an entry, 0 included, so that the position in the list stays the day
        // number minus one.
        m_dayIds.append(id);
        // Day ids are positive; a row without one is no day that a list could name.
        if (id > 0 && !m_dayNo.contains(id))
            m_dayNo.insert(id, row);
    }
}

qint64 DocCtx::dayIdAt(int dayNo) const
{
    // With day ids 12 and 15, day 2 reads index 1 and gives 15; day 0 is out of range and gives 0.
    return dayNo >= 1 && dayNo <= tripDayCount() ? m_dayIds.at(dayNo - 1) : 0;
}

Value DocCtx::header(QStringView column) const
{
    return hasHeader() ? m_header->value(1, column) : Value();
}

} // namespace orv::calc
