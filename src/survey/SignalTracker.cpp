// SPDX-License-Identifier: GPL-3.0-or-later
// The strongest signals of a survey, followed from sweep to sweep.
#include "survey/SignalTracker.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The floor is measured over blocks of a slice's width (5 MHz), at least this many bins.
constexpr qint64 fewestBlockBins = 16;
constexpr double blockHz = 5e6;
// A wide signal can fill a block; the floor of a block is the lowest of the blocks this
// far either side, so a Wi-Fi channel does not raise its own floor.
constexpr qint64 floorReachBlocks = 10;

bool hasData(float db)
{
    return db > -1e30f; // -inf and NaN are no data
}

} // namespace

void SignalTracker::clear()
{
    m_signals.clear();
    m_sweeps = 0;
}

// The median of each block's bins: a single FFT's noise bins scatter widely about their
// mean, and the median sits 1.6 dB under it whatever the signals in a few bins.
void SignalTracker::findFloor(std::span<const float> sweepDB, const SurveyBand &band)
{
    m_blockBins = std::max(fewestBlockBins, qint64(std::llround(blockHz / band.binHz)));
    const auto blocks = std::size_t((qint64(sweepDB.size()) + m_blockBins - 1) / m_blockBins);
    m_floor.assign(blocks, -INFINITY);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t first = b * std::size_t(m_blockBins);
        const std::size_t end = std::min(sweepDB.size(), first + std::size_t(m_blockBins));
        m_scratch.clear();
        for (std::size_t i = first; i < end; ++i)
            if (hasData(sweepDB[i]))
                m_scratch.push_back(sweepDB[i]);
        if (m_scratch.empty())
            continue;
        const auto middle = m_scratch.begin() + std::ptrdiff_t(m_scratch.size() / 2);
        std::nth_element(m_scratch.begin(), middle, m_scratch.end());
        m_floor[b] = *middle;
    }
    m_smoothFloor.assign(blocks, -INFINITY);
    for (std::size_t b = 0; b < blocks; ++b) {
        float lowest = INFINITY;
        const std::size_t from =
            b >= std::size_t(floorReachBlocks) ? b - std::size_t(floorReachBlocks) : 0;
        const std::size_t to = std::min(blocks, b + std::size_t(floorReachBlocks) + 1);
        for (std::size_t n = from; n < to; ++n)
            if (hasData(m_floor[n]))
                lowest = std::min(lowest, m_floor[n]);
        m_smoothFloor[b] = std::isfinite(lowest) ? lowest : -INFINITY;
    }
}

void SignalTracker::addSweep(std::span<const float> sweepDB, const SurveyBand &band, qint64 sweep)
{
    ++m_sweeps;
    findFloor(sweepDB, band);
    const auto threshold = [&](std::size_t bin) {
        return m_smoothFloor[bin / std::size_t(m_blockBins)] + thresholdDB;
    };
    // Runs of bins above the threshold, each one signal at its strongest bin.
    std::size_t bin = 0;
    while (bin < sweepDB.size()) {
        if (!hasData(sweepDB[bin]) || !(sweepDB[bin] > threshold(bin))) {
            ++bin;
            continue;
        }
        const std::size_t first = bin;
        std::size_t peak = bin;
        while (bin < sweepDB.size() && hasData(sweepDB[bin]) && sweepDB[bin] > threshold(bin)) {
            if (sweepDB[bin] > sweepDB[peak])
                peak = bin;
            ++bin;
        }
        SurveySignal found;
        found.frequencyHz = band.binCentreHz(qint64(peak));
        found.levelDB = found.lastLevelDB = sweepDB[peak];
        found.seenSweeps = 1;
        found.lastSweep = sweep;
        found.lowHz = double(band.lowHz) + double(first) * band.binHz;
        found.highHz = double(band.lowHz) + double(bin) * band.binHz;
        follow(found, 2 * band.binHz);
    }
    trim();
}

// The same signal as one already followed when their bins meet, or lie `slackHz` apart
// (a narrow signal's strongest bin moves with the noise); a signal is counted once a
// sweep.
void SignalTracker::follow(const SurveySignal &found, double slackHz)
{
    for (SurveySignal &known : m_signals) {
        const double gap = std::max(known.lowHz - found.highHz, found.lowHz - known.highHz);
        if (gap > slackHz)
            continue;
        if (known.lastSweep != found.lastSweep)
            ++known.seenSweeps;
        known.lastSweep = found.lastSweep;
        known.lastLevelDB = found.levelDB;
        if (found.levelDB > known.levelDB) {
            known.levelDB = found.levelDB;
            known.frequencyHz = found.frequencyHz;
        }
        known.lowHz = std::min(known.lowHz, found.lowHz);
        known.highHz = std::max(known.highHz, found.highHz);
        return;
    }
    m_signals.push_back(found);
}

void SignalTracker::trim()
{
    if (m_signals.size() <= mostSignals)
        return;
    // The weakest of the rarest go.
    std::vector<SurveySignal> ranked = m_signals;
    std::nth_element(ranked.begin(), ranked.begin() + std::ptrdiff_t(mostSignals), ranked.end(),
                     [](const SurveySignal &a, const SurveySignal &b) {
                         return std::tie(b.seenSweeps, b.levelDB) <
                                std::tie(a.seenSweeps, a.levelDB);
                     });
    ranked.resize(mostSignals);
    m_signals = std::move(ranked);
}

std::vector<SurveySignal> SignalTracker::strongest(std::size_t count) const
{
    std::vector<SurveySignal> ranked = m_signals;
    const auto stop = ranked.begin() + std::ptrdiff_t(std::min(count, ranked.size()));
    std::partial_sort(
        ranked.begin(), stop, ranked.end(),
        [](const SurveySignal &a, const SurveySignal &b) { return a.levelDB > b.levelDB; });
    ranked.erase(stop, ranked.end());
    return ranked;
}
