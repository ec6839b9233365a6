// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the trigger's own work: C8 samples into the pre-roll ring and through the band
// level and the trigger's decisions, on one core, no capture written.
#include "hunt/BandLevel.h"
#include "hunt/CaptureWriter.h"
#include "hunt/TriggerSink.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::int8_t> noiseBytes(std::size_t count)
{
    std::vector<std::int8_t> bytes(count);
    std::mt19937 random(1);
    for (auto &b : bytes)
        b = std::int8_t(std::int32_t(random() >> 24) / 8);
    return bytes;
}

// 20 MHz, in the stream reader's blocks; pre-roll as given, band as given (0: the whole
// band, else that many kHz around the key fob's frequency).
void triggerWork(benchmark::State &state)
{
    const double rate = 20e6;
    TriggerSink::Setup setup;
    setup.trigger.enabled = true;
    setup.trigger.thresholdDBFS = -1; // never reached: the trigger only watches
    setup.trigger.preRollSeconds = double(state.range(0));
    if (state.range(1) > 0)
        setup.trigger.band = TriggerBand{qint64(100e6 - 0.21 * rate - state.range(1) * 500),
                                         qint64(100e6 - 0.21 * rate + state.range(1) * 500)};
    setup.settings.frequencyMHz = 100;
    setup.settings.sampleRateMHz = rate / 1e6;
    setup.bins = *BandLevel::bandBins(100e6, rate, setup.trigger.band);
    auto writer = std::make_shared<CaptureWriter>([](const HuntCapture &) {});
    TriggerSink sink(setup, writer, std::make_shared<HuntBudget>(), [](HuntEvent) {});
    const std::size_t blockBytes = StreamReader::blockBytes;
    const auto bytes = noiseBytes(64 * blockBytes);
    std::size_t offset = 0;
    for (auto _ : state) {
        sink.consume(bytes.data() + offset, blockBytes);
        offset = (offset + blockBytes) % bytes.size();
    }
    const double pairs = double(state.iterations()) * double(blockBytes / 2);
    state.counters["Msamples/s"] = benchmark::Counter(pairs / 1e6, benchmark::Counter::kIsRate);
    state.counters["x_real_time_20MHz"] =
        benchmark::Counter(pairs / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(triggerWork)
    ->ArgNames({"preroll_s", "band_kHz"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 400})
    ->UseRealTime();

// The band level alone, which is most of it.
void bandLevel(benchmark::State &state)
{
    const double rate = 20e6;
    BandLevel level(rate, *BandLevel::bandBins(100e6, rate, std::nullopt));
    const std::size_t blockBytes = StreamReader::blockBytes;
    const auto bytes = noiseBytes(8 * blockBytes);
    std::size_t offset = 0;
    float strongest = -200;
    for (auto _ : state) {
        level.add(bytes.data() + offset, blockBytes / 2, [&](const BandLevel::Window &w) {
            strongest = std::max(strongest, w.levelDBFS);
        });
        offset = (offset + blockBytes) % bytes.size();
    }
    benchmark::DoNotOptimize(strongest);
    state.counters["Msamples/s"] = benchmark::Counter(
        double(state.iterations()) * double(blockBytes / 2) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(bandLevel)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
