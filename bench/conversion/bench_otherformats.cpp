// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the conversions of other receivers' formats (cu8, cf32_le) to C8, one
// work unit on one thread, beside the radio's own formats in bench_conversion.
#include "conversion/OtherToolFormats.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t unitValues = 1 << 20;

// The unit's values after the history the filter reads before them.
struct Unit
{
    std::vector<std::byte> bytes;
    std::size_t valueSize = 1;
    const std::byte *values() const { return bytes.data() + upsamplerHistoryValues * valueSize; }
};

Unit unsignedUnit()
{
    QRandomGenerator random(2);
    Unit unit{std::vector<std::byte>(upsamplerHistoryValues + unitValues), 1};
    for (std::byte &byte : unit.bytes)
        byte = std::byte(random.bounded(256));
    return unit;
}

// Floats within full scale, as a receiver writes them.
Unit floatUnit()
{
    QRandomGenerator random(3);
    Unit unit{std::vector<std::byte>((upsamplerHistoryValues + unitValues) * 4), 4};
    for (std::size_t i = 0; i < unit.bytes.size(); i += 4) {
        const float value = float(random.generateDouble() * 2.0 - 1.0);
        std::memcpy(unit.bytes.data() + i, &value, 4);
    }
    return unit;
}

PlaybackUpsampler filterFor(qint64 factor)
{
    return factor >= 2 ? makePlaybackUpsampler(factor) : PlaybackUpsampler{};
}

// Argument: the upsampling factor (1: none). Bytes are input bytes.
void cu8ToC8(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    const PlaybackUpsampler filter = filterFor(factor);
    const Unit unit = unsignedUnit();
    std::vector<std::int8_t> output(unitValues * std::size_t(factor));
    std::vector<float> scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            convertCU8UnitToC8(unit.values(), unitValues, output.data(), filter, scratch));
    state.SetBytesProcessed(state.iterations() * qint64(unitValues));
}

void cf32ToC8(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    const PlaybackUpsampler filter = filterFor(factor);
    const Unit unit = floatUnit();
    std::vector<std::int8_t> output(unitValues * std::size_t(factor));
    std::vector<float> scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            convertCF32UnitToC8(unit.values(), unitValues, output.data(), filter, scratch));
    state.SetBytesProcessed(state.iterations() * qint64(unitValues) * 4);
}

} // namespace

BENCHMARK(cu8ToC8)->ArgName("factor")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(cf32ToC8)->ArgName("factor")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
