/*
 * Turns raw record cells into the numbers, texts, row kinds and day lists that the other
 * calculations build on. The readers map null or unconvertible cells to 0 or "", so the row kind
 * tests need no null checks of their own. Day lists pass through runList, which picks the column,
 * then parseList, which yields ids, then listedDays, which keeps the document's days. The
 * functions hold no state; lookups across rows go to DocCtx.
 */
#include "calc_base.h"

#include "doccolumns.h"
#include "doctables.h"

#include <QSet>

namespace orv::calc {

namespace {

Decimal numberIn(const Value &value)
{
    bool ok = false;
    const Decimal number = value.toDecimal(&ok);
    return ok ? number : Decimal();
}

QString textIn(const Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

Decimal numberOf(const Record &r, QStringView column)
{
    return numberIn(r.ref(column));
}

qint64 wholeOf(const Record &r, QStringView column)
{
    return numberOf(r, column).toInt64();
}

QString textOf(const Record &r, QStringView column)
{
    return textIn(r.ref(column));
}

Decimal numberOf(const Record &r, const ColumnHandle &column)
{
    return numberIn(r.ref(column));
}

qint64 wholeOf(const Record &r, const ColumnHandle &column)
{
    return numberOf(r, column).toInt64();
}

QString textOf(const Record &r, const ColumnHandle &column)
{
    return textIn(r.ref(column));
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString plain(const Decimal &x)
{
    // Zero is answered apart, so its sign or scale never reaches the text.
    if (x.isZero())
        return QStringLiteral("0");
    return x.toString();
}

QString plain(qint64 x)
{
    return QString::number(x);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isSub(const Record &r)
{
    return numberOf(r, ItemColumns::of(r).ssjdid).sign() > 0;
}

bool isPkg(const Record &r)
{
    return numberOf(r, ItemColumns::of(r).tc) == Decimal(2);
}

bool isMember(const Record &r)
{
    // ssjdid outranks tc 1: a row with tc 1 and ssjdid 7 is a sub-item, not a member.
    return numberOf(r, ItemColumns::of(r).tc) == Decimal(1) && !isSub(r);
}

bool isTop(const Record &r)
{
    // A null tc reads as 0, so such a row is a top row unless ssjdid is above 0.
    return !isSub(r) && numberOf(r, ItemColumns::of(r).tc) != Decimal(1);
}

bool ownSel(const Record &r)
{
    return numberOf(r, ItemColumns::of(r).ifsx) >= Decimal(1);
}

bool ownZf(const Record &r)
{
    return numberOf(r, ItemColumns::of(r).ifzf) == Decimal(1);
}

QString name(const Record &r)
{
    const QString text = textOf(r, ItemColumns::of(r).jdmc);
    return isBlank(text) ? QString() : text;
}

int mainOf(const DocCtx &ctx, int row)
{
    return ctx.mainRowOf(row);
}

int pkgOf(const DocCtx &ctx, int row)
{
    return ctx.packageRowOf(row);
}

QString tok(qint64 dayId)
{
    return QLatin1Char('<') + QString::number(dayId) + QLatin1Char('>');
}

bool isWholeTrip(const QString &list)
{
    return list == kWholeTripToken;
}

int dayNo(const DocCtx &ctx, qint64 dayId)
{
    return ctx.dayNo(dayId);
}

QList<qint64> parseList(const DocCtx &ctx, const QString &list)
{
    if (isWholeTrip(list))
        return ctx.dayIds();
    if (isBlank(list))
        return {};
    QString bare = list;
    bare.remove(QLatin1Char('<'));
    bare.remove(QLatin1Char('>'));
    // Splitting an empty text would give one empty piece and so a false id 0; "<>" ends here
    // instead.
    if (bare.isEmpty())
        return {};
    QList<qint64> ids;
    // "<3>,<5>" has become "3,5" and gives 3 and 5, while "<3>,,x" gives 3, 0, 0.
    const QStringList pieces = bare.split(QLatin1Char(','));
    ids.reserve(pieces.size());
    for (const QString &piece : pieces) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        ids.append(ok ? id : 0);
    }
    return ids;
}

QList<qint64> listedDays(const DocCtx &ctx, const QList<qint64> &ids)
{
    QList<qint64> days;
    QSet<qint64> seen;
    for (const qint64 id : ids) {
        if (ctx.isDay(id) && !seen.contains(id)) {
            seen.insert(id);
            days.append(id);
        }
    }
    return days;
}

QList<qint64> listedDays(const DocCtx &ctx, const QString &list)
{
    return listedDays(ctx, parseList(ctx, list));
}

QString runList(const Record &r)
{
    // Tested first, so a row with tc 2 has no list even when its ssjdid is above 0.
    if (isPkg(r))
        return QString();
    const ItemColumns &c = ItemColumns::of(r);
    const Value &way = r.ref(c.jsfs);
    // A null way is not way 0: without the null test such a sub-item would read jsffz instead of
    // jsff.
    if (isSub(r) && !way.isNull() && way.toDecimal().toInt64() == 0)
        return textOf(r, c.jsffz);
    return textOf(r, c.jsff);
}

bool runsOn(const Record &r, qint64 dayId)
{
    const QString list = runList(r);
    // A package row's empty list contains no token, so it runs on no day.
    return isWholeTrip(list) || list.contains(tok(dayId));
}

} // namespace orv::calc
