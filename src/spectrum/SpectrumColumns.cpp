// SPDX-License-Identifier: GPL-3.0-or-later
// Reduction of a spectrum's bins to the pixel columns of a view, and its automatic range.
#include "spectrum/SpectrumColumns.h"

#include <algorithm>
#include <cmath>

void reduceToColumns(std::span<const float> bins, std::span<float> columns)
{
    const std::size_t binCount = bins.size();
    const std::size_t columnCount = columns.size();
    if (binCount == 0 || columnCount == 0)
        return;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const std::size_t first = c * binCount / columnCount;
        const std::size_t end = std::max(first + 1, (c + 1) * binCount / columnCount);
        columns[c] = *std::max_element(bins.begin() + first, bins.begin() + end);
    }
}

DecibelRange automaticRange(std::span<const float> dbfs, std::span<float> scratch)
{
    if (dbfs.empty())
        return {};
    std::copy(dbfs.begin(), dbfs.end(), scratch.begin());
    const auto tenth = scratch.begin() + std::ptrdiff_t(dbfs.size() / 10);
    std::nth_element(scratch.begin(), tenth, scratch.begin() + std::ptrdiff_t(dbfs.size()));
    const float floor = *tenth;
    const float top = *std::max_element(dbfs.begin(), dbfs.end());
    // Whole 5 dB steps, so the scale does not twitch from frame to frame.
    float low = std::floor((floor - 5.0f) / 5.0f) * 5.0f;
    float high = std::ceil((top + 5.0f) / 5.0f) * 5.0f;
    high = std::min(high, 10.0f);
    if (high - low < 30.0f)
        low = high - 30.0f;
    return {low, high};
}
