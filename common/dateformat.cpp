/*
 * Turns a date and time into text by one scan of the format from left to right. At each position
 * the scan measures the run of equal characters, picks a token from the letter and the run length,
 * appends its text and steps past the characters used. One flag carried from round to round
 * remembers an hour token, and it alone decides whether the letter m means month or minute. A
 * plain date takes the same path with midnight as its time.
 */
#include "dateformat.h"

namespace orv {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Length of the run of `letter` at `at`.
qsizetype runLength(const QString &format, qsizetype at, QChar letter)
{
    qsizetype end = at;
    while (end < format.size() && format[end] == letter)
        ++end;
    return end - at;
}

} // namespace

QString formatDateTime(const QDateTime &dateTime, const QString &format)
{
    if (!dateTime.isValid())
        return QString();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    bool afterHour = false;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format[at];
        const qsizetype run = runLength(format, at, c);
        if (c == QLatin1Char('y') && run >= 4) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            at += 4;
            afterHour = false;
        } else if (c == QLatin1Char('y') && run >= 2) {
            // The second remainder keeps negative years in the range 0 to 99: for -5 the first
            // gives -5, adding 100 gives 95.
            out += twoDigits(((date.year() % 100) + 100) % 100);
            at += 2;
            afterHour = false;
        } else if (c == QLatin1Char('m') || c == QLatin1Char('d') || c == QLatin1Char('h')
                   || c == QLatin1Char('s')) {
            // A longer run is used up in pieces: "ddd" on the 7th writes "07" and then "7".
            const qsizetype width = qMin<qsizetype>(run, 2);
            int value = 0;
            if (c == QLatin1Char('m'))
                value = afterHour ? time.minute() : date.month();
            else if (c == QLatin1Char('d'))
                value = date.day();
            else if (c == QLatin1Char('h'))
                value = time.hour();
            else
                value = time.second();
            out += width == 2 ? twoDigits(value) : QString::number(value);
            at += width;
            afterHour = c == QLatin1Char('h');
        } else {
            // A lone "y" and every other character stand for themselves; separators (also words such
            // as 时 in "hh时mm分") keep an hour token in force for the minutes after it.
            out += c;
            ++at;
            // An ASCII letter or digit ends the hour's hold, so in "hh1mm" the "mm" is the month.
            if (c.unicode() < 128 && c.isLetterOrNumber())
                afterHour = false;
        }
    }
    return out;
}

QString formatDate(const QDate &date, const QString &format)
{
    if (!date.isValid())
        return QString();
    return formatDateTime(QDateTime(date, QTime(0, 0)), format);
}

} // namespace orv
