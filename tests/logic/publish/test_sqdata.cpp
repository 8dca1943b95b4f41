// The text of one interface field: computed flags, numbers, dates, texts and the meal and lodging rule.

#include "logic/publish/sqdata.h"
#include "logic/settings/refdata.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Checks how one table cell becomes published text, by calling publishedNumber, uf_getsqdata and
// publishDateFormat directly. The uf_getsqdata tests share the one-row table of fieldRow, whose
// cells start unset and are filled as a test goes on, so later checks see earlier values. Computed
// fields take their text from a callback instead of the table, and the tests of plain columns pass
// an empty one.
Decimal dec(const char *text)
{
    // Each literal has to be a valid decimal, since the result is unwrapped with no fallback
    // value.
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// One row with a column of each kind the field names below read.
Table fieldRow()
{
    // There is deliberately no wcsm column: adding one would take away the missing-column case of
    // the meal rule below.
    Table t(QStringLiteral("d_test"),
            {{"amount", "decimal(2)"},
             {"count", "long"},
             {"name", "char(40)"},
             {"ksrq", "datetime"},
             {"zcsm", "char(40)"},
             {"zs", "char(40)"},
             {"jdtp", "char(255)"}});
    t.appendRow();
    return t;
}

// The value before rounding decides the form. 0.999 is below one and gets two places, which gives
// 1.00, while 1 itself is written whole. Negative numbers count as below one, so -3 becomes -3.00.
// Halves round away from zero (2.5 to 3, -0.005 to -0.01), and -0.004 loses its sign with its
// digits.
TEST(SqDataNumbers, TwoPlacesBelowOneWholeAbove)
{
    const QList<std::pair<const char *, const char *>> cases {
        {"0", "0.00"},       {"0.5", "0.50"},
        {"0.999", "1.00"},   {"1", "1"},
        {"2.4", "2"},        {"1280", "1280"},
        {"-12.5", "-12.50"}, {"1234.56", "1235"},
        {"2.5", "3"},        {"0.005", "0.01"},
        {"-0.005", "-0.01"}, {"-0.004", "0.00"},
        {"-3", "-3.00"},     {"999999999999", "999999999999"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(publishedNumber(dec(in)), QString::fromLatin1(out)) << in;

    Table t = fieldRow();
    t.setValue(1, QStringLiteral("amount"), dec("1234.56"));
    // An integer column follows the same number rule as a decimal one, so zero shows two places.
    t.setValue(1, QStringLiteral("count"), 0);
    EXPECT_EQ(uf_getsqdata(t, "amount", 1, {}), "1235");
    EXPECT_EQ(uf_getsqdata(t, "count", 1, {}), "0.00");
    // Null is no number: it gives an empty text, not 0.00.
    t.setValue(1, QStringLiteral("amount"), Value());
    EXPECT_EQ(uf_getsqdata(t, "amount", 1, {}), "");
}

TEST(SqDataComputed, FlagsBecomeWordsOtherValuesStay)
{
    QString answer;
    // The callback ignores the name and row it gets and reads `answer` by reference, so each pass
    // has to set `answer` before the call. Only the field name then decides how the text is
    // converted.
    const ComputedText evaluate = [&answer](const QString &, int) { return answer; };
    const Table t = fieldRow();
    // Flags are compared as text, so 1.0 does not count as set.
    const QList<std::tuple<QString, QString, QString>> cases {
        {"compute_ifsx", "1", "√"},
        {"compute_ifsx", "0", ""},
        {"compute_ifsx", "1.0", ""},
        {"compute_ifsx", "", ""},
        {"compute_ifzf", "1", "自费"},
        {"compute_ifzf", "0", "标配"},
        {"compute_ifzf", "", "标配"},
        {"compute_hsjg", "12.5", "12.5"},
        // Contains "compute_" after other letters: computed, and no meal rule.
        {"zs_compute_x", " ", " "},
    };
    for (const auto &[name, evaluated, text] : cases) {
        answer = evaluated;
        EXPECT_EQ(uf_getsqdata(t, name, 1, evaluate), text)
            << name.toStdString() << " " << evaluated.toStdString();
    }
}

TEST(SqDataTexts, DatesTextsAndTheMealRule)
{
    Table t = fieldRow();
    t.setValue(1, QStringLiteral("ksrq"), QDateTime(QDate(2020, 10, 1), QTime(15, 30)));
    EXPECT_EQ(uf_getsqdata(t, "ksrq", 1, {}), "2020年10月01日");
    // Lower-case mm is the month here, although Qt's own patterns read it as minutes, which for
    // 15:30 would give 30 instead of 10.
    EXPECT_EQ(uf_getsqdata(t, "ksrq", 1, {}, "yyyy-mm-dd"), "2020-10-01");
    EXPECT_EQ(uf_getsqdata(t, "ksrq", 1, {}, "mm月dd日"), "10月01日");

    t.setValue(1, QStringLiteral("name"), "  ");
    t.setValue(1, QStringLiteral("zcsm"), "  ");
    t.setValue(1, QStringLiteral("jdtp"), "p1.jpg");
    EXPECT_EQ(uf_getsqdata(t, "name", 1, {}), "  ");
    EXPECT_EQ(uf_getsqdata(t, "zcsm", 1, {}), "自理");
    // The column is found whatever the case of its name, which is why the two spaces come back,
    // but the meal rule is not applied to the upper-case name.
    EXPECT_EQ(uf_getsqdata(t, "ZCSM", 1, {}), "  ") << "the rule's names are exact";
    // The zs cell was never set, so null counts as blank for the rule just as spaces do.
    EXPECT_EQ(uf_getsqdata(t, "zs", 1, {}), "自理");
    EXPECT_EQ(uf_getsqdata(t, "jdtp", 1, {}), "p1.jpg");
    EXPECT_EQ(uf_getsqdata(t, "wcsm", 1, {}), "自理") << "missing column";
    EXPECT_EQ(uf_getsqdata(t, "nosuch", 1, {}), "");
}

TEST(SqDataTexts, DateFormatSetting)
{
    Table config = refdata::newConfig();
    EXPECT_EQ(publishDateFormat(config), kDefaultPublishDateFormat);
    const int row = config.appendRow();
    config.setValue(row, refcol::CONFIGID, configid::kDateFormat);
    // A setting of spaces only counts as not set and gives the default, as the empty table did.
    config.setValue(row, refcol::configvalues, "   ");
    EXPECT_EQ(publishDateFormat(config), kDefaultPublishDateFormat);
    config.setValue(row, refcol::configvalues, "mm-dd");
    EXPECT_EQ(publishDateFormat(config), "mm-dd");
}

} // namespace
