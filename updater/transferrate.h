#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>

namespace orv {

// The rate of a transfer over the last window of time, from what had arrived at successive moments. A
// transfer that brings fewer than minimumRate bytes a second over a whole window falls short; one that
// keeps the rate never does, however late the moments are taken (a late moment only widens the window).
class TransferRate
{
public:
    // Where a transfer fell short: what arrived over the span measured.
    struct Shortfall
    {
        qint64 spanMs;
        qint64 bytes;
        // " 原因：" text of the failure: "传输速度过低：30秒内收到27500字节".
        QString reason() const;
    };

    TransferRate(qint64 minimumRate, int windowMs);

    // Whether the rule measures anything (a window and a rate above 0).
    bool active() const { return m_windowMs > 0 && m_minimumRate > 0; }
    // How often a moment should be taken: a few times a window, so that a trickle is seen soon after a
    // window has passed.
    int sampleIntervalMs() const;
    // Takes what had arrived (`received` bytes) at `ms` milliseconds since the transfer began, moments in
    // order. A shortfall once the moments span a whole window and what arrived over the last window is
    // below the minimum.
    std::optional<Shortfall> sample(qint64 ms, qint64 received);

private:
    struct Moment
    {
        qint64 ms;
        qint64 received;
    };
    const qint64 m_minimumRate;
    const int m_windowMs;
    std::deque<Moment> m_moments;
};

} // namespace orv
