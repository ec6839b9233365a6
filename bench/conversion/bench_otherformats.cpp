// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the conversions of other receivers' formats (cu8, cf32_le) to C8, per
// block the playback job hands over, beside the radio's own formats in bench_conversion.
#include "conversion/OtherToolFormats.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t blockBytes = 4194304;

const std::byte *raw(const QByteArray &bytes)
{
    return reinterpret_cast<const std::byte *>(bytes.constData());
}

QByteArray unsignedBlock()
{
    QRandomGenerator random(2);
    QByteArray bytes(qsizetype(blockBytes), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Floats within full scale, as a receiver writes them.
QByteArray floatBlock()
{
    QRandomGenerator random(3);
    QByteArray bytes(qsizetype(blockBytes), Qt::Uninitialized);
    for (std::size_t i = 0; i < blockBytes; i += 4) {
        const float value = float(random.generateDouble() * 2.0 - 1.0);
        std::memcpy(bytes.data() + i, &value, 4);
    }
    return bytes;
}

// Argument: the upsampling factor (1: none).
void cu8ToC8(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    PlaybackUpsampler upsampler = factor >= 2 ? makePlaybackUpsampler(factor) : PlaybackUpsampler{};
    const QByteArray block = unsignedBlock();
    std::vector<std::byte> scratch;
    PageAlignedBuffer output;
    for (auto _ : state) {
        output.clear();
        benchmark::DoNotOptimize(
            convertCU8BlockToC8(raw(block), block.size(), output, upsampler, scratch));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}

void cf32ToC8(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    PlaybackUpsampler upsampler = factor >= 2 ? makePlaybackUpsampler(factor) : PlaybackUpsampler{};
    const QByteArray block = floatBlock();
    PageAlignedBuffer output;
    for (auto _ : state) {
        output.clear();
        benchmark::DoNotOptimize(convertCF32BlockToC8(raw(block), block.size() / 4, output, upsampler));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}

} // namespace

BENCHMARK(cu8ToC8)->ArgName("factor")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(cf32ToC8)->ArgName("factor")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
