// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the playback upsampler and the block conversions, on one core and on all.
#include "CpuDispatch.h"
#include "conversion/BlockConversion.h"
#include "conversion/ConversionJobs.h"
#include "conversion/PlaybackUpsampler.h"

#include <QRandomGenerator>
#include <QThread>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

// Blocks the size the playback job hands over: its chunk, so about four million output
// values per block whatever the factor.
std::size_t blockValues(qint64 factor)
{
    return std::size_t(playbackChunkSize(factor));
}

QByteArray randomBytes(std::size_t count)
{
    QRandomGenerator random(1);
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

const std::byte *raw(const QByteArray &bytes)
{
    return reinterpret_cast<const std::byte *>(bytes.constData());
}

int threadsFor(const benchmark::State &state)
{
    return state.range(1) == 0 ? QThread::idealThreadCount() : int(state.range(1));
}

// The float interface: n interleaved values in, n × factor out.
void upsampleFloat(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    PlaybackUpsampler upsampler = makePlaybackUpsampler(factor);
    upsampler.threadCount = threadsFor(state);
    const QByteArray bytes = randomBytes(blockValues(factor));
    std::vector<float> block(std::size_t(bytes.size()));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = float(qint8(bytes[qsizetype(i)]));
    for (auto _ : state)
        benchmark::DoNotOptimize(upsampler.upsampleBlock(block));
    // Items are output samples (I/Q pairs).
    state.SetItemsProcessed(state.iterations() * qint64(block.size() / 2) * factor);
    state.counters["threads"] = upsampler.threadCount;
    // TIDEWELL_CPU_LEVEL picks another.
    state.SetLabel(cpu::levelName(cpu::activeLevel()));
}

// What the playback job runs per chunk: 8-bit input, filter, clip, round to 8 bits.
void upsampleC8(benchmark::State &state)
{
    const qint64 factor = state.range(0);
    PlaybackUpsampler upsampler = makePlaybackUpsampler(factor);
    upsampler.threadCount = threadsFor(state);
    const QByteArray block = randomBytes(blockValues(factor));
    PageAlignedBuffer output;
    for (auto _ : state) {
        output.clear();
        convertBlockToC8(raw(block), block.size(), output, false, upsampler, 1.0f, 128.0f);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(block.size() / 2) * factor);
    state.counters["threads"] = upsampler.threadCount;
    // TIDEWELL_CPU_LEVEL picks another.
    state.SetLabel(cpu::levelName(cpu::activeLevel()));
}

void c8ToC16(benchmark::State &state)
{
    const QByteArray block = randomBytes(4194304);
    PageAlignedBuffer output;
    for (auto _ : state) {
        output.clear();
        benchmark::DoNotOptimize(convertC8BlockToC16(raw(block), block.size(), output));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}

// Without upsampling: C16 (argument 1) or C8 (argument 0) to C8.
void toC8(benchmark::State &state)
{
    const bool sixteenBit = state.range(0) != 0;
    const QByteArray block = randomBytes(4194304);
    const qint64 count = sixteenBit ? block.size() / 2 : block.size();
    PlaybackUpsampler none;
    PageAlignedBuffer output;
    for (auto _ : state) {
        output.clear();
        benchmark::DoNotOptimize(convertBlockToC8(raw(block), count, output, sixteenBit, none,
                                                  sixteenBit ? 0.00390625f : 1.0f,
                                                  sixteenBit ? 32768.0f : 128.0f));
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}

// The processor's peak of fused multiply-adds on the filter's vectors (eight floats),
// measured: twelve independent chains keep both units busy whatever their latency.
using Lanes = float __attribute__((vector_size(32)));
constexpr int fmaChains = 12;
constexpr std::size_t fmaRounds = 1 << 20;

[[gnu::always_inline]] inline float multiplyAddChains(float seed)
{
    Lanes acc[fmaChains];
    for (int i = 0; i < fmaChains; ++i)
        acc[i] = Lanes{} + seed * float(i + 1);
    const Lanes scale = Lanes{} + 0.999999f;
    const Lanes offset = Lanes{} + 1e-7f;
    for (std::size_t round = 0; round < fmaRounds; ++round)
#pragma GCC unroll 12
        for (int i = 0; i < fmaChains; ++i)
            acc[i] = acc[i] * scale + offset;
    Lanes sum = {};
    for (const Lanes &chain : acc)
        sum += chain;
    return sum[0] + sum[7];
}

// Items are single multiply-adds (one lane each), per second on one core.
void fmaPeak(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cpu::dispatch<multiplyAddChains>(1.0f));
    state.SetItemsProcessed(state.iterations() * qint64(fmaRounds) * fmaChains * 8);
}

// The processor's bandwidth for reading memory, the limit of a job that only reads its
// input once (levels): a buffer of 1 GiB, resident, summed in parts on `threads` threads
// (0: one per core). Items are bytes.
using Words = std::uint64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline std::uint64_t sumWords(const Words *words, std::size_t count)
{
    Words sums[4] = {};
    for (std::size_t i = 0; i + 4 <= count; i += 4)
#pragma GCC unroll 4
        for (std::size_t k = 0; k < 4; ++k)
            sums[k] += words[i + k];
    const Words sum = sums[0] + sums[1] + sums[2] + sums[3];
    return sum[0] + sum[1] + sum[2] + sum[3];
}

void memoryRead(benchmark::State &state)
{
    constexpr std::size_t bytes = std::size_t(1) << 30;
    static const std::vector<Words> buffer(bytes / sizeof(Words), Words{} + 1);
    const std::size_t threads =
        std::size_t(state.range(0) == 0 ? QThread::idealThreadCount() : int(state.range(0)));
    std::vector<std::uint64_t> sums(threads);
    for (auto _ : state) {
        std::vector<std::thread> parts;
        for (std::size_t t = 0; t < threads; ++t)
            parts.emplace_back([&, t] {
                const std::size_t first = buffer.size() * t / threads;
                const std::size_t end = buffer.size() * (t + 1) / threads;
                sums[t] = cpu::dispatch<sumWords>(buffer.data() + first, end - first);
            });
        for (std::thread &part : parts)
            part.join();
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["threads"] = double(threads);
}

// Factors 2, 3, 7 and 200; threads 1 and 0 (every core).
void factorsAndThreads(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"factor", "threads"});
    for (qint64 threads : {1, 0})
        for (qint64 factor : {2, 3, 7, 200})
            benchmark->Args({factor, threads});
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(upsampleFloat)->Apply(factorsAndThreads);
BENCHMARK(upsampleC8)->Apply(factorsAndThreads);
BENCHMARK(c8ToC16)->Unit(benchmark::kMicrosecond);
BENCHMARK(memoryRead)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fmaPeak)->Unit(benchmark::kMillisecond);
BENCHMARK(toC8)->ArgName("c16")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
