// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of one level measurement: a block of C8 bytes, and a window of blocks.
#include "monitor/LevelMeasurement.h"

#include "CpuDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A square of an 8-bit value is at most 2^14, so every partial sum of a 1024-value chunk
// is an integer of at most 2^24: single precision holds it exactly, and integer
// arithmetic gives the very same chunk sum. The chunks are then added pairwise in single
// precision, which keeps the rounding of the block sum near one ulp instead of growing
// with the block.
constexpr std::size_t exactChunk = 1024;

// Three reductions over vectors of W bytes, spelled out with the compilers' vector types:
// Clang vectorises no loop that keeps 16-bit extremes or counts (it took 1.5 s for a GiB
// where GCC took 0.06), and GCC none whose trip count it does not know at -O2. All three
// work on the magnitudes, one absolute value per byte: the squares go from 16-bit lanes
// into 32-bit ones and are summed per chunk; the largest magnitude and the clipped values
// stay in vectors for the whole block and are gathered from the lanes once at its end,
// which per chunk cost Clang as much again. (Magnitudes rather than the signed extremes:
// a 256 KiB block in cache 35-47 GB/s instead of 18-25 with AVX-512, 10-12 instead of 6
// with the baseline set.)
template <std::size_t W> struct VectorsOf;
template <> struct VectorsOf<16>
{
    using Bytes = std::int8_t __attribute__((vector_size(16)));
    using Unsigned = std::uint8_t __attribute__((vector_size(16)));
    using Unsigned16 = std::uint16_t __attribute__((vector_size(16)));
    using Words = std::uint32_t __attribute__((vector_size(16)));
};
template <> struct VectorsOf<32>
{
    using Bytes = std::int8_t __attribute__((vector_size(32)));
    using Unsigned = std::uint8_t __attribute__((vector_size(32)));
    using Unsigned16 = std::uint16_t __attribute__((vector_size(32)));
    using Words = std::uint32_t __attribute__((vector_size(32)));
};

template <> struct VectorsOf<64>
{
    using Bytes = std::int8_t __attribute__((vector_size(64)));
    using Unsigned = std::uint8_t __attribute__((vector_size(64)));
    using Unsigned16 = std::uint16_t __attribute__((vector_size(64)));
    using Words = std::uint32_t __attribute__((vector_size(64)));
};

template <std::size_t W> struct BlockVectors
{
    using Bytes = typename VectorsOf<W>::Bytes;
    using Unsigned = typename VectorsOf<W>::Unsigned;
    using Unsigned16 = typename VectorsOf<W>::Unsigned16;
    using Words = typename VectorsOf<W>::Words;

    // The largest magnitude, as an unsigned byte (|-128| is 128), and the clipped values.
    Unsigned largest = {};
    Words clipped = {};

    // Adds to `sums` the two 16-bit lanes of `v` in each of its 32-bit lanes. (Through a
    // reference: a vector result would warn of an ABI that never applies when inlined.)
    [[gnu::always_inline]] static void addPairs(const Unsigned16 &v, Words &sums)
    {
        const Words words = Words(v);
        sums += (words & 0xffff) + (words >> 16);
    }

    // One chunk of exactChunk values; returns its sum of squares.
    [[gnu::always_inline]] std::int32_t chunk(const std::int8_t *samples)
    {
        Unsigned clippedHere = {}; // at most exactChunk / W in a lane
        Words squares = {};
        for (std::size_t i = 0; i < exactChunk; i += W) {
            Bytes v;
            std::memcpy(&v, samples + i, W);
            // The magnitudes: -128 negates to itself, which read unsigned is 128.
            const Unsigned magnitude = Unsigned(v < 0 ? -v : v);
            largest = magnitude > largest ? magnitude : largest;
            clippedHere -= Unsigned(magnitude > 126);
            // The odd and the even magnitudes, each in a 16-bit lane; their squares, at
            // most 2^14 each, add up in 16 bits unsigned.
            const Unsigned16 odd = Unsigned16(magnitude) >> 8;
            const Unsigned16 even = Unsigned16(magnitude) & 0xff;
            addPairs(odd * odd + even * even, squares);
        }
        const Unsigned16 counts = Unsigned16(clippedHere);
        addPairs((counts >> 8) + (counts & 0xff), clipped);
        std::int32_t sum = 0;
        for (std::size_t k = 0; k < W / 4; ++k)
            sum += std::int32_t(squares[k]);
        return sum;
    }

    [[gnu::always_inline]] std::int32_t anyChunk(const std::int8_t *samples, std::size_t count)
    {
        if (count == exactChunk)
            return chunk(samples);
        // A short chunk padded with zeros, which add nothing to any result.
        alignas(64) std::int8_t padded[exactChunk] = {};
        std::memcpy(padded, samples, count);
        return chunk(padded);
    }

    // The chunks' sums added pairwise in single precision: each span of more than a chunk
    // is the sum of its first `half` values and the rest. Without recursion, which would
    // leave this instruction set's build.
    [[gnu::always_inline]] float squares(const std::int8_t *samples, std::size_t count)
    {
        const auto half = [](std::size_t n) {
            return (n / 2 + exactChunk - 1) / exactChunk * exactChunk;
        };
        struct Span
        {
            std::size_t offset = 0;
            std::size_t count = 0;
            float first = 0.0f;
            bool firstDone = false;
        };
        Span spans[64]; // a depth of log2(count / exactChunk) + 1
        int depth = 0;
        spans[depth++] = {0, count};
        for (;;) {
            const Span top = spans[depth - 1];
            if (top.count > exactChunk) {
                spans[depth++] = {top.offset, half(top.count)};
                continue;
            }
            float value = float(anyChunk(samples + top.offset, top.count));
            --depth;
            // The sums this completes, up to the first span still missing its second part.
            while (depth > 0 && spans[depth - 1].firstDone)
                value = spans[--depth].first + value;
            if (depth == 0)
                return value;
            Span &parent = spans[depth - 1];
            parent.first = value;
            parent.firstDone = true;
            const std::size_t firstPart = half(parent.count);
            spans[depth++] = {parent.offset + firstPart, parent.count - firstPart};
        }
    }

    [[gnu::always_inline]] BlockLevel measure(const std::int8_t *samples, std::size_t count)
    {
        BlockLevel level;
        level.sumOfSquares = squares(samples, count);
        int high = 0;
        for (std::size_t k = 0; k < W; ++k)
            high = std::max(high, int(largest[k]));
        for (std::size_t k = 0; k < W / 4; ++k)
            level.clippedCount += clipped[k];
        level.largestMagnitude = float(high);
        return level;
    }
};

// Sixteen-byte vectors for the baseline set (and NEON), 32 for AVX2, 64 for AVX-512.
// Clang splits 64-byte vectors in two at x86-64-v4 unless a function asks for them.
#ifdef __clang__
#define TIDEWELL_WIDE_VECTORS __attribute__((min_vector_width(512)))
#else
#define TIDEWELL_WIDE_VECTORS
#endif
template <cpu::Level L> struct MeasureBlock
{
    [[gnu::always_inline]] TIDEWELL_WIDE_VECTORS static BlockLevel run(const std::int8_t *samples,
                                                                       std::size_t count)
    {
        constexpr std::size_t width = L == cpu::Level::x86v4   ? 64
                                      : L == cpu::Level::x86v3 ? 32
                                                               : 16;
        BlockVectors<width> vectors;
        return vectors.measure(samples, count);
    }
};

} // namespace

BlockLevel measureBlock(const std::int8_t *samples, std::size_t count)
{
    return cpu::dispatchLevels<MeasureBlock>(samples, count);
}

double levelDBFS(double amplitude)
{
    constexpr double floor = -100.0;
    if (!(amplitude > 0.0))
        return floor;
    const double level = 20.0 * std::log10(amplitude);
    return level <= floor ? floor : level;
}

void LevelWindow::add(const BlockLevel &block, std::size_t count)
{
    m_largestMagnitude = std::max(m_largestMagnitude, block.largestMagnitude);
    m_clippedCount += block.clippedCount;
    m_valueCount += static_cast<std::int64_t>(count);
    m_sumOfSquares += static_cast<double>(block.sumOfSquares);
}

SignalLevel LevelWindow::finish() const
{
    const double count = static_cast<double>(m_valueCount);
    const double rms = std::sqrt(m_sumOfSquares / count) / fullScale;
    const double peak = static_cast<double>(m_largestMagnitude) / fullScale;
    return {levelDBFS(rms), levelDBFS(peak), static_cast<double>(m_clippedCount) / count};
}
