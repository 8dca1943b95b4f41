/*
 * Computes the price figures of the header, matches reference rows to a day, and counts or formats
 * rows of small views. The price functions form a chain: base, discount, default quote, then the
 * quoted total, which prefers a typed value. Each call reads the header afresh and stores nothing,
 * so a change in the header shows in the next result.
 */
#include "calc_misc.h"

#include "doccolumns.h"
#include "doctables.h"

#include <algorithm>

namespace orv::calc {

namespace {
// Columns of the open-document log.
const QString kHadError = QStringLiteral("haderror");
const QString kOrvName = QStringLiteral("orvname");
const QString kPathName = QStringLiteral("pathname");

// A header value that does not convert to a number counts as 0, so the price functions need no
// error path of their own.
Decimal headerNumber(const DocCtx &ctx, QStringView column)
{
    bool ok = false;
    const Decimal value = ctx.header(column).toDecimal(&ok);
    return ok ? value : Decimal();
}

bool isChosen(const Table &fields, int row)
{
    return numberOf(fields.record(row), col::xz) == Decimal(1);
}

bool namesDayOnly(const QString &list, qint64 day)
{
    // The token includes its angle brackets, so a search for day 1 does not hit "<12>".
    return !isWholeTrip(list) && list.contains(tok(day));
}
} // namespace

Decimal quoteBase(const DocCtx &ctx)
{
    return headerNumber(ctx, col::FTDYF) + headerNumber(ctx, col::zkbj);
}

Decimal discountAmount(const DocCtx &ctx)
{
    const Decimal zk = headerNumber(ctx, col::zk);
    // With a base of 1000, a rate of 0.85 takes off 1000 × 0.15 = 150, while a zk of 200 takes off
    // 200.
    if (zk.sign() > 0 && zk < Decimal(1))
        return (quoteBase(ctx) * (Decimal(1) - zk)).rounded(2);
    if (zk > Decimal(1))
        return zk;
    return Decimal();
}

Decimal defaultQuote(const DocCtx &ctx)
{
    // An amount off larger than the base, such as 150 on 100, gives 0 and not -50.
    return std::max(Decimal(), quoteBase(ctx) - discountAmount(ctx));
}

bool quoteTyped(const DocCtx &ctx)
{
    return headerNumber(ctx, col::zbj).sign() > 0;
}

Decimal quotedTotal(const DocCtx &ctx)
{
    return quoteTyped(ctx) ? headerNumber(ctx, col::zbj) : defaultQuote(ctx);
}

std::optional<Decimal> priceFigure(const DocCtx &ctx, QStringView column)
{
    if (column.compare(col::FTDYF, Qt::CaseInsensitive) == 0
        || column.compare(col::zkbj, Qt::CaseInsensitive) == 0)
        return headerNumber(ctx, column);
    // From here on the figures are computed, not read from the column of the same name; for zk
    // that means an amount even when a rate is stored.
    if (column.compare(col::hsbj, Qt::CaseInsensitive) == 0)
        return quoteBase(ctx);
    if (column.compare(col::zk, Qt::CaseInsensitive) == 0)
        return discountAmount(ctx);
    if (column.compare(col::zbj, Qt::CaseInsensitive) == 0)
        return quotedTotal(ctx);
    return std::nullopt;
}

QString costPriceDisplay(const DocCtx &ctx)
{
    const bool withSelfPaid = headerNumber(ctx, col::zkbj).sign() > 0;
    return plain(quoteBase(ctx))
        + (withSelfPaid ? QStringLiteral("（含自费项目）") : QStringLiteral("（不含自费项目）"));
}

bool refDayItem(const DocCtx &ctx, int row, qint64 ref, qint64 day)
{
    if (!ctx.isItemRow(row))
        return false;
    const Record r = ctx.item(row);
    const ItemColumns &c = ItemColumns::of(r);
    // The null test comes first so that a row without a reference matches no ref value, 0
    // included.
    return !r.ref(c.drmbid).isNull() && wholeOf(r, c.drmbid) == ref && !isSub(r) && !isPkg(r)
        && namesDayOnly(textOf(r, c.jsff), day);
}

bool refRunsOnDay(const DocCtx &ctx, int row, qint64 ref, qint64 day)
{
    if (!ctx.isItemRow(row))
        return false;
    const Record r = ctx.item(row);
    const ColumnHandle &drmbid = ItemColumns::of(r).drmbid;
    // Tests runList where refDayItem tests jsff, and lets sub-items through.
    return !r.ref(drmbid).isNull() && wholeOf(r, drmbid) == ref && !isPkg(r) && namesDayOnly(runList(r), day);
}

qint64 maxId(const Table &view)
{
    qint64 largest = 0;
    for (int row = 1; row <= view.rowCount(); ++row)
        largest = row == 1 ? wholeOf(view.record(row), col::id)
                           : std::max(largest, wholeOf(view.record(row), col::id));
    return largest;
}

int errorCount(const Table &log)
{
    int count = 0;
    for (int row = 1; row <= log.rowCount(); ++row) {
        if (numberOf(log.record(row), kHadError).sign() > 0)
            ++count;
    }
    return count;
}

QString logFileText(const Record &logRow)
{
    const QString path = textOf(logRow, kPathName);
    return textOf(logRow, kOrvName)
        + (isBlank(path) ? QString() : QStringLiteral("（") + path + QStringLiteral("）"));
}

int chosenFieldCount(const Table &fields)
{
    int count = 0;
    for (int row = 1; row <= fields.rowCount(); ++row) {
        if (isChosen(fields, row))
            ++count;
    }
    return count;
}

bool allFieldsChosen(const Table &fields)
{
    // An empty field list must not pass as fully chosen, which the loop alone would report.
    if (fields.rowCount() < 1)
        return false;
    for (int row = 1; row <= fields.rowCount(); ++row) {
        if (!isChosen(fields, row))
            return false;
    }
    return true;
}

} // namespace orv::calc
