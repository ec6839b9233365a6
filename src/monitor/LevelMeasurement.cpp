// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of one level measurement: a block of C8 bytes, and a window of blocks.
#include "monitor/LevelMeasurement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Independent partial results per lane let GCC vectorise the float reductions without
// reassociating one running sum (which it may only do under -ffast-math).
constexpr std::size_t lanes = 16;
constexpr float clipLimit = 126.5f;

void convert(const std::int8_t *__restrict samples, std::size_t count, float *__restrict out)
{
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t lane = 0; lane < lanes; ++lane)
            out[i + lane] = static_cast<float>(samples[i + lane]);
    for (; i < count; ++i)
        out[i] = static_cast<float>(samples[i]);
}

float sumOfSquares(const float *values, std::size_t count)
{
    std::array<float, lanes> partial{};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t lane = 0; lane < lanes; ++lane)
            partial[lane] += values[i + lane] * values[i + lane];
    for (; i < count; ++i)
        partial[0] += values[i] * values[i];
    float sum = 0.0f;
    for (float p : partial)
        sum += p;
    return sum;
}

float largestMagnitude(const float *values, std::size_t count)
{
    std::array<float, lanes> partial{};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const float magnitude = std::fabs(values[i + lane]);
            partial[lane] = magnitude > partial[lane] ? magnitude : partial[lane];
        }
    for (; i < count; ++i)
        partial[0] = std::max(partial[0], std::fabs(values[i]));
    return *std::max_element(partial.begin(), partial.end());
}

std::int64_t clippedCount(const float *values, std::size_t count)
{
    // A block holds at most a few hundred thousand values, so 32-bit lanes cannot overflow
    // per call; the caller's window count is 64-bit.
    std::array<std::int32_t, lanes> partial{};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const float v = values[i + lane];
            partial[lane] += (v < -clipLimit) | (v > clipLimit);
        }
    std::int64_t total = 0;
    for (; i < count; ++i)
        total += (values[i] < -clipLimit) | (values[i] > clipLimit);
    for (std::int32_t p : partial)
        total += p;
    return total;
}

} // namespace

BlockLevel measureBlock(const std::int8_t *samples, std::size_t count, float *scratch)
{
    convert(samples, count, scratch);
    return {sumOfSquares(scratch, count), largestMagnitude(scratch, count),
            clippedCount(scratch, count)};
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
