#pragma once

#include "logic/document/referencecaches.h"
#include "runtime/table.h"

namespace orv {

struct TextMemo;

// What the runs the document control drives (costing, publishing, references, the toolbox) are given of
// the open document instead of the control: its four tables, the reference caches and the memo of its
// generated texts. Copies share the rows: a run writes the document's own tables.
struct DocumentBundle
{
    SharedTable header; // dw_orv_bjd_data
    SharedTable days; // dw_orv_bjd_rc_data, in trip order
    SharedTable items; // dw_orv_bjd_rc_jindian_data
    SharedTable interfaces; // dw_orv_bjd_sq_data
    // The rows of every document referenced into this one (never saved with it).
    ReferenceCaches references;
    // The memos of the text steps; a run that replaces the tables as a whole clears it, so that every
    // text is made again. Null: none kept.
    TextMemo *texts = nullptr;

    // Header, days, items and interfaces, in the order of the document's table files.
    QList<SharedTable> tables() const { return {header, days, items, interfaces}; }
};

} // namespace orv
