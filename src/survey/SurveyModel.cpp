// SPDX-License-Identifier: GPL-3.0-or-later
// What a survey has seen, bin by bin, sweep by sweep.
#include "survey/SurveyModel.h"

#include <algorithm>
#include <cmath>

namespace {

// The factor is log2(10)/10, so -30 dB gives 2 to the power -9.966, about 0.001, and -inf gives 0.
float powerOf(float db)
{
    return std::exp2(db * 0.33219281f); // 10^(dB/10)
}

float decibelsOf(float power)
{
    return power > 0 ? 10.0f * std::log10(power) : -INFINITY;
}

} // namespace

SurveyModel::SurveyModel(SurveyBand band, qint64 sweepStartHz)
    : m_band(std::move(band)), m_sweepStartHz(sweepStartHz),
      m_latest(std::size_t(m_band.bins), -INFINITY), m_maximum(std::size_t(m_band.bins), -INFINITY),
      m_meanPower(std::size_t(m_band.bins), 0.0f), m_counts(std::size_t(m_band.bins), 0),
      m_history(m_band.bins)
{
}

// `bin` must already lie within the band, as it indexes the vectors unchecked; add() clips it on
// both of its paths. A NaN is dropped before it touches the state, since it would stay in the
// running mean until the next reset.
void SurveyModel::place(qint64 bin, float db)
{
    const auto i = std::size_t(bin);
    if (std::isnan(db))
        return;
    m_latest[i] = db;
    m_maximum[i] = std::max(m_maximum[i], db);
    const quint32 count = ++m_counts[i];
    // A running mean of linear power, which needs no stored samples: powers 1 and then 3 give 1 +
    // (3 - 1) / 2 = 2. The count is raised first, so a bin's first value replaces the 0.
    m_meanPower[i] += (powerOf(db) - m_meanPower[i]) / float(count);
}

void SurveyModel::add(const SweepSlice &slice, qint64 timeMs)
{
    if (slice.values.empty())
        return;
    // This comes before any value is placed, so the finished sweep's row holds nothing of the new
    // sweep. The count keeps the very first slice from completing an empty sweep.
    if (slice.lowHz == m_sweepStartHz && m_slicesInSweep > 0)
        completeSweep(timeMs);
    if (m_slicesInSweep++ == 0)
        m_sweepStartMs = timeMs;
    ++m_slices;

    const double width = double(slice.highHz - slice.lowHz) / double(slice.values.size());
    const double offset = (double(slice.lowHz) - double(m_band.lowHz)) / m_band.binHz;
    const auto count = qint64(slice.values.size());
    const double first = std::round(offset);
    // The usual case: the slice's bins are the grid's, from some bin on.
    if (std::abs(width - m_band.binHz) <= 1e-6 * m_band.binHz && std::abs(offset - first) < 1e-3) {
        // Clips the slice to the band: with `from` at -2 and five values, values 2 to 4 go to bins
        // 0 to 2.
        const auto from = qint64(first);
        const qint64 begin = std::max<qint64>(0, from);
        const qint64 end = std::min(m_band.bins, from + count);
        if (begin >= end) {
            ++m_slicesOutside;
            return;
        }
        for (qint64 bin = begin; bin < end; ++bin)
            place(bin, slice.values[std::size_t(bin - from)]);
        return;
    }
    // Otherwise each value goes to the grid bins whose centres its span holds, or to the
    // one bin holding its own centre when it is narrower than a bin.
    bool inside = false;
    for (qint64 k = 0; k < count; ++k) {
        const double low = double(slice.lowHz) + double(k) * width;
        // A bin's centre is half a bin above its low edge, so this finds the first bin whose
        // centre is at or above `low`. With bins 10 wide, a span from 12 to 34 gives 1 and 3, so
        // bins 1 and 2. Both edges use one formula, so adjoining values neither share a bin nor
        // skip one.
        const double fromBin = std::ceil((low - double(m_band.lowHz)) / m_band.binHz - 0.5);
        const double toBin = std::ceil((low + width - double(m_band.lowHz)) / m_band.binHz - 0.5);
        double a = fromBin;
        double b = toBin;
        if (b <= a) {
            a = std::floor((low + width / 2 - double(m_band.lowHz)) / m_band.binHz);
            b = a + 1;
        }
        for (double bin = std::max(0.0, a); bin < std::min(double(m_band.bins), b); ++bin) {
            place(qint64(bin), slice.values[std::size_t(k)]);
            inside = true;
        }
    }
    if (!inside)
        ++m_slicesOutside;
}

// The latest values are not cleared, so a bin this sweep did not reach carries its older value
// into the row.
void SurveyModel::completeSweep(qint64 timeMs)
{
    if (m_slicesInSweep == 0)
        return;
    m_slicesInSweep = 0;
    ++m_completedSweeps;
    m_lastSweepSeconds = double(timeMs - m_sweepStartMs) / 1000.0;
    m_history.add(m_latest, timeMs);
    m_tracker.addSweep(m_latest, m_band, m_completedSweeps);
}

void SurveyModel::resetHold()
{
    std::fill(m_maximum.begin(), m_maximum.end(), -INFINITY);
    std::fill(m_meanPower.begin(), m_meanPower.end(), 0.0f);
    std::fill(m_counts.begin(), m_counts.end(), 0);
    m_tracker.clear();
}

float SurveyModel::averageDB(qint64 bin) const
{
    return m_counts[std::size_t(bin)] > 0 ? decibelsOf(m_meanPower[std::size_t(bin)]) : -INFINITY;
}

void SurveyModel::averageDB(qint64 firstBin, std::span<float> out) const
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = averageDB(firstBin + qint64(i));
}
