/*
 * Resolves a set's columns once per table layout and keeps them there under the set's number, in a
 * locked list and, for low numbers, in a lock-free slot as well.
 */
#include "columnhandleset.h"
#include "table_p.h"

namespace orv {

ColumnHandle ColumnFinder::operator()(const QString &name) const
{
    return ColumnHandle(m_layout->id, static_cast<const detail::Schema *>(m_layout)->indexOf(name), name);
}

namespace detail {

ColumnHandleSetBase::ColumnHandleSetBase()
{
    static std::atomic<int> count {0};
    m_number = count++;
}

const LayoutHead *ColumnHandleSetBase::layoutOf(const Table &table)
{
    return table.d->schema.get();
}

const void *ColumnHandleSetBase::find(const LayoutHead *layout) const
{
    const Schema *schema = static_cast<const Schema *>(layout);
    const std::lock_guard<std::mutex> lock(schema->setsLock);
    for (const auto &[number, found] : schema->setsFound) {
        if (number == m_number)
            return found.get();
    }
    // Only sets' own lookups run here, none of which takes the lock again.
    std::shared_ptr<const void> found = make(ColumnFinder(layout));
    // Taken before the move below empties `found`.
    const void *columns = found.get();
    schema->setsFound.emplace_back(m_number, std::move(found));
    // Release pairs with the acquire in foundFor(), so a reader sees finished columns; higher
    // numbers go through the lock every time.
    if (m_number < LayoutHead::kSetSlots)
        schema->sets[size_t(m_number)].store(columns, std::memory_order_release);
    return columns;
}

} // namespace detail

} // namespace orv
