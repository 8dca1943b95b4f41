#include "postqueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <deque>
#include <vector>

namespace orv {

namespace {

struct Entry
{
    quint64 id;
    bool hasContext;
    QPointer<QObject> context;
    std::function<void()> call;
};

// Each post sends one wake-up through Qt's event queue, so posted calls keep their place among
// Qt's other queued events. A wake-up runs the oldest call that is free to run; wake-ups that find
// only held calls are made up for when the hold ends.
struct State
{
    std::deque<Entry> queue; // by id
    quint64 lastId = 0;
    std::vector<quint64> holds; // per live guard: the last id it holds
    int wakeups = 0; // sent and not yet delivered
    QPointer<QObject> dispatcher;
};

State &state()
{
    static State s;
    return s;
}

quint64 heldUpTo()
{
    const std::vector<quint64> &holds = state().holds;
    return holds.empty() ? 0 : *std::max_element(holds.begin(), holds.end());
}

int runnableCount()
{
    const quint64 held = heldUpTo();
    const std::deque<Entry> &q = state().queue;
    return int(std::count_if(q.begin(), q.end(), [held](const Entry &e) { return e.id > held; }));
}

void onWakeup();

void sendWakeup()
{
    State &s = state();
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (!s.dispatcher)
        s.dispatcher = new QObject(app);
    ++s.wakeups;
    QMetaObject::invokeMethod(s.dispatcher, &onWakeup, Qt::QueuedConnection);
}

// Runs the oldest call that is free to run, dropping calls of destroyed contexts on the way.
// Returns false when there was none.
bool runNext()
{
    State &s = state();
    const quint64 held = heldUpTo();
    auto it = std::find_if(s.queue.begin(), s.queue.end(), [held](const Entry &e) { return e.id > held; });
    while (it != s.queue.end()) {
        Entry entry = std::move(*it);
        it = s.queue.erase(it);
        if (entry.hasContext && !entry.context)
            continue;
        // A change asks for its paint at a low priority, behind the calls it posted (and behind those
        // posted before it): the windows are painted first, so that the screen shows the change before
        // the work that follows it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (entry.hasContext && !entry.context)
            continue;
        // Taken off the queue first: the call may post, open boxes and run nested loops.
        entry.call();
        return true;
    }
    return false;
}

void onWakeup()
{
    --state().wakeups;
    runNext();
}

} // namespace

void PostQueue::post(QObject *context, std::function<void()> call)
{
    Q_ASSERT(!QCoreApplication::instance()
             || QThread::currentThread() == QCoreApplication::instance()->thread());
    State &s = state();
    s.queue.push_back({++s.lastId, context != nullptr, QPointer<QObject>(context), std::move(call)});
    sendWakeup();
}

int PostQueue::pendingCount()
{
    return int(state().queue.size());
}

bool PostQueue::drain()
{
    // The calls are also run from here, not only through their wake-ups: inside the handler of a
    // posted event, Qt may not deliver events that were already queued until that handler returns.
    // A wake-up that finds its call gone does nothing.
    // Enough rounds for any real chain of posts; a call that posts itself forever ends the drain.
    constexpr int kMaxRounds = 100000;
    for (int round = 0; round < kMaxRounds; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!runNext())
            break;
    }
    return state().queue.empty();
}

PostQueue::NestedLoopGuard::NestedLoopGuard() : m_lastHeld(state().lastId)
{
    state().holds.push_back(m_lastHeld);
}

PostQueue::NestedLoopGuard::~NestedLoopGuard()
{
    State &s = state();
    const auto it = std::find(s.holds.rbegin(), s.holds.rend(), m_lastHeld);
    if (it != s.holds.rend())
        s.holds.erase(std::next(it).base());
    for (int missing = runnableCount() - s.wakeups; missing > 0; --missing)
        sendWakeup();
}

} // namespace orv
