#pragma once

#include <QtGlobal>

#include <functional>

namespace orv {

// Runs body(i) once for every i in [0, count), spread over the calling thread and the threads of the
// global pool, and returns when every call has returned. Calls may run in any order and at the same
// time, so body must only touch what no other call touches, or only read.
//
// The calling thread takes part and takes every index no pool thread has started, so a call from a pool
// thread, or with the pool busy, still finishes. At most maxThreads threads work at once (the calling
// one included); 0 means as many as the machine runs at once.
void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body, int maxThreads = 0);

} // namespace orv
