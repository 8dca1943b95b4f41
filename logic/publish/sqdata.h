#pragma once

#include "runtime/decimal.h"
#include "runtime/table.h"

#include <QString>

#include <functional>

namespace orv {

// The date format of published dates when the setting "DateFormat" is blank or missing.
inline const QString kDefaultPublishDateFormat = QStringLiteral("yyyy年mm月dd日");

// The value of the setting "DateFormat" in the settings store (rows CONFIGID, configvalues) as stored,
// or kDefaultPublishDateFormat when the setting is missing or blank.
QString publishDateFormat(const Table &config);

// A number as published: below 1 with exactly two places ("0.00", "-12.50"), 1 or more as a whole
// number without grouping ("1235"). Both round half away from zero; a value that rounds to zero shows
// no minus sign.
QString publishedNumber(const Decimal &value);

// The text of one field of one row of a table view (uf_getsqdata). A name holding "compute_" (case
// counts) is a computed value, read through `evaluate` ("compute_ifsx" becomes "√" or "", and
// "compute_ifzf" "自费" or "标配"); any other name is a stored column formatted by its type (numbers by
// publishedNumber, dates by `dateFormat`, texts as stored; null gives ""). A blank "zcsm", "wcsm",
// "ycsm" or "zs" becomes "自理", also when the view lacks the column; any other missing column gives "".
// Never reports anything and changes nothing.
using ComputedText = std::function<QString(const QString &name, int row)>;
QString uf_getsqdata(const Table &view, const QString &zdmc, int row, const ComputedText &evaluate,
                     const QString &dateFormat = kDefaultPublishDateFormat);

} // namespace orv
