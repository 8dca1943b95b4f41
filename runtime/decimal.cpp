/*
 * Computes with decimals held as one signed 128-bit count of 10^-10 units, so 1.5 is 15000000000.
 * Arithmetic splits its operands into sign and unsigned magnitude, works on the magnitudes, and
 * puts the sign back through signedUnits() and fromUnits(), which clamp to the symmetric range
 * ±kMaxUnits. Multiplication and division share one 256-bit multiply-then-divide step, which also
 * does their rounding. Parsing refuses what does not fit, while arithmetic saturates. No value is
 * changed in place here, and the functions share no state beyond the constants.
 */
#include "decimal.h"

#include <limits>

namespace orv {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr i128 kMaxUnits = std::numeric_limits<i128>::max();
// Magnitudes never exceed kMaxUnits, so negating any stored value is safe.
constexpr u128 kMaxMagnitude = u128(kMaxUnits);

// Holds for n up to 38, the largest power of ten below 2^128; the calls here stay within
// 0..kMaxScale.
constexpr u128 pow10(int n)
{
    u128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

constexpr u128 kScale = pow10(Decimal::kMaxScale);

u128 magnitude(i128 v)
{
    // Negating in unsigned arithmetic is defined even for the lowest i128, whose magnitude 2^127
    // has no positive i128.
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

// Applies the sign to a magnitude, saturating at the largest representable magnitude.
i128 signedUnits(u128 mag, bool negative)
{
    if (mag > kMaxMagnitude)
        mag = kMaxMagnitude;
    return negative ? -i128(mag) : i128(mag);
}

struct U256
{
    u128 hi = 0;
    u128 lo = 0;
};

U256 multiply(u128 x, u128 y)
{
    const u128 mask = ~uint64_t(0);
    const u128 x0 = x & mask, x1 = x >> 64;
    const u128 y0 = y & mask, y1 = y >> 64;
    const u128 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    // Three terms below 2^64 each add up to less than 3 * 2^64, so mid cannot overflow; what it
    // holds above 64 bits is the carry into hi.
    const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (mid << 64) | (p00 & mask);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

// x * y / z rounded half away from zero (all magnitudes, z > 0). The product is formed in 256 bits,
// so no intermediate overflows; a quotient beyond 128 bits saturates.
u128 mulDivRounded(u128 x, u128 y, u128 z)
{
    u128 q = 0;
    u128 r = 0;
    u128 p = 0;
    if (!__builtin_mul_overflow(x, y, &p)) {
        q = p / z;
        r = p % z;
    } else {
        const U256 n = multiply(x, y);
        bool overflow = false;
        // Long division, one bit of the product at a time from the top. Before each step r < z, so
        // the shifted remainder is below 2z and one subtraction is enough to restore that.
        for (int bit = 255; bit >= 0; --bit) {
            const u128 next = bit >= 128 ? (n.hi >> (bit - 128)) & 1 : (n.lo >> bit) & 1;
            const bool carry = (r >> 127) != 0;
            r = (r << 1) | next;
            // With the carry the true remainder exceeds 2^128 > z; modular subtraction still yields it.
            const bool takes = carry || r >= z;
            if (takes)
                r -= z;
            // A set top bit is about to be shifted out, so the quotient needs more than 128 bits.
            if ((q >> 127) != 0)
                overflow = true;
            q = (q << 1) | (takes ? 1 : 0);
        }
        if (overflow)
            return ~u128(0);
    }
    // The same test as 2r >= z, without the doubling that could overflow. For z = 10, r = 5 gives
    // 5 >= 5 and rounds up; r = 4 gives 4 >= 6 and does not.
    if (r >= z - r) {
        if (q == ~u128(0))
            return q;
        ++q;
    }
    return q;
}

QString magnitudeDigits(u128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    // A u128 has at most 39 digits. They are filled in from the end backwards, and the length is
    // passed on, so no terminator is needed.
    char buf[48];
    int pos = sizeof(buf);
    while (v != 0) {
        buf[--pos] = char('0' + int(v % 10));
        v /= 10;
    }
    return QString::fromLatin1(buf + pos, int(sizeof(buf)) - pos);
}

} // namespace

Decimal::Decimal(int value) : m_units(i128(value) * i128(kScale)) { }

Decimal::Decimal(qint64 value) : m_units(i128(value) * i128(kScale)) { }

Decimal::Decimal(long value) : m_units(i128(value) * i128(kScale)) { }

Decimal Decimal::fromUnits(__int128 units)
{
    Decimal d;
    // Folds the lowest i128 to -kMaxUnits, which keeps every stored value negatable.
    d.m_units = signedUnits(magnitude(units), units < 0);
    return d;
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    u128 mag = 0;
    int digits = 0;
    int places = 0;
    bool point = false;
    bool roundUp = false;
    bool dropping = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int digit = c - u'0';
        if (point) {
            if (places == kMaxScale) {
                // Only the first dropped digit decides rounding half away from zero.
                if (!dropping)
                    roundUp = digit >= 5;
                dropping = true;
                continue;
            }
            ++places;
        }
        if (__builtin_mul_overflow(mag, u128(10), &mag) || __builtin_add_overflow(mag, u128(digit), &mag))
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    // Brings the digits read to whole units: "12.5" gives mag 125 with one place, times 10^9 is
    // 125000000000.
    const u128 factor = pow10(kMaxScale - places);
    if (__builtin_mul_overflow(mag, factor, &mag))
        return std::nullopt;
    // roundUp is set only after kMaxScale places were read, so factor was 1 and this adds one
    // unit: "1.00000000005" becomes 1.0000000001.
    if (roundUp)
        ++mag;
    if (mag > kMaxMagnitude)
        return std::nullopt;
    Decimal d;
    d.m_units = negative ? -i128(mag) : i128(mag);
    return d;
}

QString Decimal::toString() const
{
    const u128 mag = magnitude(m_units);
    QString s = magnitudeDigits(mag / kScale);
    u128 frac = mag % kScale;
    if (frac != 0) {
        int places = kMaxScale;
        while (frac % 10 == 0) {
            frac /= 10;
            --places;
        }
        const QString f = magnitudeDigits(frac);
        // Restores the zeros that lead the fraction: for 0.05, frac shrinks from 500000000 to 5
        // with places at 2, so one zero goes in front.
        s += u'.' + QString(places - f.size(), u'0') + f;
    }
    if (m_units < 0)
        s.prepend(u'-');
    return s;
}

QString Decimal::toString(int places) const
{
    if (places < 0)
        return toString();
    const Decimal r = rounded(places);
    const u128 mag = magnitude(r.m_units);
    QString s = magnitudeDigits(mag / kScale);
    if (places > 0) {
        const QString f = magnitudeDigits(mag % kScale);
        QString fraction = QString(kMaxScale - f.size(), u'0') + f;
        if (places <= kMaxScale)
            fraction.truncate(places);
        else
            fraction += QString(places - kMaxScale, u'0');
        s += u'.' + fraction;
    }
    // The sign comes from the rounded value, so -0.001 at two places prints "0.00", not "-0.00".
    if (r.m_units < 0)
        s.prepend(u'-');
    return s;
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kMaxScale)
        return *this;
    if (places < 0)
        places = 0;
    const u128 factor = pow10(kMaxScale - places);
    const u128 mag = magnitude(m_units);
    u128 q = mag / factor;
    if (mag % factor >= factor - mag % factor)
        ++q;
    u128 result = 0;
    if (__builtin_mul_overflow(q, factor, &result))
        result = kMaxMagnitude;
    // Rounding up near the top of the range can pass kMaxMagnitude; signedUnits() then clamps, and
    // the result is no longer a multiple of factor.
    return fromUnits(signedUnits(result, m_units < 0));
}

qint64 Decimal::toInt64() const
{
    const i128 whole = m_units / i128(kScale);
    if (whole > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (whole < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

double Decimal::toDouble() const
{
    // Going through the text form gives the correctly rounded nearest double.
    return toString().toDouble();
}

Decimal Decimal::operator-() const
{
    return fromUnits(-m_units);
}

Decimal Decimal::operator+(const Decimal &o) const
{
    i128 sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of one tells the
    // direction.
    if (__builtin_add_overflow(m_units, o.m_units, &sum))
        sum = m_units < 0 ? -kMaxUnits : kMaxUnits;
    return fromUnits(sum);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // The product of two unit counts carries the scale twice, so one is divided out: 1.5 * 2 is 3
    // * 10^20 / 10^10 = 3 * 10^10 units.
    const u128 mag = mulDivRounded(magnitude(m_units), magnitude(o.m_units), kScale);
    return fromUnits(signedUnits(mag, (m_units < 0) != (o.m_units < 0)));
}

Decimal Decimal::operator/(const Decimal &o) const
{
    return divide(o, nullptr);
}

Decimal Decimal::divide(const Decimal &o, bool *ok) const
{
    if (o.m_units == 0) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    // Scaling the dividend first keeps the quotient in units: 1 / 3 is 10^20 / (3 * 10^10) =
    // 3333333333 units, or 0.3333333333.
    const u128 mag = mulDivRounded(magnitude(m_units), kScale, magnitude(o.m_units));
    return fromUnits(signedUnits(mag, (m_units < 0) != (o.m_units < 0)));
}

} // namespace orv
