// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the survey's reading: hackrf_sweep's text and binary output parsed from
// memory in the reader's 256 KiB blocks, and the slices placed in the survey model, in
// values a second on one core. The input is the simulated tool's, whole-band sweeps at
// the finest bins (2445 Hz, 2045 values a slice) and at the default 1 MHz (5 a slice).
#include "survey/SurveyModel.h"
#include "survey/SweepBinaryParser.h"
#include "survey/SweepTextParser.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <map>

namespace {

constexpr std::size_t blockBytes = 262'144;

// Two whole-band sweeps of the simulated tool, kept for every benchmark of the run.
const QByteArray &sweepOutput(qint64 binWidthHz, bool binary)
{
    static std::map<std::pair<qint64, bool>, QByteArray> cache;
    QByteArray &bytes = cache[{binWidthHz, binary}];
    if (!bytes.isEmpty())
        return bytes;
    QProcess sweep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIDEWELL_SIM_UNPACED"), QStringLiteral("1"));
    sweep.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-N"), QStringLiteral("2"),
                          QStringLiteral("-f"), QStringLiteral("0:6000"),
                          QStringLiteral("-w"), QString::number(binWidthHz)};
    if (binary)
        arguments << QStringLiteral("-B");
    sweep.start(QFileInfo(QStringLiteral(TIDEWELL_RADIO_SIM))
                    .dir()
                    .filePath(QStringLiteral("hackrf_sweep")),
                arguments);
    sweep.waitForFinished(120'000);
    bytes = sweep.readAllStandardOutput();
    return bytes;
}

template <typename Feed> void inBlocks(const QByteArray &bytes, Feed &&feed)
{
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(blockBytes))
        feed(std::span<const char>(
            bytes.constData() + at,
            std::size_t(std::min<qsizetype>(qsizetype(blockBytes), bytes.size() - at))));
}

void report(benchmark::State &state, qint64 values, qint64 bytes)
{
    state.counters["Mvalues/s"] =
        benchmark::Counter(double(values) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

void parseText(benchmark::State &state)
{
    const QByteArray &bytes = sweepOutput(state.range(0), false);
    qint64 values = 0;
    for (auto _ : state) {
        SweepTextParser parser;
        values = 0;
        const SweepSliceHandler count = [&](const SweepSlice &slice) {
            values += qint64(slice.values.size());
            benchmark::DoNotOptimize(slice.values.data());
        };
        inBlocks(bytes, [&](std::span<const char> block) { parser.feed(block, count); });
        parser.finish(count);
    }
    report(state, values, bytes.size());
}
BENCHMARK(parseText)->Arg(2445)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void parseBinary(benchmark::State &state)
{
    const QByteArray &bytes = sweepOutput(state.range(0), true);
    qint64 values = 0;
    for (auto _ : state) {
        SweepBinaryParser parser;
        values = 0;
        const SweepSliceHandler count = [&](const SweepSlice &slice) {
            values += qint64(slice.values.size());
            benchmark::DoNotOptimize(slice.values.data());
        };
        inBlocks(bytes, [&](std::span<const char> block) { parser.feed(block, count); });
    }
    report(state, values, bytes.size());
}
BENCHMARK(parseBinary)->Arg(2445)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the window's reader does with the tool's -B stream: parse and place every slice,
// completing a waterfall row and the signal search at each sweep.
void parseAndPlaceBinary(benchmark::State &state)
{
    const qint64 binWidthHz = state.range(0);
    const QByteArray &bytes = sweepOutput(binWidthHz, true);
    SweepSettings settings;
    settings.ranges = {{0, 6000}};
    settings.binWidthHz = binWidthHz;
    const SurveyBand band = surveyBand(settings);
    qint64 values = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SurveyModel model(band, 0);
        SweepBinaryParser parser;
        values = 0;
        state.ResumeTiming();
        const SweepSliceHandler place = [&](const SweepSlice &slice) {
            values += qint64(slice.values.size());
            model.add(slice, 0);
        };
        inBlocks(bytes, [&](std::span<const char> block) { parser.feed(block, place); });
        model.completeSweep(0);
        benchmark::DoNotOptimize(model.latestDB().data());
    }
    report(state, values, bytes.size());
}
BENCHMARK(parseAndPlaceBinary)->Arg(2445)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
