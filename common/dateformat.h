#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace orv {

// Dates and times written in the program's token formats, such as "yyyy年mm月dd日" or "mm-dd".
//
// Tokens: "yyyy" four-digit year, "yy" two-digit year; "mm" month with two digits, "m" without a
// leading zero; "dd" and "d" the day of the month likewise; "hh" and "h" the hour (0 to 23); "ss" and "s"
// the seconds. "mm" and "m" stand for the minutes instead when the token before them, separators
// skipped, is an hour token ("hh:mm"). Tokens are matched in lower case only; every other character
// is copied as it stands.
//
// A null or invalid date gives "".
QString formatDate(const QDate &date, const QString &format);
QString formatDateTime(const QDateTime &dateTime, const QString &format);

} // namespace orv
