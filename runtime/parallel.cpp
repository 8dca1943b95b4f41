#include "parallel.h"

#include <QThreadPool>

#include <atomic>
#include <memory>

namespace orv {

namespace {

// Lives as long as its last user: a pool thread that starts after the work is done only looks at next.
struct Work
{
    qsizetype count = 0;
    const std::function<void(qsizetype)> *body = nullptr;
    std::atomic<qsizetype> next {0};
    std::atomic<qsizetype> done {0};
};

void claimAndRun(Work &work)
{
    for (;;) {
        const qsizetype index = work.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= work.count)
            return;
        (*work.body)(index);
        if (work.done.fetch_add(1, std::memory_order_acq_rel) + 1 == work.count)
            work.done.notify_all();
    }
}

// How many threads work on count calls: the calling one and the pool's, at most maxThreads (0: no bound).
int parallelThreads(qsizetype count, int maxThreads)
{
    const int machine = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    const int wanted = maxThreads > 0 ? qMin(maxThreads, machine) : machine;
    return int(qBound(qsizetype(1), count, qsizetype(wanted)));
}

} // namespace

void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body, int maxThreads)
{
    if (count <= 0)
        return;
    const int threads = parallelThreads(count, maxThreads);
    if (threads == 1) {
        for (qsizetype i = 0; i < count; ++i)
            body(i);
        return;
    }
    auto work = std::make_shared<Work>();
    work->count = count;
    work->body = &body;
    for (int t = 1; t < threads; ++t)
        QThreadPool::globalInstance()->start([work] { claimAndRun(*work); });
    claimAndRun(*work);
    for (qsizetype done = work->done.load(std::memory_order_acquire); done < count;
         done = work->done.load(std::memory_order_acquire))
        work->done.wait(done, std::memory_order_acquire);
}

} // namespace orv
