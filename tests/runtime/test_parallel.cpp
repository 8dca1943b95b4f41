/*
 * The tests run parallelFor over counts from zero to a thousand, on a single thread, and from
 * within its own callbacks. Each lets the callback leave a trace in a vector, a flag or an atomic
 * and reads it once the call has returned, so they rely on parallelFor blocking until its work is
 * done.
 */
#include "runtime/parallel.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using orv::parallelFor;

namespace {

TEST(Parallel, RunsEveryIndexOnceAndShowsItsWritesToTheCaller)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(1000)}) {
        std::vector<int> hits(size_t(count), 0);
        // The cells are plain ints: each index touches its own cell, and the caller reads them
        // without a lock after the return.
        parallelFor(count, [&hits](qsizetype i) { ++hits[size_t(i)]; });
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(hits[size_t(i)], 1) << "index " << i << " of " << count;
    }
}

TEST(Parallel, OneThreadRunsInOrderOnTheCallingThread)
{
    std::vector<qsizetype> order;
    QThread *const caller = QThread::currentThread();
    bool elsewhere = false;
    parallelFor(
        5,
        [&](qsizetype i) {
            order.push_back(i);
            elsewhere = elsewhere || QThread::currentThread() != caller;
        },
        1);
    EXPECT_EQ(order, (std::vector<qsizetype> {0, 1, 2, 3, 4}));
    EXPECT_FALSE(elsewhere);
}

// Calls from pool threads that fill the whole pool must still finish: the caller does what no pool
// thread gets to.
TEST(Parallel, FinishesWhenCalledFromEveryPoolThread)
{
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    std::atomic<int> inner {0};
    // Twice as many outer calls as pool threads: with 8 threads, 16 outer calls of 50 make 800
    // increments.
    parallelFor(poolThreads * 2,
                [&inner](qsizetype) { parallelFor(50, [&inner](qsizetype) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), poolThreads * 2 * 50);
}

} // namespace
