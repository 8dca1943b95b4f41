#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace orv {

// Exact decimal number for money and quantities. Never goes through binary floating point.
//
// Holds at least 18 significant digits and up to kMaxScale places after the point. Addition,
// subtraction and multiplication are exact as long as the result fits (products that would need
// more than kMaxScale places are rounded half away from zero to kMaxScale places); division rounds
// half away from zero to kMaxScale places. Division by zero gives zero and sets *ok to false.
// Results beyond the range (about ±1.7e28) saturate at the largest magnitude instead of wrapping.
class Decimal
{
public:
    static constexpr int kMaxScale = 10;

    Decimal() = default;
    Decimal(int value);
    Decimal(qint64 value);
    Decimal(long value); // qint64 is long long; without this a long would be ambiguous

    // Parses "12", "-12.50", "+0.5", ".5", "5." with surrounding blanks allowed; no grouping, no exponent.
    // More than kMaxScale decimal places are rounded half away from zero. Returns nullopt for anything else
    // (including an empty text and a number beyond the range).
    static std::optional<Decimal> fromString(QStringView text);

    // Text form without grouping and without trailing zeros: "120", "120.5", "-0.25", "0".
    QString toString() const;
    // Fixed number of places, rounded half away from zero: toString(2) of 1.005 is "1.01"; places < 0 is
    // toString().
    QString toString(int places) const;

    // Rounded half away from zero to the given number of places (0..kMaxScale).
    Decimal rounded(int places) const;
    // Whole part, truncated toward zero (saturates at the qint64 limits).
    qint64 toInt64() const;
    // Only for display arithmetic that tolerates binary rounding (e.g. geometry); never for stored amounts.
    double toDouble() const;

    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units < 0 ? -1 : (m_units > 0 ? 1 : 0); }

    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    Decimal operator*(const Decimal &o) const;
    // Division rounded to kMaxScale places; by zero gives 0 (use divide() to learn of it).
    Decimal operator/(const Decimal &o) const;
    Decimal divide(const Decimal &o, bool *ok) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    Decimal &operator*=(const Decimal &o) { return *this = *this * o; }

    friend bool operator==(const Decimal &a, const Decimal &b) { return a.m_units == b.m_units; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return a.m_units <=> b.m_units;
    }

private:
    static Decimal fromUnits(__int128 units);

    // Value × 10^kMaxScale.
    __int128 m_units = 0;
};

} // namespace orv

Q_DECLARE_METATYPE(orv::Decimal)
