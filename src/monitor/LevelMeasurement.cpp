// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of one level measurement: a block of C8 bytes, and a window of blocks.
#include "monitor/LevelMeasurement.h"

#include "CpuDispatch.h"

#include <algorithm>
#include <cmath>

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

// Widening the chunk to 16 bits first lets the square-and-add loop become multiply-add
// pairs into 32-bit lanes. Every loop runs a fixed number of times, so GCC vectorises
// them at -O2 too; a short chunk is padded with zeros, which add nothing to any result.
[[gnu::always_inline]] inline ChunkLevel measureChunkBody(const std::int8_t *__restrict samples,
                                                          std::size_t count)
{
    alignas(64) std::int16_t wide[exactChunk];
    if (count == exactChunk) {
        for (std::size_t i = 0; i < exactChunk; ++i)
            wide[i] = samples[i];
    } else {
        for (std::size_t i = 0; i < count; ++i)
            wide[i] = samples[i];
        for (std::size_t i = count; i < exactChunk; ++i)
            wide[i] = 0;
    }
    std::int32_t squares = 0;
    std::int16_t largest = 0;
    std::int16_t clipped = 0;
    for (std::size_t i = 0; i < exactChunk; ++i) {
        const std::int16_t value = wide[i];
        squares += std::int32_t(value) * value;
        const auto magnitude = static_cast<std::int16_t>(value < 0 ? -value : value);
        largest = magnitude > largest ? magnitude : largest;
        // For whole numbers, |v| >= 127 is exactly v < -126.5 or v > 126.5.
        clipped = static_cast<std::int16_t>(clipped + (magnitude >= 127));
    }
    return {squares, largest, clipped};
}

ChunkLevel measureChunk(const std::int8_t *samples, std::size_t count)
{
    return cpu::dispatch<measureChunkBody>(samples, count);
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
