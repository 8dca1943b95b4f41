// Cold start to first paint: the program `orvanta` started as a user starts it, with no argument (a new
// document), against a Qt Widgets hello window built by this project the same way, each as a fresh child
// process, until its first window has been painted and flushed to the screen. The first paint is read
// from Qt's own painting log (category qt.widgets.painting), so neither program carries code for the
// measurement. Every iteration starts both, in turns of order, each in a program folder and a home folder
// of its own (a copy of the data folder; an updater that only exits, so no real server is asked), so
// that nothing an earlier start left behind and nothing of the machine's user changes what a start does.
// The machine's font cache stays in use, as it does for every start a user makes.
// Goal: the program's first paint within 1.5 times the hello window's (counter `ratio`, the median of
// the iterations' ratios; `orvanta_ms` and `hello_ms` are the medians of the two programs' times).
//
// Run under a display with a window manager for the figures a user sees, e.g.
//   DISPLAY=:99 <build>/bench/bin/bench_startup --benchmark_repetitions=3
// Without a display, both programs start on the offscreen platform.

#include "benchprocess.h"

#include "common/updateverifier.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(ORVANTA_PROGRAM);
const QString kHelloWindow = QStringLiteral(ORVANTA_HELLO_WINDOW);
// The line Qt's painting log writes once a window's painted content has gone to the screen.
const QByteArray kFirstPaint = QByteArrayLiteral("qt.widgets.painting: Flushing");
constexpr int kStartTimeoutMs = 60000;
constexpr int kStartsPerRun = 9;

// A program folder and a home folder for one start.
class StartFolder
{
public:
    StartFolder()
    {
        const QDir root(m_root.path());
        QDir().mkpath(root.filePath(QStringLiteral("home/Documents")));
        QDir().mkpath(root.filePath(QStringLiteral("run")));
        const QString updater = root.filePath(orv::kUpdaterFolder + QLatin1Char('/') + orv::kUpdaterProgram);
        QDir().mkpath(QFileInfo(updater).absolutePath());
        QFile script(updater);
        m_valid = m_root.isValid() && script.open(QIODevice::WriteOnly)
            && script.write("#!/bin/sh\nexit 0\n") > 0
            && script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    bool isValid() const { return m_valid; }
    QString path() const { return m_root.path(); }

    QProcessEnvironment environment() const
    {
        const QDir root(m_root.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("XDG_CACHE_HOME")))
            environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                               QDir::home().filePath(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("ORVANTA_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
        if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
            && environment.value(QStringLiteral("DISPLAY")).isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private:
    testsupport::ScratchAppRoot m_root;
    bool m_valid = false;
};

// Milliseconds from starting `program` until its first paint; nothing when it ends or times out first.
std::optional<double> millisecondsToFirstPaint(const QString &program)
{
    const StartFolder folder;
    if (!folder.isValid())
        return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(folder.environment());
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    std::optional<double> elapsed;
    QByteArray output;
    while (process.waitForReadyRead(kStartTimeoutMs)) {
        output += process.readAll();
        if (output.contains(kFirstPaint)) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Times the program; the counters compare it with the hello window started in the same iterations.
void BM_ColdStartToFirstPaint(benchmark::State &state)
{
    std::vector<double> program;
    std::vector<double> hello;
    std::vector<double> ratios;
    bool programFirst = true;
    for (auto _ : state) {
        std::optional<double> programTime;
        std::optional<double> helloTime;
        if (programFirst) {
            programTime = millisecondsToFirstPaint(kProgram);
            helloTime = millisecondsToFirstPaint(kHelloWindow);
        } else {
            helloTime = millisecondsToFirstPaint(kHelloWindow);
            programTime = millisecondsToFirstPaint(kProgram);
        }
        programFirst = !programFirst;
        if (!programTime || !helloTime) {
            state.SkipWithError(programTime ? "the hello window was never painted"
                                            : "orvanta was never painted");
            return;
        }
        state.SetIterationTime(*programTime / 1000);
        program.push_back(*programTime);
        hello.push_back(*helloTime);
        ratios.push_back(*programTime / *helloTime);
    }
    state.counters["orvanta_ms"] = median(program);
    state.counters["hello_ms"] = median(hello);
    state.counters["ratio"] = median(ratios);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_ColdStartToFirstPaint", BM_ColdStartToFirstPaint)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kStartsPerRun);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
