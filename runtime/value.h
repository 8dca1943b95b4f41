#pragma once

#include "decimal.h"

#include <QDateTime>
#include <QString>

#include <variant>

namespace orv {

// One cell of a Table: null, text, integer, decimal or date-time.
class Value
{
public:
    enum class Kind { Null, Text, Integer, Decimal, DateTime };

    Value() = default;
    Value(const QString &text) : m_data(text) { }
    Value(const char *utf8) : m_data(QString::fromUtf8(utf8)) { }
    Value(int v) : m_data(qint64(v)) { }
    Value(qint64 v) : m_data(v) { }
    Value(const Decimal &v) : m_data(v) { }
    // A null QDateTime gives a null value.
    Value(const QDateTime &v);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Null → ""; integer "12"; decimal without trailing zeros; date-time "yyyy-MM-ddTHH:mm:ss".
    QString toString() const;
    // toString() == text, without a copy of a stored text.
    bool hasText(const QString &text) const
    {
        return kind() == Kind::Text ? std::get<QString>(m_data) == text : toString() == text;
    }
    // Integer as is; decimal truncated; text parsed (blanks trimmed, an integral decimal text accepted);
    // null, a date or unparsable text → 0 with *ok false (null sets *ok true: a null number counts as 0).
    qint64 toInt(bool *ok = nullptr) const;
    // Same rules as toInt, without truncation.
    Decimal toDecimal(bool *ok = nullptr) const;
    // Date-time as is; text in ISO form ("yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", also with a blank for T); else
    // null.
    QDateTime toDateTime() const;

    friend bool operator==(const Value &a, const Value &b) { return a.m_data == b.m_data; }

private:
    std::variant<std::monostate, QString, qint64, Decimal, QDateTime> m_data;
};

} // namespace orv
