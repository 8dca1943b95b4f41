#include "daylist.h"

#include "common/stringhelpers.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_order.h"
#include "logic/document/doctables.h"

namespace orv::daylist {

QString withoutDay(const QString &list, qint64 day)
{
    if (list.isNull())
        return list;
    const QString token = calc::tok(day);
    QString result = list;
    gf_replacestring(result, token + QLatin1Char(','), QString());
    gf_replacestring(result, QLatin1Char(',') + token, QString());
    gf_replacestring(result, token, QString());
    gf_replacestring(result, QStringLiteral(",,"), QStringLiteral(","));
    return result;
}

Value takeOffList(const Record &row)
{
    const Value way = row.value(col::jsfs);
    switch (way.isNull() ? -1 : way.toInt()) {
    case 0:
        return row.value(calc::isSub(row) ? col::jsffz : col::jsff);
    case 3:
    case 4:
        return row.value(col::jsff);
    default:
        // Ways 1 and 2 run on the first or last day only, and an item without a way runs on none:
        // taking a day off leaves them on no day.
        return Value(QStringLiteral(""));
    }
}

Value takeOffResult(const calc::DocCtx &ctx, const Value &list, qint64 day)
{
    if (list.isNull())
        return list;
    QString text = list.toString();
    if (calc::isWholeTrip(text))
        text = calc::allDaysList(ctx);
    if (calc::isBlank(text))
        return Value(text);
    return Value(withoutDay(text, day));
}

} // namespace orv::daylist
