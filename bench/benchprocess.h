#pragma once

// What every benchmark program does around its benchmarks.

#include "runtime/heaptuning.h"

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

namespace benchdoc {

// Sets the process up as the program's own start-up does, with no window ever shown (the document
// control posts its calls through the event loop), and hands the arguments to Google Benchmark. Called
// first thing, before the QApplication is made.
inline void prepareProcess(int *argc, char **argv)
{
    orv::keepFreedHeap();
    benchmark::Initialize(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

using BenchmarkFunction = void (*)(benchmark::State &);

// Registers the benchmarks in the order given, each timed in milliseconds of real time. CPU time is the
// whole process's, so that work done on other threads counts too.
inline void registerAll(std::initializer_list<std::pair<const char *, BenchmarkFunction>> benchmarks)
{
    for (const auto &[name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    }
}

} // namespace benchdoc
