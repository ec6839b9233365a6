// SPDX-License-Identifier: GPL-3.0-or-later
// The level the trigger compares with its threshold: the strongest bin of a band in
// windows of about a millisecond, on the same bins and scale as the live spectrum.
#pragma once

#include "hunt/TriggerSettings.h"
#include "spectrum/SpectrumEngine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Every sample counts: segments of `bins` pairs overlapping by half, Hann window, linear
// power averaged over each window of windowPairs() samples, then the largest bin of the
// band in dBFS (a tone of amplitude A on a bin reads 20·log10(A)). The bins next to the
// centre, where the radio's own DC offset sits, are left out.
class BandLevel
{
public:
    static constexpr int bins = 2048;
    // Bins each side of the centre left out (with the centre's own).
    static constexpr int dcBins = 4;

    // The bins of `band` within the received band (all of it when none), less the DC
    // bins; none when that leaves no bin.
    struct Bins
    {
        int first = 0;
        int last = 0; // inclusive
    };
    static std::optional<std::vector<Bins>> bandBins(double centreHz, double sampleRateHz,
                                                     const std::optional<TriggerBand> &band);
    // About a millisecond, in whole hops of half a segment, at least two.
    static std::int64_t windowPairsFor(double sampleRateHz);

    // `ranges` from bandBins().
    BandLevel(double sampleRateHz, std::vector<Bins> ranges);

    std::int64_t windowPairs() const { return m_windowPairs; }

    // One window's measure: its first sample in the stream and its level.
    struct Window
    {
        std::int64_t firstPair = 0;
        float levelDBFS = silenceDBFS;
    };
    // Feeds `pairs` interleaved C8 samples; calls `done(window)` for each window they
    // complete, in order.
    template <typename Done>
    void add(const std::int8_t *interleaved, std::size_t pairs, Done &&done)
    {
        while (pairs > 0) {
            const auto take = std::size_t(
                std::min<std::int64_t>(std::int64_t(pairs), m_windowPairs - m_inWindow));
            m_engine.addC8(interleaved, take);
            interleaved += 2 * take;
            pairs -= take;
            m_inWindow += std::int64_t(take);
            if (m_inWindow == m_windowPairs) {
                done(Window{m_windowStart, closeWindow()});
                m_windowStart += m_windowPairs;
                m_inWindow = 0;
            }
        }
    }

private:
    float closeWindow();

    SpectrumEngine m_engine{bins};
    std::vector<Bins> m_ranges;
    std::vector<float> m_power;
    std::int64_t m_windowPairs = 0;
    std::int64_t m_windowStart = 0;
    std::int64_t m_inWindow = 0;
};
