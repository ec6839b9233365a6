// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of one level measurement: a block of C8 bytes, and a window of blocks.
#include "monitor/LevelMeasurement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Independent partial results per lane let GCC vectorise the float reductions without
// reassociating one running sum (which it may only do under -ffast-math). One pass
// converts and reduces, so every value is touched once while it is in a register.
constexpr std::size_t lanes = 16;
constexpr float clipLimit = 126.5f;

// Squares of 8-bit values are integers of at most 2^14, so a chunk of 1024 sums exactly
// in single precision; the chunks are added pairwise, which keeps the rounding of the
// single-precision block sum near one ulp instead of growing with the block.
constexpr std::size_t exactChunk = 1024;

BlockLevel measureChunk(const std::int8_t *__restrict samples, std::size_t count,
                        float *__restrict out)
{
    std::array<float, lanes> squares{};
    std::array<float, lanes> largest{};
    std::array<std::int32_t, lanes> clipped{};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const float value = static_cast<float>(samples[i + lane]);
            out[i + lane] = value;
            squares[lane] += value * value;
            // |v| > 126.5 is exactly v < -126.5 or v > 126.5, in one comparison.
            const float magnitude = std::fabs(value);
            largest[lane] = magnitude > largest[lane] ? magnitude : largest[lane];
            clipped[lane] += magnitude > clipLimit;
        }
    for (; i < count; ++i) {
        const float value = static_cast<float>(samples[i]);
        out[i] = value;
        squares[0] += value * value;
        const float magnitude = std::fabs(value);
        largest[0] = std::max(largest[0], magnitude);
        clipped[0] += magnitude > clipLimit;
    }
    BlockLevel block;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        block.sumOfSquares += squares[lane];
        block.largestMagnitude = std::max(block.largestMagnitude, largest[lane]);
        block.clippedCount += clipped[lane];
    }
    return block;
}

} // namespace

BlockLevel measureBlock(const std::int8_t *samples, std::size_t count, float *scratch)
{
    if (count <= exactChunk)
        return measureChunk(samples, count, scratch);
    const std::size_t half = (count / 2 + exactChunk - 1) / exactChunk * exactChunk;
    const BlockLevel first = measureBlock(samples, half, scratch);
    const BlockLevel second = measureBlock(samples + half, count - half, scratch + half);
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
