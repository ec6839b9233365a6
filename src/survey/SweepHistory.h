// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall's memory: one row per completed sweep, newest first, at a fixed number of
// columns across the band, in a ring of fixed size.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <span>
#include <vector>

class SweepHistory
{
public:
    static constexpr int mostRows = 512;
    static constexpr qint64 mostColumns = 8192;
    // Levels are kept in steps of 0.625 dB from -150 dB (0) to +8.75 dB (254); 255 means
    // no data.
    static constexpr std::uint8_t empty = 255;
    static constexpr float lowestDB = -150.0f;
    static constexpr float stepDB = 0.625f;

    // Rows of min(bins, mostColumns) columns: each column the strongest of its bins.
    explicit SweepHistory(qint64 bins);

    void add(std::span<const float> sweepDB, qint64 timeMs);
    void clear();

    int columns() const { return m_columns; }
    int rows() const { return m_rows; } // kept, at most mostRows
    qint64 added() const { return m_added; }
    // Row 0 is the newest.
    std::span<const std::uint8_t> row(int index) const;
    qint64 rowTimeMs(int index) const;

    static std::uint8_t quantised(float db);
    static float level(std::uint8_t quantised) { return lowestDB + stepDB * float(quantised); }

private:
    int slot(int index) const { return (m_newest - index + mostRows) % mostRows; }

    int m_columns = 1;
    int m_rows = 0;
    int m_newest = mostRows - 1;
    qint64 m_added = 0;
    std::vector<std::uint8_t> m_levels; // mostRows × m_columns
    std::vector<qint64> m_timesMs;
    std::vector<float> m_columnScratch;
};
