#include "common/dateformat.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(DateFormat, TokensOfTheProgramsFormats)
{
    const QDateTime at(QDate(2021, 3, 5), QTime(7, 4, 9));
    const struct
    {
        QString format;
        QString text;
    } cases[] = {
        {"yyyy年mm月dd日", "2021年03月05日"},
        {"yyyy-mm-dd", "2021-03-05"},
        {"mm月dd日", "03月05日"},
        {"mm-dd", "03-05"},
        {"yy/m/d", "21/3/5"},
        // After an hour token, mm is the minutes, also across a word between them.
        {"hh:mm:ss", "07:04:09"},
        {"h时m分s秒", "7时4分9秒"},
        {"yyyy-mm-dd hh:mm", "2021-03-05 07:04"},
        // Capital letters and other characters are copied.
        {"YYYY MM", "YYYY MM"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        EXPECT_EQ(formatDateTime(at, c.format), c.text);
    }
}

TEST(DateFormat, DateWithoutTimeAndInvalidDates)
{
    EXPECT_EQ(formatDate(QDate(1999, 12, 31), "yyyy年mm月dd日"), "1999年12月31日");
    EXPECT_EQ(formatDate(QDate(2005, 1, 2), "yy"), "05");
    EXPECT_EQ(formatDate(QDate(), "yyyy年mm月dd日"), "");
    EXPECT_EQ(formatDateTime(QDateTime(), "yyyy"), "");
}

} // namespace
