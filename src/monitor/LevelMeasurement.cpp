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

struct ChunkLevel
{
    std::int32_t sumOfSquares = 0;
    std::int32_t largestMagnitude = 0;
    std::int32_t clippedCount = 0;
};

// Three reductions in one pass over vectors of W bytes, spelled out with the compilers'
// vector types: Clang vectorises no loop that keeps 16-bit extremes or counts (it took 1.5 s
// for a GiB where GCC took 0.06), and GCC none whose trip count it does not know at -O2.
// The extremes and the clipped values stay in 8-bit lanes (at most 64 per lane in a chunk),
// the squares in 16-bit lanes, then 32-bit ones.
template <std::size_t W> struct VectorsOf;
template <> struct VectorsOf<16>
{
    using Bytes = std::int8_t __attribute__((vector_size(16)));
    using Unsigned = std::uint8_t __attribute__((vector_size(16)));
    using Halves = std::int16_t __attribute__((vector_size(16)));
    using Unsigned16 = std::uint16_t __attribute__((vector_size(16)));
    using Words = std::uint32_t __attribute__((vector_size(16)));
};
template <> struct VectorsOf<32>
{
    using Bytes = std::int8_t __attribute__((vector_size(32)));
    using Unsigned = std::uint8_t __attribute__((vector_size(32)));
    using Halves = std::int16_t __attribute__((vector_size(32)));
    using Unsigned16 = std::uint16_t __attribute__((vector_size(32)));
    using Words = std::uint32_t __attribute__((vector_size(32)));
};

template <std::size_t W> struct ChunkVectors
{
    using Bytes = typename VectorsOf<W>::Bytes;
    using Unsigned = typename VectorsOf<W>::Unsigned;
    using Halves = typename VectorsOf<W>::Halves;
    using Unsigned16 = typename VectorsOf<W>::Unsigned16;
    using Words = typename VectorsOf<W>::Words;

    [[gnu::always_inline]] static ChunkLevel measure(const std::int8_t *samples)
    {
        // The extremes of the values plus 128, unsigned: the baseline set compares only
        // unsigned bytes for the smaller and larger. 128 stands for 0.
        Unsigned smallest = Unsigned{} + 128;
        Unsigned largest = Unsigned{} + 128;
        Bytes clipped = {};
        Words squares = {};
        for (std::size_t i = 0; i < exactChunk; i += W) {
            Bytes v;
            std::memcpy(&v, samples + i, W);
            const Unsigned u = Unsigned(v) ^ 128;
            smallest = u < smallest ? u : smallest;
            largest = u > largest ? u : largest;
            // For whole numbers, |v| >= 127 is exactly v < -126.5 or v > 126.5.
            clipped -= (v < -126) | (v > 126);
            // The even and the odd values, each sign-extended in a 16-bit lane; their
            // squares, at most 2^14 each, added in 16 bits unsigned, then two such lanes in
            // each 32-bit one.
            const Halves odd = Halves(v) >> 8;
            const Halves even = Halves(Halves(v) << 8) >> 8;
            const Words pairs = Words(Unsigned16(odd * odd) + Unsigned16(even * even));
            squares += (pairs & 0xffff) + (pairs >> 16);
        }
        ChunkLevel level;
        int low = 0;
        int high = 0;
        for (std::size_t k = 0; k < W / 4; ++k)
            level.sumOfSquares += std::int32_t(squares[k]);
        for (std::size_t k = 0; k < W; ++k) {
            low = std::min(low, int(smallest[k]) - 128);
            high = std::max(high, int(largest[k]) - 128);
            level.clippedCount += clipped[k];
        }
        level.largestMagnitude = std::max(high, -low);
        return level;
    }
};

// Sixteen-byte vectors for the baseline set (and NEON), 32 for the x86 levels.
template <cpu::Level L> struct MeasureChunk
{
    [[gnu::always_inline]] static ChunkLevel run(const std::int8_t *samples, std::size_t count)
    {
        constexpr std::size_t width = L == cpu::Level::baseline ? 16 : 32;
        if (count == exactChunk)
            return ChunkVectors<width>::measure(samples);
        // A short chunk padded with zeros, which add nothing to any result.
        alignas(64) std::int8_t padded[exactChunk] = {};
        std::memcpy(padded, samples, count);
        return ChunkVectors<width>::measure(padded);
    }
};

ChunkLevel measureChunk(const std::int8_t *samples, std::size_t count)
{
    return cpu::dispatchLevels<MeasureChunk>(samples, count);
}

} // namespace

BlockLevel measureBlock(const std::int8_t *samples, std::size_t count)
{
    if (count <= exactChunk) {
        const ChunkLevel chunk = measureChunk(samples, count);
        return {static_cast<float>(chunk.sumOfSquares), static_cast<float>(chunk.largestMagnitude),
                chunk.clippedCount};
    }
    const std::size_t half = (count / 2 + exactChunk - 1) / exactChunk * exactChunk;
    const BlockLevel first = measureBlock(samples, half);
    const BlockLevel second = measureBlock(samples + half, count - half);
    return {first.sumOfSquares + second.sumOfSquares,
            std::max(first.largestMagnitude, second.largestMagnitude),
            first.clippedCount + second.clippedCount};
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
