#pragma once

// Waiting for the screen as the operator waits for it: after a key press or a click, everything the
// action scheduled has run and the windows have painted what it changed. The program schedules its work
// in three ways, and all three are waited for: posted calls (PostQueue, each woken by a queued call), Qt's
// posted events (the windows' update requests, posted at a low priority behind the calls, whose handling
// paints the widgets into the backing store and flushes it; deferred deletes) and timers that Qt's views
// start at zero time (a tree's delayed item layout). None of it is cut short: the wait ends once a whole
// round of the event loop has delivered nothing at all.

#include "runtime/postqueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <ctime>

namespace benchdoc {

// Counts the events the application delivers to any object while it lives.
class DeliveredEvents : public QObject
{
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Runs the event loop until the screen is done: the post queue is empty and a round of posted events,
// deferred deletes and due timers delivered nothing. False when it never settled (a call that posts
// itself for ever, say).
inline bool untilScreenDone()
{
    constexpr int kMaxRounds = 1000;
    for (int round = 0; round < kMaxRounds; ++round) {
        (void)orv::PostQueue::drain();
        const DeliveredEvents delivered;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (delivered.count() == 0 && orv::PostQueue::pendingCount() == 0)
            return true;
    }
    return false;
}

// The paints of an area of a window (a widget and everything on it) while the watch lives: how many paint
// passes of the window reached it, how many pixels of it they painted, and when the first came after
// arm(). One pass is one update request of the window, which paints every widget its dirty region covers.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *area) : m_area(area)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Starts a measurement: from now on the passes are counted and the first one's time kept.
    void arm()
    {
        m_passes = 0;
        m_pixels = 0;
        m_passRegion = QRegion();
        m_firstPaint = -1;
        m_clock.start();
    }
    int passes() const { return m_passes; }
    // Pixels of the area painted, each pass's painted region counted once.
    qint64 pixels() const { return m_pixels + area(m_passRegion); }
    // Milliseconds from arm() to the first paint, -1 before it.
    double firstPaintMs() const { return m_firstPaint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++m_pass;
            return false;
        }
        if (event->type() != QEvent::Paint || !m_area || !m_clock.isValid())
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (widget != m_area && !m_area->isAncestorOf(widget)))
            return false;
        if (m_pass != m_countedPass) {
            if (m_passes++ == 0)
                m_firstPaint = double(m_clock.nsecsElapsed()) / 1e6;
            m_countedPass = m_pass;
            m_pixels += area(m_passRegion);
            m_passRegion = QRegion();
        }
        const QRegion painted = static_cast<QPaintEvent *>(event)->region();
        m_passRegion += widget == m_area ? painted : painted.translated(widget->mapTo(m_area, QPoint()));
        return false;
    }

private:
    static qint64 area(const QRegion &region)
    {
        qint64 sum = 0;
        for (const QRect &rect : region)
            sum += qint64(rect.width()) * rect.height();
        return sum;
    }

    QPointer<QWidget> m_area;
    QElapsedTimer m_clock;
    quint64 m_pass = 0;
    quint64 m_countedPass = 0;
    int m_passes = 0;
    qint64 m_pixels = 0;
    QRegion m_passRegion;
    double m_firstPaint = -1;
};

// CPU time in milliseconds: of the calling thread (the windows' thread), and of the whole process.
inline double cpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
inline double threadCpuMs()
{
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
inline double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace benchdoc
