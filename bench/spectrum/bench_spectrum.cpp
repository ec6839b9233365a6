// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the spectrum engine: C8 samples through window, FFT and linear averaging.
#include "spectrum/SpectrumEngine.h"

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
        b = std::int8_t(random() >> 24);
    return bytes;
}

// One second of a 20 MHz stream at a time, in the monitor's 262,144-byte reads; a frame's
// spectrum taken every 40 ms of signal, as the live view does.
void engineC8(benchmark::State &state)
{
    const int size = int(state.range(0));
    const std::size_t readPairs = 131'072;
    const auto bytes = noiseBytes(2 * readPairs);
    SpectrumEngine engine(size);
    std::vector<float> power(size);
    std::size_t sinceFrame = 0;
    for (auto _ : state) {
        engine.addC8(bytes.data(), readPairs);
        sinceFrame += readPairs;
        if (sinceFrame >= 800'000) {
            engine.takePower(power);
            benchmark::DoNotOptimize(power.data());
            sinceFrame = 0;
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(readPairs));
    state.counters["Msamples/s"] = benchmark::Counter(
        double(state.iterations()) * double(readPairs) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(engineC8)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->UseRealTime();

void engineC16(benchmark::State &state)
{
    const int size = int(state.range(0));
    const std::size_t readPairs = 65'536;
    std::vector<std::int16_t> samples(2 * readPairs);
    std::mt19937 random(2);
    for (auto &s : samples)
        s = std::int16_t(random() >> 16);
    SpectrumEngine engine(size);
    for (auto _ : state)
        engine.addC16(samples.data(), readPairs);
    state.counters["Msamples/s"] = benchmark::Counter(
        double(state.iterations()) * double(readPairs) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(engineC16)->Arg(1024)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
