#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv {

// Row copying between tables of different layouts. A source column is carried when the target has a
// column of the same name (without regard to case) and the source column's type class is text, number
// or date-time; columns of any other type are left alone. Values go across as they are, null included,
// and the target stores them by its own column types: a value it refuses leaves that cell as it was.
// Neither function checks anything or fails; both return 0. Only primary rows are read and written.

// Appends one target row per source row, in the source's order (also when no column matches).
int gf_dstods(const Table &ds_source, Table &ds_target);

// For each source row, overwrites the first target row whose column `colname` holds exactly the
// source row's `colname` text (literal, case-sensitive; quotes are ordinary characters). Source rows
// without a match, or with a null key, change nothing; when several source rows share a key the last
// one wins. Adds no rows.
int gf_dstods_samerow(const Table &ds_source, Table &ds_target, const QString &colname);

// The same as gf_dstods.
int gf_dwtodw(const Table &ds_source, Table &ds_target);

// The same on shared tables; a null table copies nothing.
int gf_dstods(const SharedTable &ds_source, const SharedTable &ds_target);
int gf_dstods_samerow(const SharedTable &ds_source, const SharedTable &ds_target, const QString &colname);
int gf_dwtodw(const SharedTable &ds_source, const SharedTable &ds_target);

} // namespace orv
