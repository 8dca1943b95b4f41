/*
 * Turns stored day lists into range texts, day counts, ordering keys and lists of following days.
 * Listed ids first become ascending day numbers, and the range text, the first day and the
 * following days are built on these, so the order within a list has no effect on them. The two
 * eval functions combine the pieces into one result and settle the whole-trip and no-days cases.
 * The picker functions read ticks from a table whose rows count from 1.
 */
#include "calc_days.h"

#include "doctables.h"

#include <algorithm>

namespace orv::calc {

namespace {
// Day numbers of the listed days, ascending.
QList<int> sortedDayNos(const DocCtx &ctx, const QList<qint64> &ids)
{
    QList<int> numbers;
    for (const qint64 id : listedDays(ctx, ids))
        numbers.append(ctx.dayNo(id));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Shifts each listed day by one: on a trip of 5 days, days 2 and 5 give only 3, because day 5 has
// no successor.
QList<int> followingDayNos(const DocCtx &ctx, const QList<qint64> &ids)
{
    QList<int> numbers;
    for (const int no : sortedDayNos(ctx, ids)) {
        // Keeps no + 1 within the trip, since followingDays passes it to dayIdAt.
        if (no < ctx.tripDayCount())
            numbers.append(no + 1);
    }
    // Ascending input gives ascending, distinct following numbers.
    return numbers;
}
} // namespace

QString rangeText(const DocCtx &ctx, const QList<qint64> &ids)
{
    const QList<int> numbers = sortedDayNos(ctx, ids);
    if (numbers.isEmpty())
        return QString();
    QStringList parts;
    for (const int no : numbers)
        parts.append(QString::number(no));
    return QStringLiteral("第") + parts.join(QStringLiteral("、")) + QStringLiteral("天");
}

int dayCount(const DocCtx &ctx, const QList<qint64> &ids)
{
    return int(listedDays(ctx, ids).size());
}

int firstDayNo(const DocCtx &ctx, const QList<qint64> &ids)
{
    const QList<int> numbers = sortedDayNos(ctx, ids);
    return numbers.isEmpty() ? kNoDaysKey : numbers.first();
}

QList<qint64> followingDays(const DocCtx &ctx, const QList<qint64> &ids)
{
    QList<qint64> days;
    for (const int no : followingDayNos(ctx, ids))
        days.append(ctx.dayIdAt(no));
    return days;
}

QString nextDays(const DocCtx &ctx, const QList<qint64> &ids)
{
    QStringList tokens;
    for (const qint64 id : followingDays(ctx, ids))
        tokens.append(tok(id));
    return tokens.join(QLatin1Char(','));
}

int nextDayCount(const DocCtx &ctx, const QList<qint64> &ids)
{
    return int(followingDayNos(ctx, ids).size());
}

int firstNextDayNo(const DocCtx &ctx, const QList<qint64> &ids)
{
    const QList<int> numbers = followingDayNos(ctx, ids);
    // 20000 / 100 = 200, which evalFollowingDays multiplies by 100 and so lands on kNoDaysKey
    // again.
    return numbers.isEmpty() ? kNoDaysKey / 100 : numbers.first();
}

DayListEval evalDayList(const DocCtx &ctx, const QString &list)
{
    // The whole-trip marker is settled before parsing, so it gets its own fixed key rather than
    // one derived from day numbers.
    if (isWholeTrip(list))
        return {kWholeTripText, ctx.tripDayCount(), kWholeTripKey};
    const QList<qint64> ids = parseList(ctx, list);
    if (ids.isEmpty())
        return {kUnsetRangeText, 0, kNoDaysKey};
    DayListEval result {rangeText(ctx, ids), dayCount(ctx, ids), 0};
    // Reached when the list holds ids but none of them is a day; firstDayNo then yields
    // kNoDaysKey, and the count of 0 keeps it from being multiplied.
    if (isBlank(result.text)) {
        result.text = kUnsetRangeText;
        result.count = 0;
    }
    result.key = firstDayNo(ctx, ids);
    // Day 3 alone keeps key 3, while days 3 and 5 give 300. On trips shorter than 100 days every
    // single-day key is therefore smaller than every multi-day key.
    if (result.count > 1)
        result.key *= 100;
    return result;
}

FollowingDaysEval evalFollowingDays(const DocCtx &ctx, const QString &mainList, int mainKey)
{
    const QList<qint64> mainDays = parseList(ctx, mainList);
    if (mainDays.isEmpty())
        return {kUnsetRangeText, 0, mainKey, QString()};
    FollowingDaysEval result;
    result.count = nextDayCount(ctx, mainDays);
    result.list = nextDays(ctx, mainDays);
    // Unlike evalDayList, this multiplies by 100 even for a single following day: a main item on
    // day 3 gives 400.
    result.key = 100 * firstNextDayNo(ctx, mainDays);
    if (isWholeTrip(result.list))
        result.text = kWholeTripText;
    else if (isBlank(result.list))
        result.text = kUnsetRangeText;
    else
        result.text = rangeText(ctx, parseList(ctx, result.list));
    return result;
}

bool pickerAllTicked(const Table &picker)
{
    const int n = picker.rowCount();
    // Without this check the loop would report an empty picker as fully ticked.
    if (n < 1)
        return false;
    for (int row = 1; row <= n; ++row) {
        if (numberOf(picker.record(row), col::choose).sign() <= 0)
            return false;
    }
    return true;
}

int pickerTickedCount(const Table &picker)
{
    int count = 0;
    for (int row = 1; row <= picker.rowCount(); ++row) {
        if (numberOf(picker.record(row), col::choose).sign() > 0)
            ++count;
    }
    return count;
}

QString pickerRangeText(const DocCtx &ctx, const Table &picker)
{
    QList<qint64> ids;
    for (int row = 1; row <= picker.rowCount(); ++row) {
        const Record r = picker.record(row);
        if (numberOf(r, col::choose).sign() > 0)
            ids.append(wholeOf(r, col::rcid));
    }
    // The ids are collected in row order; rangeText sorts them by day number.
    return rangeText(ctx, ids);
}

QList<qint64> columnIds(const Table &view, QStringView column)
{
    QList<qint64> ids;
    for (int row = 1; row <= view.rowCount(); ++row)
        ids.append(view.value(row, column).toInt());
    return ids;
}

} // namespace orv::calc
