#include "calc_order.h"

#include "doccolumns.h"
#include "doctables.h"

#include <QHash>
#include <QSet>

#include <functional>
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
    const ItemColumns &c = ItemColumns::of(r);
    const qint64 jdid = wholeOf(r, c.jdid);
    const auto found = positions.constFind(jdid);
    if (found != positions.constEnd())
        return {0, *found, jdid};
    return {1, wholeOf(r, c.rcid), jdid};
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
        return {wholeOf(r, ItemColumns::of(r).ssjdid), 1};
    return {wholeOf(r, ItemColumns::of(r).jdid), 0};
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
    const ItemColumns &c = ItemColumns::of(r);
    return std::tuple(wholeOf(r, c.tcid), id, odd, wholeOf(r, c.jdid));
}

QList<int> includedUnderParent(const DocCtx &ctx, const QList<int> &rows)
{
    // The parent of an included row: the package of a member, the main item of a sub-item.
    const auto parentId = [&ctx](int row) -> qint64 {
        const Record r = ctx.item(row);
        if (isSub(r))
            return wholeOf(r, ItemColumns::of(r).ssjdid);
        return isMember(r) ? wholeOf(r, ItemColumns::of(r).tcid) : 0;
    };
    QHash<qint64, int> listed; // jdid -> row, of the rows given
    const ColumnHandle &jdid = ItemColumns::of(ctx.items()).jdid;
    for (const int row : rows)
        listed.insert(wholeOf(ctx.item(row), jdid), row);
    QHash<int, QList<int>> children;
    QList<int> roots;
    for (const int row : rows) {
        const qint64 parent = parentId(row);
        const int parentRow = parent > 0 ? listed.value(parent, 0) : 0;
        if (parentRow > 0 && parentRow != row)
            children[parentRow].append(row);
        else
            roots.append(row);
    }
    QList<int> ordered;
    ordered.reserve(rows.size());
    QSet<int> placed;
    const std::function<void(int)> place = [&](int row) {
        if (placed.contains(row))
            return;
        placed.insert(row);
        ordered.append(row);
        for (const int child : children.value(row))
            place(child);
    };
    for (const int row : roots)
        place(row);
    // A row in a loop of parents (ids naming each other) is left where it stands.
    for (const int row : rows)
        place(row);
    return ordered;
}

QString allDaysList(const DocCtx &ctx)
{
    QStringList tokens;
    for (const qint64 id : ctx.dayIds())
        tokens.append(tok(id));
    return tokens.join(QLatin1Char(','));
}

} // namespace orv::calc
