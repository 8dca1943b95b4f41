/*
 * Turns one field of a table row into the text that goes into the published quotation.
 * uf_getsqdata first separates computed names, which it reads through the caller's callback, from
 * stored columns, which it formats by the kind kindOf derives from the column type. Numbers go
 * through publishedNumber and dates through the given format, which a caller can get from
 * publishDateFormat. No state is kept between calls.
 */
#include "sqdata.h"

#include "common/dateformat.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"

#include <QStringList>

namespace orv {

namespace {

const QString kComputed = QStringLiteral("compute_");
const QString kSelected = QStringLiteral("compute_ifsx");
const QString kSelfPaid = QStringLiteral("compute_ifzf");
const QString kOwnArrangement = QStringLiteral("自理");

bool isMealOrLodging(const QString &name)
{
    return name == col::zcsm || name == col::wcsm || name == col::ycsm || name == col::zs;
}

enum class Kind { Number, Date, Text };

// The column's kind by its type name without a length or precision suffix ("decimal(2)" is "decimal").
Kind kindOf(const Column &column)
{
    const QString type = column.typeText.section(QLatin1Char('('), 0, 0).trimmed().toLower();
    static const QStringList numbers {QStringLiteral("long"), QStringLiteral("int"),
                                      QStringLiteral("decimal"), QStringLiteral("number"),
                                      QStringLiteral("real")};
    // The match is exact after the suffix is cut, so a type name missing from these lists is
    // published as plain text.
    if (numbers.contains(type))
        return Kind::Number;
    if (type == QStringLiteral("datetime") || type == QStringLiteral("date"))
        return Kind::Date;
    return Kind::Text;
}

} // namespace

QString publishDateFormat(const Table &config)
{
    const int row
        = config.find([](const Record &r) { return r.text(refcol::CONFIGID) == configid::kDateFormat; });
    const QString value = row > 0 ? config.text(row, refcol::configvalues) : QString();
    return calc::isBlank(value) ? kDefaultPublishDateFormat : value;
}

QString publishedNumber(const Decimal &value)
{
    // The branch is chosen before rounding and takes negatives too: 0.996 gives "1.00", while 1
    // gives "1".
    if (value < Decimal(1)) {
        const Decimal rounded = value.rounded(2);
        // Testing the rounded value keeps the sign off: -0.004 gives "0.00".
        return rounded.isZero() ? QStringLiteral("0.00") : rounded.toString(2);
    }
    return value.rounded(0).toString(0);
}

QString uf_getsqdata(const Table &view, const QString &zdmc, int row, const ComputedText &evaluate,
                     const QString &dateFormat)
{
    if (zdmc.contains(kComputed)) {
        // With an empty callback the text stays empty, so "compute_ifsx" gives "" and
        // "compute_ifzf" gives "标配".
        const QString text = evaluate ? evaluate(zdmc, row) : QString();
        if (zdmc == kSelected)
            return text == QStringLiteral("1") ? QStringLiteral("√") : QString();
        if (zdmc == kSelfPaid)
            return text == QStringLiteral("1") ? QStringLiteral("自费") : QStringLiteral("标配");
        return text;
    }
    QString text;
    const int column = view.columnIndex(zdmc);
    if (column >= 0) {
        const Value value = view.value(row, column);
        if (!value.isNull()) {
            switch (kindOf(view.column(column))) {
            case Kind::Number:
                text = publishedNumber(value.toDecimal());
                break;
            case Kind::Date:
                text = formatDate(value.toDateTime().date(), dateFormat);
                break;
            case Kind::Text:
                text = value.toString();
                break;
            }
        }
    }
    // Checked after formatting, so a missing column, a null and a blank stored text all end here.
    if (isMealOrLodging(zdmc) && calc::isBlank(text))
        return kOwnArrangement;
    return text;
}

} // namespace orv
