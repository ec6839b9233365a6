// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed-sinc polyphase interpolator that raises a file's sample rate for playback.
#pragma once

#include "conversion/PolyphaseKernel.h"

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int upsamplerTapsPerBranch = kernel::tapsPerBranch;
// The last 47 input samples, I then Q.
inline constexpr int upsamplerHistoryValues = 2 * (upsamplerTapsPerBranch - 1);

struct PlaybackUpsampler
{
    using Branch = std::array<float, upsamplerTapsPerBranch>;

    qint64 factor = 1;
    // Branch p, position t holds the coefficient g[p + factor·(47 − t)]: reversed, so
    // that position t multiplies the t-th oldest of the 48 samples under the filter.
    // None when the factor is below 2.
    std::optional<std::vector<Branch>> branches;
    // Empty without branches.
    std::vector<float> history;
    // Threads a block's work may be split over; 0 means one per core. The output does
    // not depend on it.
    int threadCount = 0;

    // `block` holds interleaved I/Q values (an even count); returns count × factor
    // values. Fewer than two values give an empty result and leave the history alone.
    std::vector<float> upsampleBlock(std::span<const float> block);

    // The same filter with its output rounded to signed 8 bits, for the conversion to
    // C8: `valueCount` values are first written by the caller to beginBlock()'s result,
    // then finishBlockToC8() writes valueCount × factor values to `output`.
    float *beginBlock(std::size_t valueCount);
    void finishBlockToC8(std::size_t valueCount, std::int8_t *output);

    // The branches regrouped for the kernel (kernel::filterToC8), four branches' taps
    // side by side.
    const std::vector<float> &kernelCoefficients() const { return m_kernelCoefficients; }

private:
    friend PlaybackUpsampler makePlaybackUpsampler(qint64 factor);

    template <typename Sink> void filterWorkingArray(std::size_t valueCount, const Sink &sink);

    // The branches regrouped for the kernel, four branches' taps side by side.
    std::vector<float> m_kernelCoefficients;
    // The history followed by the block and zero padding for the last tile.
    std::vector<float> m_working;
};

// Designs the filter of 48 × factor taps for a factor of 2 or more.
PlaybackUpsampler makePlaybackUpsampler(qint64 factor);
