#include "calc_order.h"

#include "doctables.h"

#include <tuple>

namespace orv::calc {

bool runsOnDay(const DocCtx &ctx, int row, std::optional<qint64> day)
{
    return day && ctx.isItemRow(row) && runsOn(ctx.item(row), *day);
}

DayPositions parseXcap(const QString &xcap)
{
    DayPositions positions;
    if (isBlank(xcap))
        return positions;
    // Read in place: every day's list is parsed on each refresh, and splitting it into string lists
    // cost more than the rest of the ordering.
    const QStringView fieldSep(kXcapFieldSep);
    for (const QStringView entry : QStringView(xcap).tokenize(QStringView(kXcapEntrySep))) {
        // Day and item number lead, the position closes the entry (at least four fields): read it from
        // the right so a name that still holds a separator cannot shift it.
        const qsizetype first = entry.indexOf(fieldSep);
        const qsizetype second = first < 0 ? -1 : entry.indexOf(fieldSep, first + fieldSep.size());
        const qsizetype last = entry.lastIndexOf(fieldSep);
        if (second < 0 || last <= second)
            continue;
        bool idOk = false;
        bool posOk = false;
        const qint64 jdid = entry.sliced(first + fieldSep.size(), second - first - fieldSep.size())
                                .trimmed()
                                .toLongLong(&idOk);
        const qint64 position = entry.sliced(last + fieldSep.size()).trimmed().toLongLong(&posOk);
        if (idOk && posOk && !positions.contains(jdid))
            positions.insert(jdid, position);
    }
    return positions;
}

DayOrderKey dayOrderKey(const DayPositions &positions, const Record &r)
{
    const qint64 jdid = wholeOf(r, col::jdid);
    const auto found = positions.constFind(jdid);
    if (found != positions.constEnd())
        return {0, *found, jdid};
    return {1, wholeOf(r, col::rcid), jdid};
}

DayOrderKey dayOrderKey(const DocCtx &ctx, int row, qint64 day)
{
    return dayOrderKey(ctx.dayPositions(day), ctx.item(row));
}

QString dayOrderText(const DocCtx &ctx, int row, qint64 day)
{
    if (!ctx.isItemRow(row))
        return QString();
    const DayOrderKey key = dayOrderKey(ctx, row, day);
    return key.group == 0 ? QString::number(key.position) : QString();
}

namespace {

// The display key as (id, 0 or 1), which orders exactly as 2 × id + 0 or 1 does without computing it:
// ids are 64-bit, and a document may hold one near the limit.
std::pair<qint64, int> displaySortParts(const Record &r)
{
    if (isPkg(r))
        return {0, 0};
    if (isSub(r))
        return {wholeOf(r, col::ssjdid), 1};
    return {wholeOf(r, col::jdid), 0};
}

} // namespace

Decimal displaySortKey(const Record &r)
{
    const auto [id, odd] = displaySortParts(r);
    return Decimal(id) * Decimal(2) + Decimal(odd);
}

QList<int> dayRowsInOrder(const DocCtx &ctx, qint64 day)
{
    const DayPositions positions = ctx.dayPositions(day);
    const QList<int> running = ctx.rowsRunningOn(day);
    QList<std::pair<DayOrderKey, int>> keyed;
    keyed.reserve(running.size());
    for (const int row : running)
        keyed.append({dayOrderKey(positions, ctx.item(row)), row});
    return rowsInKeyOrder(std::move(keyed));
}

DisplayOrderKey displayOrderKey(const Record &r)
{
    const auto [id, odd] = displaySortParts(r);
    return std::tuple(wholeOf(r, col::tcid), id, odd, wholeOf(r, col::jdid));
}

QString allDaysList(const DocCtx &ctx)
{
    QStringList tokens;
    for (const qint64 id : ctx.dayIds())
        tokens.append(tok(id));
    return tokens.join(QLatin1Char(','));
}

} // namespace orv::calc
