#include "transferrate.h"

#include <algorithm>

namespace orv {

namespace {

constexpr int kSamplesPerWindow = 6;

} // namespace

QString TransferRate::Shortfall::reason() const
{
    // Tenths of a second: a window measured late by a few milliseconds still reads as the window.
    const double seconds = double((spanMs + 50) / 100) / 10.0;
    return QStringLiteral("传输速度过低：%1秒内收到%2字节")
        .arg(QString::number(seconds), QString::number(bytes));
}

TransferRate::TransferRate(qint64 minimumRate, int windowMs)
    : m_minimumRate(minimumRate), m_windowMs(windowMs)
{ }

int TransferRate::sampleIntervalMs() const
{
    return std::max(1, m_windowMs / kSamplesPerWindow);
}

std::optional<TransferRate::Shortfall> TransferRate::sample(qint64 ms, qint64 received)
{
    if (!active())
        return std::nullopt;
    m_moments.push_back({ms, received});
    // The oldest moment kept is the latest one that still lies a whole window back.
    while (m_moments.size() >= 2 && ms - m_moments[1].ms >= m_windowMs)
        m_moments.pop_front();
    const Moment &first = m_moments.front();
    const qint64 span = ms - first.ms;
    if (span < m_windowMs)
        return std::nullopt;
    const qint64 bytes = received - first.received;
    if (bytes * 1000 >= m_minimumRate * span)
        return std::nullopt;
    return Shortfall {span, bytes};
}

} // namespace orv
