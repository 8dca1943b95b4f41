#include "updater/transferrate.h"

#include <gtest/gtest.h>

#include <optional>

using orv::TransferRate;

namespace {

// Feeds an even transfer of `rate` bytes a second to the measure, a moment every `stepMs` (late by
// `lateMs` every third moment), for `totalMs`; the first shortfall, if any.
std::optional<TransferRate::Shortfall> evenTransfer(TransferRate &measure, qint64 rate, int stepMs,
                                                    int lateMs, int totalMs)
{
    (void)measure.sample(0, 0);
    qint64 ms = 0;
    for (int k = 1; ms < totalMs; ++k) {
        ms += stepMs + (k % 3 == 0 ? lateMs : 0);
        if (auto shortfall = measure.sample(ms, rate * ms / 1000))
            return shortfall;
    }
    return std::nullopt;
}

} // namespace

TEST(TransferRate, HoldsTheMinimumOverAWholeWindowExactly)
{
    const struct
    {
        const char *name;
        qint64 rate;
        int lateMs;
        bool ended;
    } cases[] = {
        {"just above the minimum", 1100, 0, false},   {"at the minimum", 1024, 0, false},
        {"just below the minimum", 1000, 0, true},    {"just above, timers late", 1100, 700, false},
        {"just below, timers late", 1000, 700, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TransferRate measure(1024, 30000);
        EXPECT_EQ(measure.sampleIntervalMs(), 5000);
        const auto shortfall = evenTransfer(measure, c.rate, measure.sampleIntervalMs(), c.lateMs, 120000);
        EXPECT_EQ(shortfall.has_value(), c.ended);
        if (shortfall) {
            EXPECT_GE(shortfall->spanMs, 30000) << "never less than the window";
            EXPECT_LT(shortfall->spanMs, 30000 + 5000 + 700);
            EXPECT_EQ(shortfall->bytes, c.rate * shortfall->spanMs / 1000);
        }
    }
}

TEST(TransferRate, NamesTheSpanItMeasured)
{
    TransferRate measure(1024, 30000);
    (void)measure.sample(0, 0);
    for (qint64 ms = 5000; ms < 30000; ms += 5000)
        EXPECT_FALSE(measure.sample(ms, 0));
    const auto onTime = measure.sample(30000, 27500);
    ASSERT_TRUE(onTime);
    EXPECT_EQ(onTime->reason(), QStringLiteral("传输速度过低：30秒内收到27500字节"));

    TransferRate late(1024, 30000);
    (void)late.sample(0, 0);
    const auto lateWindow = late.sample(31240, 100);
    ASSERT_TRUE(lateWindow);
    EXPECT_EQ(lateWindow->reason(), QStringLiteral("传输速度过低：31.2秒内收到100字节"));
}

TEST(TransferRate, ATransferThatSlowsDownIsEndedOneWindowAfterItDid)
{
    TransferRate measure(1024, 30000);
    (void)measure.sample(0, 0);
    qint64 received = 0;
    qint64 endedAt = -1;
    for (qint64 ms = 5000; ms <= 300000 && endedAt < 0; ms += 5000) {
        received += ms <= 60000 ? 50000 : 100; // fast for a minute, then a trickle
        if (measure.sample(ms, received))
            endedAt = ms;
    }
    // The last window that still held fast seconds ends at 60 s plus the window; the rate falls short as
    // soon as its fast share no longer lifts it.
    EXPECT_GT(endedAt, 60000);
    EXPECT_LE(endedAt, 90000);
}

TEST(TransferRate, NoWindowOrNoMinimumMeasuresNothing)
{
    for (const auto &[rate, window] : {std::pair<qint64, int> {0, 30000}, {1024, 0}}) {
        TransferRate measure(rate, window);
        EXPECT_FALSE(measure.active());
        EXPECT_FALSE(measure.sample(0, 0));
        EXPECT_FALSE(measure.sample(60000, 0));
    }
}
