#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv {

namespace calc {
class DocCtx;
}

namespace publish {

// The text a template receives for field `zdmc` of row `row` of `view` (a live table of the document
// given by `ctx`, or one holding its rows in their order), whose layout is `layout`:
// - a header price (FTDYF, zkbj, hsbj, zk, zbj of the header layout) as the price block shows it: the
//   discount as an amount, the quote as computed until one is typed (calc::priceFigure);
// - a computed value of the layout evaluated on `ctx`;
// - any other column as stored, through uf_getsqdata (sqdata.h), dates in the setting "DateFormat" of
//   ds_config.
QString publishedValue(const Table &view, const QString &layout, const QString &zdmc, int row,
                       const calc::DocCtx &ctx);

} // namespace publish

} // namespace orv
