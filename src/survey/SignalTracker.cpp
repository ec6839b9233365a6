// SPDX-License-Identifier: GPL-3.0-or-later
// The strongest signals of a survey, followed from sweep to sweep.
#include "survey/SignalTracker.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// The floor is measured over blocks of at least a slice's width (5 MHz) and this many
// cells, so that its median is steady.
constexpr qint64 fewestBlockCells = 64;
constexpr double blockHz = 5e6;
// A wide signal can fill a block; the floor of a block is the median of the blocks this
// far either side, so a Wi-Fi channel does not raise its own floor.
constexpr std::size_t floorReachBlocks = 3;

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

// The median of each block's cells: a single FFT's noise bins scatter widely about their
// mean, and the median is unmoved by the signals in a few of them.
void SignalTracker::findFloor(double cellWidthHz)
{
    m_blockCells = std::max(fewestBlockCells, qint64(std::llround(blockHz / cellWidthHz)));
    const auto blocks =
        (m_cells.size() + std::size_t(m_blockCells) - 1) / std::size_t(m_blockCells);
    m_floor.assign(blocks, -INFINITY);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t first = b * std::size_t(m_blockCells);
        const std::size_t end = std::min(m_cells.size(), first + std::size_t(m_blockCells));
        m_scratch.clear();
        for (std::size_t i = first; i < end; ++i)
            if (hasData(m_cells[i]))
                m_scratch.push_back(m_cells[i]);
        if (m_scratch.empty())
            continue;
        const auto middle = m_scratch.begin() + std::ptrdiff_t(m_scratch.size() / 2);
        std::nth_element(m_scratch.begin(), middle, m_scratch.end());
        m_floor[b] = *middle;
    }
    m_smoothFloor.assign(blocks, -INFINITY);
    for (std::size_t b = 0; b < blocks; ++b) {
        m_scratch.clear();
        const std::size_t from = b >= floorReachBlocks ? b - floorReachBlocks : 0;
        for (std::size_t n = from; n < std::min(blocks, b + floorReachBlocks + 1); ++n)
            if (hasData(m_floor[n]))
                m_scratch.push_back(m_floor[n]);
        if (m_scratch.empty())
            continue;
        const auto middle = m_scratch.begin() + std::ptrdiff_t(m_scratch.size() / 2);
        std::nth_element(m_scratch.begin(), middle, m_scratch.end());
        m_smoothFloor[b] = *middle;
    }
}

void SignalTracker::addSweep(std::span<const float> sweepDB, const SurveyBand &band, qint64 sweep)
{
    ++m_sweeps;
    const qint64 cellBins = std::max<qint64>(1, qint64(std::floor(cellHz / band.binHz)));
    const auto cells = (qint64(sweepDB.size()) + cellBins - 1) / cellBins;
    m_cells.assign(std::size_t(cells), -INFINITY);
    m_cellPeak.assign(std::size_t(cells), 0);
    for (qint64 bin = 0; bin < qint64(sweepDB.size()); ++bin) {
        const auto cell = std::size_t(bin / cellBins);
        if (sweepDB[std::size_t(bin)] > m_cells[cell]) {
            m_cells[cell] = sweepDB[std::size_t(bin)];
            m_cellPeak[cell] = bin;
        }
    }
    findFloor(band.binHz * double(cellBins));
    findPeaks(band, cellBins, sweep);
    trim();
}

// Stretches of cells above the threshold; within one, a new signal begins where the
// level has fallen a dip below the signal so far and risen a dip again.
void SignalTracker::findPeaks(const SurveyBand &band, qint64 cellBins, qint64 sweep)
{
    const auto above = [&](std::size_t cell) {
        return hasData(m_cells[cell]) &&
               m_cells[cell] > m_smoothFloor[cell / std::size_t(m_blockCells)] + thresholdDB;
    };
    const auto emit = [&](std::size_t first, std::size_t end, std::size_t peak) {
        // What the signal covers: its cells within a dip of its peak.
        std::size_t low = peak;
        while (low > first && m_cells[low - 1] > m_cells[peak] - dipDB)
            --low;
        std::size_t high = peak + 1;
        while (high < end && m_cells[high] > m_cells[peak] - dipDB)
            ++high;
        SurveySignal found;
        found.frequencyHz = band.binCentreHz(m_cellPeak[peak]);
        found.levelDB = found.lastLevelDB = m_cells[peak];
        found.seenSweeps = 1;
        found.lastSweep = sweep;
        found.lowHz = double(band.lowHz) + double(qint64(low) * cellBins) * band.binHz;
        found.highHz = double(band.lowHz) + double(qint64(high) * cellBins) * band.binHz;
        follow(found, 2 * band.binHz * double(cellBins));
    };
    std::size_t cell = 0;
    while (cell < m_cells.size()) {
        if (!above(cell)) {
            ++cell;
            continue;
        }
        std::size_t first = cell;
        std::size_t peak = cell;
        std::size_t valley = cell;
        for (; cell < m_cells.size() && above(cell); ++cell) {
            const float level = m_cells[cell];
            if (m_cells[valley] <= m_cells[peak] - dipDB && level >= m_cells[valley] + dipDB) {
                emit(first, valley, peak);
                first = valley;
                peak = valley = cell;
            } else if (level > m_cells[peak]) {
                peak = valley = cell;
            } else if (level < m_cells[valley]) {
                valley = cell;
            }
        }
        emit(first, cell, peak);
    }
}

// The followed signal a peak belongs to: among those whose cover holds the peak (or
// lies `slackHz` from it, as a narrow signal's strongest bin moves with the noise), the
// one whose frequency is nearest. A signal is counted once a sweep; its frequency and
// cover are those of its strongest sighting. A sighting that covers other followed
// signals joins them into one: parts of a wide signal seen apart (a Wi-Fi channel's
// slices sending in different tunings) are one signal once seen together.
void SignalTracker::follow(const SurveySignal &found, double slackHz)
{
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < m_signals.size(); ++i) {
        const SurveySignal &known = m_signals[i];
        if (found.frequencyHz < known.lowHz - slackHz || found.frequencyHz > known.highHz + slackHz)
            continue;
        if (!nearest || std::abs(known.frequencyHz - found.frequencyHz) <
                            std::abs(m_signals[*nearest].frequencyHz - found.frequencyHz))
            nearest = i;
    }
    if (!nearest) {
        m_signals.push_back(found);
        return;
    }
    SurveySignal joined = m_signals[*nearest];
    if (joined.lastSweep != found.lastSweep)
        ++joined.seenSweeps;
    joined.lastSweep = found.lastSweep;
    joined.lastLevelDB = found.levelDB;
    const auto absorb = [&](const SurveySignal &other) {
        if (other.levelDB > joined.levelDB) {
            joined.levelDB = other.levelDB;
            joined.frequencyHz = other.frequencyHz;
        }
        joined.lowHz = std::min(joined.lowHz, other.lowHz);
        joined.highHz = std::max(joined.highHz, other.highHz);
    };
    absorb(found);
    const auto covered = [&](std::size_t i) {
        return i == *nearest || (m_signals[i].frequencyHz >= found.lowHz &&
                                 m_signals[i].frequencyHz <= found.highHz);
    };
    for (std::size_t i = 0; i < m_signals.size(); ++i) {
        if (i == *nearest || !covered(i))
            continue;
        // Whether both were seen in the same sweeps is not known: the count is the
        // larger, which they had at least.
        joined.seenSweeps = std::max(joined.seenSweeps, m_signals[i].seenSweeps);
        absorb(m_signals[i]);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_signals.size(); ++i)
        if (!covered(i))
            m_signals[kept++] = m_signals[i];
    m_signals.resize(kept);
    m_signals.push_back(joined);
}

void SignalTracker::trim()
{
    if (m_signals.size() <= mostSignals)
        return;
    // The weakest of the rarest go.
    std::nth_element(m_signals.begin(), m_signals.begin() + std::ptrdiff_t(mostSignals),
                     m_signals.end(), [](const SurveySignal &a, const SurveySignal &b) {
                         return std::tie(b.seenSweeps, b.levelDB) <
                                std::tie(a.seenSweeps, a.levelDB);
                     });
    m_signals.resize(mostSignals);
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
