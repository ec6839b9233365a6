// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall's memory: one row per completed sweep, newest first.
#include "survey/SweepHistory.h"

#include "spectrum/SpectrumColumns.h"

#include <algorithm>
#include <cmath>

// Keeps the newest mostRows sweeps as bytes in one flat ring, allocated here so that adding a
// sweep does not grow it. add reduces a sweep to columns, steps m_newest on and overwrites the
// oldest row once the ring is full; row and rowTimeMs count back from m_newest. Their index must
// be below rows(), as other slots hold unset or cleared data.
SweepHistory::SweepHistory(qint64 bins)
    : m_columns(int(std::clamp<qint64>(bins, 1, mostColumns))),
      m_levels(std::size_t(mostRows) * std::size_t(m_columns), empty),
      m_timesMs(std::size_t(mostRows), 0), m_columnScratch(std::size_t(m_columns))
{
}

std::uint8_t SweepHistory::quantised(float db)
{
    // No data (-inf) and NaN are empty; anything else is clamped to the steps.
    if (!(db > -1e30f))
        return empty;
    // -90 dB becomes 60 / 0.625 = 96. +20 dB would be 272 and is held at 254, so that no level
    // reads as empty.
    const float step = std::round((db - lowestDB) / stepDB);
    return std::uint8_t(std::clamp(step, 0.0f, 254.0f));
}

void SweepHistory::add(std::span<const float> sweepDB, qint64 timeMs)
{
    reduceToColumns(sweepDB, m_columnScratch);
    m_newest = (m_newest + 1) % mostRows;
    std::uint8_t *row = m_levels.data() + std::size_t(m_newest) * std::size_t(m_columns);
    for (int c = 0; c < m_columns; ++c)
        row[c] = quantised(m_columnScratch[std::size_t(c)]);
    m_timesMs[std::size_t(m_newest)] = timeMs;
    m_rows = std::min(m_rows + 1, mostRows);
    ++m_added;
}

void SweepHistory::clear()
{
    m_rows = 0;
    m_added = 0;
    // The next add then lands in slot 0. The old levels stay in memory, outside rows().
    m_newest = mostRows - 1;
}

std::span<const std::uint8_t> SweepHistory::row(int index) const
{
    return std::span(m_levels).subspan(std::size_t(slot(index)) * std::size_t(m_columns),
                                       std::size_t(m_columns));
}

qint64 SweepHistory::rowTimeMs(int index) const
{
    return m_timesMs[std::size_t(slot(index))];
}
