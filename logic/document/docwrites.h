#pragma once

#include "runtime/tablewrites.h"

namespace orv {

// What a change wrote to the four document tables, row by row (runtime/tablewrites.h): the document
// control takes each live table's account once per change and hands it to the views with the change.
struct DocWrites
{
    TableWrites header;
    TableWrites days;
    TableWrites items;
    TableWrites interfaces;

    bool isEmpty() const
    {
        return header.isEmpty() && days.isEmpty() && items.isEmpty() && interfaces.isEmpty();
    }
    // Adds what a later change wrote, as if one change had written both.
    void append(const DocWrites &later)
    {
        header.append(later.header);
        days.append(later.days);
        items.append(later.items);
        interfaces.append(later.interfaces);
    }
};

} // namespace orv
