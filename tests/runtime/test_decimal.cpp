/*
 * Pins down how Decimal reads, prints, rounds, calculates and compares, mostly through tables of
 * texts and expected results. Operands usually come in through dec(), and results are checked as
 * printed text or by value, so many tests also rest on parsing and printing. The tables agree on
 * ten kept decimal places, with halves rounded away from zero. Out-of-range input is refused when
 * parsed, whereas arithmetic that overflows saturates. The tests share no state and can run in any
 * order.
 */
#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <limits>

using orv::Decimal;

namespace {

// Bad text fails the calling test but does not stop it: the calculation goes on with zero. An
// ASSERT_ macro could not be used here, since it needs a function returning void.
Decimal dec(const char *text)
{
    const auto d = Decimal::fromString(QString::fromUtf8(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

} // namespace

// Blanks around the number, a leading plus, a bare leading or trailing point and surplus zeros are
// accepted but leave no trace in the text. Minus zero loses its sign. 123456789012345678.25 would
// lose its quarter if it passed through a double.
TEST(Decimal, ParsesAcceptedFormsToTheirCanonicalText)
{
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        {"12", "12"},
        {"-12.50", "-12.5"},
        {"+0.5", "0.5"},
        {".5", "0.5"},
        {"-.5", "-0.5"},
        {"5.", "5"},
        {" 1.50 ", "1.5"},
        {"\t7\n", "7"},
        {"007.0100", "7.01"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"0.0000000001", "0.0000000001"},
        // More places than kept: the first dropped digit rounds half away from zero.
        {"0.00000000005", "0.0000000001"},
        {"-0.00000000005", "-0.0000000001"},
        {"0.00000000004999", "0"},
        {"1.99999999999", "2"},
        {"123456789012345678.25", "123456789012345678.25"},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::fromString(QString::fromUtf8(c.input));
        // Stops before d is dereferenced, which would be undefined behaviour on an empty optional.
        ASSERT_TRUE(d.has_value()) << c.input;
        EXPECT_EQ(d->toString(), QString::fromUtf8(c.expected)) << c.input;
    }
}

// At least one digit is required, a single sign must touch the number, and blanks may surround it
// but not split it. The full-width digits are there because QChar::isDigit() accepts them, so a
// parser built on it would let them through.
TEST(Decimal, RejectsMalformedText)
{
    const char *cases[] = {"",    "   ", ".",   "-",   "+",   "1,000", "1e3",  "1.2.3", "--1",
                           "+-1", "- 1", "1 2", "abc", "12a", "0x10",  "１２", "1.5%"};
    for (const char *c : cases)
        EXPECT_FALSE(Decimal::fromString(QString::fromUtf8(c)).has_value()) << c;
}

// Too large a number gives no value at all, so a typed amount is not silently replaced by the
// nearest limit.
TEST(Decimal, RejectsNumbersBeyondTheRange)
{
    EXPECT_FALSE(Decimal::fromString(u"9999999999999999999999999999999999999999").has_value());
    EXPECT_FALSE(Decimal::fromString(u"-99999999999999999999999999999").has_value());
    EXPECT_TRUE(Decimal::fromString(u"9999999999999999999999999999").has_value());
}

TEST(Decimal, PrintsWithoutGroupingOrTrailingZeros)
{
    EXPECT_EQ(Decimal(120).toString(), "120");
    EXPECT_EQ(Decimal(0).toString(), "0");
    EXPECT_EQ(Decimal(-1234567).toString(), "-1234567");
    EXPECT_EQ(Decimal(qint64(9000000000000000000LL)).toString(), "9000000000000000000");
    // A long is a type distinct from both int and qint64, so this also checks that it converts
    // without ambiguity.
    EXPECT_EQ(Decimal(2L).toString(), "2");
    EXPECT_EQ(dec("120.50").toString(), "120.5");
    EXPECT_EQ(dec("1.10").toString(), "1.1");
    EXPECT_EQ(dec("-0.25").toString(), "-0.25");
    EXPECT_EQ((-Decimal(0)).toString(), "0");
    EXPECT_EQ((dec("0.25") - dec("0.25")).toString(), "0");
}

// The sign goes when rounding leaves zero, as with -0.001 at two places, and a carry may lengthen
// the whole part, as 9.995 becomes 10.00. A negative count of places gives the plain form, and
// places beyond the ten kept are filled with zeros.
TEST(Decimal, PrintsFixedPlacesRoundedHalfAwayFromZero)
{
    const struct
    {
        const char *input;
        int places;
        const char *expected;
    } cases[] = {
        {"1.005", 2, "1.01"},  {"-1.005", 2, "-1.01"}, {"1.004", 2, "1.00"}, {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},     {"0.5", 0, "1"},        {"120", 2, "120.00"}, {"0.001", 2, "0.00"},
        {"-0.001", 2, "0.00"}, {"9.995", 2, "10.00"},  {"1.25", -1, "1.25"}, {"1.5", 12, "1.500000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dec(c.input).toString(c.places), QString::fromUtf8(c.expected))
            << c.input << " " << c.places;
}

TEST(Decimal, RoundsToPlaces)
{
    EXPECT_EQ(dec("1.005").rounded(2), dec("1.01"));
    EXPECT_EQ(dec("-1.005").rounded(2), dec("-1.01"));
    EXPECT_EQ(dec("2.5").rounded(0), Decimal(3));
    EXPECT_EQ(dec("-2.5").rounded(0), Decimal(-3));
    // Rounding looks at the original digits once; going digit by digit would turn 2.4999 into 2.5
    // and then 3.
    EXPECT_EQ(dec("2.4999").rounded(0), Decimal(2));
    EXPECT_EQ(dec("0.12345").rounded(4), dec("0.1235"));
    EXPECT_EQ(dec("0.12345").rounded(Decimal::kMaxScale), dec("0.12345"));
}

TEST(Decimal, AddsAndSubtractsExactly)
{
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), "0.3");
    EXPECT_EQ(dec("100") - dec("0.01"), dec("99.99"));
    EXPECT_EQ(dec("-5.5") + dec("5.5"), Decimal(0));
    // Relies on a default Decimal being zero. Ten additions of 0.1 in double would end just below
    // 1.
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += dec("0.1");
    EXPECT_EQ(sum, Decimal(1));
}

// At the edge of the kept places, 0.00001 * 0.000005 is 0.00000000005 and rounds up to the last
// place, while a factor of 0.000004 gives 0.00000000004 and drops to zero. In the first large case
// the operands are about 1.2e21 and 1e19 units of the tenth place, so their raw product is near
// 1.2e40, past the 3.4e38 that 128 bits hold.
TEST(Decimal, Multiplies)
{
    const struct
    {
        const char *a;
        const char *b;
        const char *expected;
    } cases[] = {
        {"19.99", "3", "59.97"},
        {"-19.99", "3", "-59.97"},
        {"-2", "-0.5", "1"},
        {"0.1", "0.1", "0.01"},
        {"1.5", "0", "0"},
        // Products needing more places are rounded half away from zero.
        {"0.00001", "0.00001", "0.0000000001"},
        {"0.00001", "0.000005", "0.0000000001"},
        {"-0.00001", "0.000005", "-0.0000000001"},
        {"0.00001", "0.000004", "0"},
        // Large operands whose raw product of units exceeds 128 bits stay exact.
        {"123456789012.3456789", "1000000000", "123456789012345678900"},
        {"99999999999999.99", "99999999999999.99", "9999999999999998000000000000.0001"},
        {"1234567890.123456789", "9876543.21", "12193263112482853.2111263527"},
        {"1234567890123.4567890123", "98765432109.8765432109", "121932631137021795226072.3060271889"},
        {"-1234567890123.4567890123", "98765432109.8765432109", "-121932631137021795226072.3060271889"},
    };
    for (const auto &c : cases) {
        const Decimal product = dec(c.a) * dec(c.b);
        EXPECT_EQ(product.toString(), QString::fromUtf8(c.expected)) << c.a << " * " << c.b;
    }
}

// A wrapped result would change sign or fall back below its operand, which the comparisons with
// big catch.
TEST(Decimal, SaturatesInsteadOfWrapping)
{
    const Decimal big = dec("10000000000000000000000000000");
    EXPECT_GT(big * big, big);
    EXPECT_LT(big * -big, -big);
    EXPECT_GT(big + big, big);
    EXPECT_LT(-big - big, -big);
    // The negative limit must mirror the positive one, so that negating a saturated value gives
    // the value saturated on the other side.
    EXPECT_EQ(-(big * big), -big * big);
    EXPECT_GT(big / dec("0.0000000001"), big);
}

// 20 / 3 has a 6 in the eleventh place and so ends in 7; the sign does not alter the size of the
// result. Half of the smallest unit rounds up to that unit, a third of it to zero.
TEST(Decimal, DividesRoundedToTheKeptPlaces)
{
    const struct
    {
        const char *a;
        const char *b;
        const char *expected;
    } cases[] = {
        {"10", "3", "3.3333333333"},
        {"20", "3", "6.6666666667"},
        {"-20", "3", "-6.6666666667"},
        {"20", "-3", "-6.6666666667"},
        {"1", "8", "0.125"},
        {"59.97", "3", "19.99"},
        {"1", "0.0000000001", "10000000000"},
        {"0.0000000001", "2", "0.0000000001"},
        {"-0.0000000001", "2", "-0.0000000001"},
        {"0.0000000001", "3", "0"},
        {"100000000000000000000", "0.5", "200000000000000000000"},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of what is expected, so divide() has to set it.
        bool ok = false;
        const Decimal q = dec(c.a).divide(dec(c.b), &ok);
        EXPECT_TRUE(ok) << c.a << " / " << c.b;
        EXPECT_EQ(q.toString(), QString::fromUtf8(c.expected)) << c.a << " / " << c.b;
        EXPECT_EQ(dec(c.a) / dec(c.b), q);
    }
}

TEST(Decimal, DivisionByZeroGivesZeroAndReportsIt)
{
    bool ok = true;
    EXPECT_EQ(Decimal(5).divide(Decimal(0), &ok), Decimal(0));
    EXPECT_FALSE(ok);
    // The operator has no way to report the zero divisor, so a caller who must tell it from a true
    // zero result needs divide().
    EXPECT_EQ(Decimal(5) / Decimal(0), Decimal(0));
}

TEST(Decimal, ComparesByValue)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("-0"), Decimal(0));
    EXPECT_LT(dec("-1"), dec("-0.5"));
    EXPECT_LT(dec("0.0000000001"), dec("0.0000000002"));
    EXPECT_GT(dec("10"), dec("9.9999999999"));
    // Catches a comparison that reads the decimals as whole numbers, where 01 and 1 would be
    // equal.
    EXPECT_NE(dec("1.1"), dec("1.01"));
    EXPECT_EQ(Decimal(3) <=> dec("3.0"), std::strong_ordering::equal);
    EXPECT_EQ(dec("5").sign(), 1);
    EXPECT_EQ(dec("-5").sign(), -1);
    EXPECT_TRUE(dec("0.000").isZero());
}

// Conversion to an integer cuts towards zero, so -12.99 gives -12 and not -13, and values outside
// the qint64 range stop at its nearest end.
TEST(Decimal, ConvertsToIntegerAndDouble)
{
    EXPECT_EQ(dec("12.99").toInt64(), 12);
    EXPECT_EQ(dec("-12.99").toInt64(), -12);
    EXPECT_EQ(dec("99999999999999999999").toInt64(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(dec("-99999999999999999999").toInt64(), std::numeric_limits<qint64>::min());
    EXPECT_DOUBLE_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(dec("-2.5").toDouble(), -2.5);
}
