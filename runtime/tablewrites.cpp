/*
 * Keeps a net account of the writes to a table, by row id. Each note folds one event into what is
 * already held: a row is inserted, modified in some columns or removed, and opposite events cancel
 * or merge. A replacement outweighs all row detail, and later notes then add none. append() joins
 * a later account to this one, while noteReplacement() derives the notes by comparing two states
 * of the table. m_lastRow caches the last lookup in m_inserted, so whatever changes that set must
 * zero it.
 */
#include "tablewrites.h"

#include "table_p.h"

namespace orv {

bool TableWrites::isEmpty() const
{
    return !m_replaced && !m_rearranged && !m_flags && m_inserted.isEmpty() && m_modified.isEmpty()
        && m_removed.isEmpty();
}

// Rows that came, went or moved count for any columns asked about; changes of status or column
// flags alone do not.
bool TableWrites::reaches(const ColumnSet &columns) const
{
    return m_replaced || m_rearranged || !m_inserted.isEmpty() || !m_removed.isEmpty()
        || m_columns.intersects(columns);
}

void TableWrites::noteInserted(RowId row)
{
    m_lastRow = 0;
    if (m_replaced)
        return;
    // An id comes back only with rows handed back from a copy; what it holds now is not known here.
    if (m_removed.remove(row)) {
        m_modified[row] = ColumnSet::every();
        m_columns = ColumnSet::every();
        return;
    }
    m_inserted.insert(row);
}

void TableWrites::noteWritten(RowId row, int column)
{
    if (m_replaced)
        return;
    // Consecutive writes to one row look it up once: columns 0, 1 and 2 of row 7 cost a single
    // contains() call.
    if (row != m_lastRow) {
        m_lastRow = row;
        m_lastInserted = m_inserted.contains(row);
    }
    // An inserted row is reported as a whole, so its columns are not noted.
    if (m_lastInserted)
        return;
    m_modified[row].insert(column);
    m_columns.insert(column);
}

void TableWrites::noteRemoved(RowId row, const QList<Value> &values)
{
    m_lastRow = 0;
    // A row inserted within this account leaves no trace when it is removed again.
    if (m_replaced || m_inserted.remove(row))
        return;
    m_modified.remove(row);
    m_removed.insert(row, values);
}

void TableWrites::noteRefiltered(RowId row)
{
    m_rearranged = true;
    if (m_replaced || m_inserted.contains(row))
        return;
    // operator[] creates the entry, so the row counts as modified even with an empty column set.
    m_modified[row];
}

void TableWrites::noteReplaced()
{
    m_replaced = true;
    m_lastRow = 0;
    m_inserted.clear();
    m_modified.clear();
    m_removed.clear();
    m_columns = ColumnSet::every();
}

void TableWrites::noteDifferences(RowId row, const QList<Value> &then, const QList<Value> &now)
{
    if (m_inserted.contains(row))
        return;
    ColumnSet differing;
    const qsizetype columns = std::max(then.size(), now.size());
    for (qsizetype column = 0; column < columns; ++column) {
        // A column that only one side has counts as differing: with 3 values then and 4 now,
        // column 3 is noted.
        if (column >= then.size() || column >= now.size() || !(then.at(column) == now.at(column)))
            differing.insert(int(column));
    }
    // Returning here keeps an unchanged row from gaining an empty entry, which would report it as
    // modified.
    if (differing.isEmpty() && !m_modified.contains(row))
        return;
    m_modified[row].unite(differing);
    m_columns.unite(differing);
}

void TableWrites::append(const TableWrites &later)
{
    m_lastRow = 0;
    m_rearranged = m_rearranged || later.m_rearranged;
    m_flags = m_flags || later.m_flags;
    if (later.m_replaced)
        noteReplaced();
    if (m_replaced)
        return;
    // Going through the note members lets the two accounts cancel out: row 5 inserted here and
    // removed in `later` disappears from both sets.
    for (auto it = later.m_removed.cbegin(); it != later.m_removed.cend(); ++it)
        noteRemoved(it.key(), it.value());
    for (const RowId row : later.m_inserted)
        noteInserted(row);
    for (auto it = later.m_modified.cbegin(); it != later.m_modified.cend(); ++it) {
        if (m_inserted.contains(it.key()))
            continue;
        m_modified[it.key()].unite(it.value());
        m_columns.unite(it.value());
    }
}

void TableWrites::noteReplacement(const detail::TableData &before, const detail::TableData &after)
{
    if (&before == &after || m_replaced)
        return;
    m_lastRow = 0;
    struct Held
    {
        const detail::RowData *row;
        bool primary;
    };
    QHash<RowId, Held> held;
    held.reserve(before.rows(Buffer::Primary).size() + before.rows(Buffer::Filter).size());
    for (const Buffer buffer : {Buffer::Primary, Buffer::Filter}) {
        for (const detail::RowPtr &row : before.rows(buffer)) {
            // With an id held twice, rows cannot be paired one to one, so the whole table counts
            // as replaced.
            if (held.contains(row->id)) {
                noteReplaced();
                return;
            }
            held.insert(row->id, {row.constData(), buffer == Buffer::Primary});
        }
    }
    QSet<RowId> seen;
    seen.reserve(after.rows(Buffer::Primary).size() + after.rows(Buffer::Filter).size());
    QList<RowId> keptOrder; // rows primary before and after, in their order after
    for (const Buffer buffer : {Buffer::Primary, Buffer::Filter}) {
        const bool primary = buffer == Buffer::Primary;
        for (const detail::RowPtr &row : after.rows(buffer)) {
            const RowId id = row->id;
            if (seen.contains(id)) {
                noteReplaced();
                return;
            }
            seen.insert(id);
            const auto found = held.constFind(id);
            if (found == held.cend()) {
                const auto gone = m_removed.find(id);
                if (gone == m_removed.end()) {
                    m_inserted.insert(id);
                    continue;
                }
                // Copied before the erase, which destroys the stored list that gone.value() refers
                // to.
                const QList<Value> then = gone.value();
                m_removed.erase(gone);
                noteDifferences(id, then, row->values);
                continue;
            }
            const detail::RowData *then = found->row;
            // The same address means both states share the row data, so nothing in the row changed
            // and no values need comparing.
            if (then != row.constData()) {
                if (then->values != row->values)
                    noteDifferences(id, then->values, row->values);
                else if (then->status != row->status || then->modified != row->modified)
                    m_flags = true;
            }
            if (found->primary != primary)
                noteRefiltered(id);
            else if (primary)
                keptOrder.append(id);
        }
    }
    QList<RowId> formerOrder; // the same rows in their order before
    formerOrder.reserve(keptOrder.size());
    for (const Buffer buffer : {Buffer::Primary, Buffer::Filter}) {
        const bool primary = buffer == Buffer::Primary;
        for (const detail::RowPtr &row : before.rows(buffer)) {
            // The deleted buffer is not walked on either side, so a row that moved there counts as
            // removed.
            if (!seen.contains(row->id))
                noteRemoved(row->id, row->values);
            else if (primary)
                formerOrder.append(row->id);
        }
    }
    // Rows that left the primary buffer are not in keptOrder; take them out of the former order too.
    if (formerOrder.size() != keptOrder.size()) {
        const QSet<RowId> stayed(keptOrder.cbegin(), keptOrder.cend());
        formerOrder.removeIf([&stayed](RowId id) { return !stayed.contains(id); });
    }
    // Only the relative order of rows primary in both states matters: 1, 2, 3 becoming 1, 3 is no
    // rearrangement, but becoming 3, 1 is.
    if (formerOrder != keptOrder)
        m_rearranged = true;
}

} // namespace orv
