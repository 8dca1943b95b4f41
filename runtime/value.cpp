/*
 * Converts a cell's content to text, numbers and date-times. Each conversion switches on kind(),
 * which is the index of the variant's alternative, so Value::Kind must list its kinds in the order
 * of the variant's types. Text goes through the parsers at the top. In toInt() and toDecimal() a
 * failed conversion leaves the optional empty, which becomes zero with *ok false.
 */
#include "value.h"

#include <QDate>
#include <QTime>

namespace orv {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Text that names a whole number, also in decimal form ("12.0").
std::optional<qint64> parseInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 plain = trimmed.toLongLong(&ok);
    if (ok)
        return plain;
    const std::optional<Decimal> dec = Decimal::fromString(trimmed);
    if (!dec)
        return std::nullopt;
    const qint64 whole = dec->toInt64();
    // Converting back shows whether truncation lost anything: "12.0" gives 12, which equals the
    // decimal, while "12.5" also gives 12 but differs and is refused.
    if (Decimal(whole) != *dec)
        return std::nullopt; // fraction, or beyond the range of qint64
    return whole;
}

QDateTime parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    // Ten characters of date, a separator and eight of time make 19. The size is tested first so
    // that at(10) exists, and mid(11) skips the separator.
    if (trimmed.size() == 19 && (trimmed.at(10) == u'T' || trimmed.at(10) == u' ')) {
        const QDate date = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    return QDateTime();
}

} // namespace

Value::Value(const QDateTime &v)
{
    // An invalid date-time leaves the variant at its null alternative, so a cell of kind DateTime
    // holds a valid one.
    if (v.isValid())
        m_data = v;
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::Null:
        return QString();
    case Kind::Text:
        return std::get<QString>(m_data);
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_data));
    case Kind::Decimal:
        return std::get<Decimal>(m_data).toString();
    case Kind::DateTime:
        return std::get<QDateTime>(m_data).toString(kDateTimeFormat);
    }
    return QString();
}

qint64 Value::toInt(bool *ok) const
{
    std::optional<qint64> result;
    switch (kind()) {
    case Kind::Null:
        result = 0;
        break;
    case Kind::Text:
        result = parseInteger(std::get<QString>(m_data));
        break;
    case Kind::Integer:
        result = std::get<qint64>(m_data);
        break;
    case Kind::Decimal:
        result = std::get<Decimal>(m_data).toInt64();
        break;
    // The result stays empty here, so a date yields 0 with *ok false, unlike null, which yields 0
    // with *ok true.
    case Kind::DateTime:
        break;
    }
    if (ok)
        *ok = result.has_value();
    return result.value_or(0);
}

Decimal Value::toDecimal(bool *ok) const
{
    std::optional<Decimal> result;
    switch (kind()) {
    case Kind::Null:
        result = Decimal();
        break;
    case Kind::Text:
        result = Decimal::fromString(std::get<QString>(m_data));
        break;
    case Kind::Integer:
        result = Decimal(std::get<qint64>(m_data));
        break;
    case Kind::Decimal:
        result = std::get<Decimal>(m_data);
        break;
    case Kind::DateTime:
        break;
    }
    if (ok)
        *ok = result.has_value();
    return result.value_or(Decimal());
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::DateTime:
        return std::get<QDateTime>(m_data);
    case Kind::Text:
        return parseDateTime(std::get<QString>(m_data));
    default:
        return QDateTime();
    }
}

} // namespace orv
