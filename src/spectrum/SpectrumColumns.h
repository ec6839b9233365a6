// SPDX-License-Identifier: GPL-3.0-or-later
// Reduction of a spectrum's bins to the pixel columns of a view, and its automatic range.
#pragma once

#include <span>

// Each column takes the largest value of the bins it covers, so a narrow carrier never
// disappears between columns; with more columns than bins, each column shows its bin.
void reduceToColumns(std::span<const float> bins, std::span<float> columns);

struct DecibelRange
{
    float lowDB = -120.0f;
    float highDB = 0.0f;
    friend bool operator==(const DecibelRange &, const DecibelRange &) = default;
};

// From percentiles rather than the extremes, so one spike or one empty bin does not set
// the scale: the floor a few dB under the 10th percentile, the top above the maximum.
// `scratch` must be as large as `dbfs`.
DecibelRange automaticRange(std::span<const float> dbfs, std::span<float> scratch);
