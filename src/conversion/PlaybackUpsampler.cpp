// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed-sinc polyphase interpolator that raises a file's sample rate for playback.
#include "conversion/PlaybackUpsampler.h"

#include "conversion/KernelThreads.h"
#include "conversion/PolyphaseKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Samples a sinc low-pass under a Blackman window. The tap count, 48 × factor, is even, so the
// centre falls between two taps and `c` is never 0, which would divide by zero: at factor 2 there
// are 96 taps, the centre is 47.5 and the nearest taps have c = ±0.5.
std::vector<double> designFilter(qint64 factor)
{
    const qint64 count = upsamplerTapsPerBranch * factor;
    // In cycles per output sample, this is half the input rate: 0.25 at factor 2. It suppresses
    // the spectral images that upsampling creates.
    const double cutoff = 0.5 / double(factor);
    const double last = double(count - 1);
    std::vector<double> taps(static_cast<std::size_t>(count));
    double sum = 0.0;
    for (qint64 i = 0; i < count; ++i) {
        const double c = double(i) - last / 2.0;
        const double ideal = std::sin(2.0 * std::numbers::pi * cutoff * c) / (std::numbers::pi * c);
        const double window = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / last) +
                              0.08 * std::cos(4.0 * std::numbers::pi * double(i) / last);
        taps[std::size_t(i)] = window * ideal;
        sum += taps[std::size_t(i)];
    }
    // The taps then add up to `factor`, so each branch adds up to about 1 and a constant input
    // keeps its level.
    for (double &tap : taps)
        tap = tap * double(factor) / sum;
    return taps;
}

// Groups of four branches, tap-major within a group. What is left over forms a last
// group of one to three branches.
std::vector<float> groupForKernel(const std::vector<PlaybackUpsampler::Branch> &branches)
{
    // At factor 6 this gives a group of four branches (192 floats) and then one of two (96
    // floats).
    const qint64 factor = qint64(branches.size());
    std::vector<float> grouped;
    grouped.reserve((branches.size() + 1) * upsamplerTapsPerBranch);
    for (qint64 first = 0; first < factor; first += kernel::branchGroup) {
        const qint64 size = std::min(kernel::branchGroup, factor - first);
        for (int t = 0; t < upsamplerTapsPerBranch; ++t)
            for (qint64 b = 0; b < size; ++b)
                grouped.push_back(branches[std::size_t(first + b)][std::size_t(t)]);
    }
    return grouped;
}

} // namespace

PlaybackUpsampler makePlaybackUpsampler(qint64 factor)
{
    Q_ASSERT(factor >= 2);
    const std::vector<double> taps = designFilter(factor);
    std::vector<PlaybackUpsampler::Branch> branches(static_cast<std::size_t>(factor));
    for (qint64 p = 0; p < factor; ++p)
        for (int t = 0; t < upsamplerTapsPerBranch; ++t)
            branches[std::size_t(p)][std::size_t(t)] =
                float(taps[std::size_t(p + factor * (upsamplerTapsPerBranch - 1 - t))]);

    PlaybackUpsampler upsampler;
    upsampler.factor = factor;
    upsampler.m_kernelCoefficients = groupForKernel(branches);
    upsampler.branches = std::move(branches);
    // Zeros stand for the silence before the stream starts.
    upsampler.history.assign(upsamplerHistoryValues, 0.0f);
    return upsampler;
}

// The returned pointer lasts until the next call, whose resize may move the array. The history
// goes in front so the filter can read back past the block's first sample.
float *PlaybackUpsampler::beginBlock(std::size_t valueCount)
{
    Q_ASSERT(branches.has_value());
    m_working.resize(upsamplerHistoryValues + valueCount + kernel::workingPadding);
    std::copy(history.begin(), history.end(), m_working.begin());
    std::fill(m_working.end() - kernel::workingPadding, m_working.end(), 0.0f);
    return m_working.data() + upsamplerHistoryValues;
}

template <typename Sink>
void PlaybackUpsampler::filterWorkingArray(std::size_t valueCount, const Sink &sink)
{
    // Covers an upsampler whose branches were set without makePlaybackUpsampler().
    if (m_kernelCoefficients.empty())
        m_kernelCoefficients = groupForKernel(*branches);
    const std::size_t tiles = (valueCount + kernel::tileValues - 1) / kernel::tileValues;
    const std::size_t parts = kernelPartsFor(valueCount * std::size_t(factor), threadCount, tiles);
    // Every tile is filtered by the same code whichever thread runs it, so the split
    // changes nothing in the output.
    runKernelParts(parts, [&](std::size_t part) {
        // These bounds leave no gap or overlap: 10 tiles in 3 parts become 0–3, 3–6 and 6–10, ends
        // excluded.
        sink(m_working.data(), valueCount, m_kernelCoefficients.data(), factor,
             tiles * part / parts, tiles * (part + 1) / parts);
    });

    // The array holds the history plus `valueCount` values, so its last 94 begin at `valueCount`.
    // A block shorter than the history thus keeps part of the old one. This must follow the
    // filtering, which needs `m_working` complete.
    const auto newest = m_working.begin() + qsizetype(valueCount);
    std::copy(newest, newest + upsamplerHistoryValues, history.begin());
}

void PlaybackUpsampler::finishBlockToC8(std::size_t valueCount, std::int8_t *output)
{
    // A lone last value is half an I/Q pair and is dropped.
    valueCount -= valueCount % 2;
    if (valueCount < 2)
        return;
    filterWorkingArray(valueCount, [output](const float *working, std::size_t count,
                                            const float *coefficients, qint64 factor,
                                            std::size_t firstTile, std::size_t endTile) {
        kernel::filterToC8(working, count, coefficients, factor, firstTile, endTile, output);
    });
}

std::vector<float> PlaybackUpsampler::upsampleBlock(std::span<const float> block)
{
    const std::size_t valueCount = block.size() - block.size() % 2;
    if (!branches || valueCount < 2)
        return {};
    // beginBlock() must run before the filtering, as it places the history and returns where the
    // block goes.
    std::copy(block.begin(), block.begin() + qsizetype(valueCount), beginBlock(valueCount));
    std::vector<float> output(valueCount * std::size_t(factor));
    filterWorkingArray(valueCount,
                       [&output](const float *working, std::size_t count, const float *coefficients,
                                 qint64 factor, std::size_t firstTile, std::size_t endTile) {
                           kernel::filterToFloat(working, count, coefficients, factor, firstTile,
                                                 endTile, output.data());
                       });
    return output;
}
