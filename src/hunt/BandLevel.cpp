// SPDX-License-Identifier: GPL-3.0-or-later
// The level the trigger compares with its threshold: the strongest bin of a band in
// windows of about a millisecond, on the same bins and scale as the live spectrum.
#include "hunt/BandLevel.h"

#include <algorithm>
#include <cmath>

std::optional<std::vector<BandLevel::Bins>>
BandLevel::bandBins(double centreHz, double sampleRateHz, const std::optional<TriggerBand> &band)
{
    if (!(sampleRateHz > 0))
        return std::nullopt;
    int first = 0;
    int last = bins - 1;
    if (band) {
        // Bins whose centre lies in the band: centre + (k − N/2)·rate/N.
        const double binHz = sampleRateHz / bins;
        const double low = (double(band->lowHz) - centreHz) / binHz + bins / 2.0;
        const double high = (double(band->highHz) - centreHz) / binHz + bins / 2.0;
        first = int(std::max(0.0, std::ceil(low)));
        last = int(std::min(double(bins - 1), std::floor(high)));
        // A band narrower than a bin still has the bin it falls in.
        if (first > last && std::floor(high) >= 0 && std::ceil(low) <= bins - 1)
            first = last = int(std::clamp(std::round((low + high) / 2), 0.0, double(bins - 1)));
    }
    if (first > last)
        return std::nullopt;
    std::vector<Bins> ranges;
    const int dcLow = bins / 2 - dcBins;
    const int dcHigh = bins / 2 + dcBins;
    if (first < dcLow)
        ranges.push_back({first, std::min(last, dcLow - 1)});
    if (last > dcHigh)
        ranges.push_back({std::max(first, dcHigh + 1), last});
    if (ranges.empty())
        return std::nullopt;
    return ranges;
}

std::int64_t BandLevel::windowPairsFor(double sampleRateHz)
{
    constexpr std::int64_t hop = bins / 2;
    const auto hops = std::int64_t(std::llround(sampleRateHz * 1e-3 / double(hop)));
    return std::max<std::int64_t>(2, hops) * hop;
}

BandLevel::BandLevel(double sampleRateHz, std::vector<Bins> ranges)
    : m_ranges(std::move(ranges)), m_power(bins), m_windowPairs(windowPairsFor(sampleRateHz))
{
}

float BandLevel::closeWindow()
{
    m_engine.takePower(m_power);
    float strongest = 0.0f;
    for (const Bins &range : m_ranges)
        strongest = std::max(strongest, *std::max_element(m_power.begin() + range.first,
                                                          m_power.begin() + range.last + 1));
    return powerToDBFS(strongest);
}
