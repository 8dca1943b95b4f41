#pragma once

#include "table.h"

#include <memory>

namespace orv {

// Finds the columns of one layout for a ColumnHandleSet.
class ColumnFinder
{
public:
    // The column of that name without regard to case; a handle of index -1 when the layout has none.
    ColumnHandle operator()(const QString &name) const;

private:
    friend class detail::ColumnHandleSetBase;
    explicit ColumnFinder(const detail::LayoutHead *layout) : m_layout(layout) { }

    const detail::LayoutHead *m_layout;
};

namespace detail {

// The part of ColumnHandleSet that does not depend on its columns.
class ColumnHandleSetBase
{
public:
    ColumnHandleSetBase(const ColumnHandleSetBase &) = delete;
    ColumnHandleSetBase &operator=(const ColumnHandleSetBase &) = delete;

protected:
    ColumnHandleSetBase(); // takes the next set number
    ~ColumnHandleSetBase() = default;

    static const LayoutHead *layoutOf(const Table &table);
    static const LayoutHead *layoutOf(const Record &record) { return record.m_layout; }

    // The set found for the layout: made by make() the first time, then kept with the layout.
    const void *foundFor(const LayoutHead *layout) const
    {
        if (m_number < LayoutHead::kSetSlots) {
            if (const void *found = layout->sets[size_t(m_number)].load(std::memory_order_acquire))
                return found;
        }
        return find(layout);
    }

private:
    virtual std::shared_ptr<const void> make(const ColumnFinder &finder) const = 0;
    const void *find(const LayoutHead *layout) const;

    int m_number;
};

} // namespace detail

// The columns a caller reads row by row, described once and found once per table layout.
//
// `Columns` is a struct of ColumnHandle members and `find` fills one from a layout's columns:
//
//     struct ItemColumns { ColumnHandle jdid, tc; };
//     ItemColumns findItemColumns(const ColumnFinder &f) { return {f(col::jdid), f(col::tc)}; }
//     static const ColumnHandleSet<ItemColumns> set(findItemColumns);
//     const ItemColumns &c = set.of(items);  // before the loop
//     ... items.record(row).ref(c.tc) ...
//
// of() finds the columns the first time it meets a layout and keeps them with the layout, which every
// copy of a table shares (a table made anew, e.g. by another Table constructor, has a layout of its own);
// later calls cost a load. A layout without one of the columns gives a handle that reads null, and a
// handle read on a record of another layout falls back to the name (see ColumnHandle). Safe to use from
// several threads. A set lives as long as the program (a function-local static or a global constant).
template<typename Columns> class ColumnHandleSet : private detail::ColumnHandleSetBase
{
public:
    using Find = Columns (*)(const ColumnFinder &);
    explicit ColumnHandleSet(Find find) : m_find(find) { }

    const Columns &of(const Table &table) const { return of(layoutOf(table)); }
    const Columns &of(const Record &record) const { return of(layoutOf(record)); }

private:
    const Columns &of(const detail::LayoutHead *layout) const
    {
        return *static_cast<const Columns *>(foundFor(layout));
    }
    std::shared_ptr<const void> make(const ColumnFinder &finder) const override
    {
        return std::make_shared<const Columns>(m_find(finder));
    }

    Find m_find;
};

} // namespace orv
