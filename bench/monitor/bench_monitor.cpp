// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the level measurement: one block alone, and a whole monitoring run.
#include "monitor/LevelMeasurement.h"
#include "monitor/LevelReader.h"
#include "monitor/SignalMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes this process has read from descriptors so far (Linux), which here is the
// sample stream plus a few status lines.
double bytesRead()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toDouble();
    return 0;
}

// Counts the calls queued to the monitor's thread for the monitor: the measurement
// windows, plus the batches of error lines (the simulator writes one a second).
class HandOverCounter : public QObject
{
public:
    qint64 count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

void measureBlockOf262144Bytes(benchmark::State &state)
{
    std::vector<std::int8_t> bytes(LevelReader::blockBytes);
    std::uint32_t seed = 1;
    for (std::int8_t &b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::int8_t>(seed >> 24);
    }
    for (auto _ : state) {
        BlockLevel level = measureBlock(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(level);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(measureBlockOf262144Bytes);

// Monitors the simulated radio for 10 s: argument 0 runs it unpaced (as fast as the
// pipe goes), otherwise paced at that sample rate.
void monitorSimulatedRadio(benchmark::State &state)
{
    const auto sampleRate = state.range(0);
    if (sampleRate == 0)
        qputenv("TIDEWELL_SIM_UNPACED", "1");
    for (auto _ : state) {
        SignalMonitor monitor;
        HandOverCounter handOvers;
        monitor.installEventFilter(&handOvers);
        qint64 levelUpdates = 0;
        QObject::connect(&monitor, &SignalMonitor::levelChanged, &monitor, [&] { ++levelUpdates; });
        const double cpuBefore = cpuSeconds();
        const double bytesBefore = bytesRead();
        QElapsedTimer elapsed;
        elapsed.start();
        monitor.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                      {u"-r"_s, u"-"_s, u"-f"_s, u"100000000"_s, u"-s"_s,
                       QString::number(sampleRate == 0 ? 20'000'000 : sampleRate), u"-l"_s, u"16"_s,
                       u"-g"_s, u"20"_s});
        QEventLoop loop;
        double seconds = 0;
        QTimer::singleShot(10'000, &monitor, [&] {
            seconds = elapsed.nsecsElapsed() / 1e9;
            QObject::connect(&monitor, &SignalMonitor::stopped, &loop, &QEventLoop::quit);
            monitor.stop();
        });
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        const double bytes = bytesRead() - bytesBefore;
        state.counters["MB_per_s"] = bytes / seconds / 1e6;
        state.counters["cpu_s_per_40MB"] = bytes > 0 ? cpu / (bytes / 40e6) : 0;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
        state.counters["handovers_per_s"] = double(handOvers.count) / seconds;
        state.counters["level_changes_per_s"] = double(levelUpdates) / seconds;
        if (monitor.errorMessage())
            state.SkipWithError(qPrintable(*monitor.errorMessage()));
    }
    qunsetenv("TIDEWELL_SIM_UNPACED");
}
BENCHMARK(monitorSimulatedRadio)
    ->Arg(0)
    ->Arg(20'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
