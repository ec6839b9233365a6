// SPDX-License-Identifier: GPL-3.0-or-later
// How late the event loop runs while a tool floods the log view: a child prints 10,000
// lines a second for 5 s through the runner, and a 10 ms repeating timer records how late
// each of its ticks comes. Figures only.
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "ui/log/LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The program plays both ends: the benchmark has the runner start this same executable with a
// switch, and main() then prints the paced lines instead of opening a view. The parent shows a
// view on the runner's log, gathers one lateness per tick until the runner reports that it has
// stopped, and turns the sorted samples into counters.
constexpr int linesPerSecond = 10'000;
constexpr int seconds = 5;
constexpr int tickMilliseconds = 10;
const char *printerSwitch = "--print-paced-lines";

// Child mode: `linesPerSecond` lines a second, in 1 ms slices against absolute deadlines.
int printLines()
{
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const int total = linesPerSecond * seconds;
    int printed = 0;
    for (int slice = 1; printed < total; ++slice) {
        // The count due is cumulative, so a late slice catches up: slice 1 owes 10 lines in all,
        // slice 250 owes 2,500, and slice 5,000 reaches the total of 50,000.
        const int due = std::min(total, slice * linesPerSecond / 1000);
        for (; printed < due; ++printed)
            std::printf("tool output line %d of a flooding transfer\n", printed + 1);
        // Stdout is fully buffered when it is not a terminal; without the flush the lines would
        // leave in large bursts, not every millisecond.
        std::fflush(stdout);
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(slice));
    }
    return 0;
}

void BM_LogFloodEventLoopDelay(benchmark::State &state)
{
    for (auto _ : state) {
        OutputLog log;
        TransferRunner runner(log);
        LogView view(log);
        view.resize(800, 600);
        view.show();

        std::vector<double> lateness;
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const qint64 now = clock.nsecsElapsed();
            // Measured from the previous tick, not from a fixed schedule: a gap of 14 ms counts as
            // 4 ms late, and a gap of 6 ms after it as 0.
            lateness.push_back(std::max(0.0, (now - last) / 1e6 - tickMilliseconds));
            last = now;
        });

        QEventLoop loop;
        QObject::connect(&runner, &TransferRunner::isRunningChanged, &loop, [&](bool running) {
            // The loop runs on for 100 ms so that work still queued when the tool ends is handled;
            // ticks in that time count too.
            if (!running)
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
        });
        clock.start();
        tick.start(tickMilliseconds);
        runner.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(printerSwitch)},
                     u"flood"_s);
        loop.exec();
        tick.stop();
        view.flush();

        std::sort(lateness.begin(), lateness.end());
        const auto at = [&](double q) {
            // The index is rounded down: of 501 sorted samples, 0.99 picks index 495.
            return lateness.empty() ? 0.0 : lateness[std::size_t(q * (lateness.size() - 1))];
        };
        state.counters["late_max_ms"] = lateness.empty() ? 0.0 : lateness.back();
        state.counters["late_p99_ms"] = at(0.99);
        state.counters["late_p50_ms"] = at(0.50);
        state.counters["ticks"] = double(lateness.size());
        state.counters["shown_lines"] = view.lineCount();
        // An empty log fails the check, so a child that printed nothing cannot pass as a good run.
        const bool newestShown = !log.lines().isEmpty() &&
                                 view.toPlainText().endsWith(log.lines().last()) &&
                                 view.lineCount() == log.lines().size();
        state.counters["newest_2000_shown"] = newestShown ? 1 : 0;
        if (!newestShown)
            state.SkipWithError("the view does not show the runner's newest lines");
    }
}

} // namespace

BENCHMARK(BM_LogFloodEventLoopDelay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    // Tested before any Qt object exists, so the child never starts a GUI application.
    if (argc > 1 && std::strcmp(argv[1], printerSwitch) == 0)
        return printLines();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
