// SPDX-License-Identifier: GPL-3.0-or-later
// The strongest signals of a survey: found in every completed sweep as peaks standing
// well above the noise around them, followed from sweep to sweep, with how often each
// was there.
#pragma once

#include "survey/SurveyBand.h"

#include <QtGlobal>
#include <span>
#include <vector>

struct SurveySignal
{
    double frequencyHz = 0; // the centre of its strongest bin, when it was strongest
    float levelDB = 0;      // the strongest level seen
    float lastLevelDB = 0;  // in the last sweep that found it
    qint64 seenSweeps = 0;  // sweeps that found it
    qint64 lastSweep = 0;   // the number of the last of them
    double lowHz = 0;       // what it covered when strongest: within a dip of its peak
    double highHz = 0;

    friend bool operator==(const SurveySignal &, const SurveySignal &) = default;
};

class SignalTracker
{
public:
    // A signal rises this far above the noise floor around it.
    static constexpr float thresholdDB = 13.0f;
    // Two peaks of one stretch above the threshold are two signals when the level
    // between them falls this far below both.
    static constexpr float dipDB = 10.0f;
    // Bins are looked at in cells at least this wide, each its strongest bin: finer
    // bins do not tell signals apart better, and single bins of noise scatter most.
    static constexpr double cellHz = 50e3;
    // Followed signals are bounded; the weakest and rarest go first.
    static constexpr std::size_t mostSignals = 2000;

    // `sweepDB` holds the completed sweep on `band`'s grid (-inf where nothing was swept);
    // `sweep` is its number, counting from 1.
    void addSweep(std::span<const float> sweepDB, const SurveyBand &band, qint64 sweep);
    void clear();

    qint64 sweeps() const { return m_sweeps; }
    // The strongest first, at most `count`.
    std::vector<SurveySignal> strongest(std::size_t count) const;

private:
    void findFloor(double cellWidthHz);
    void findPeaks(const SurveyBand &band, qint64 cellBins, qint64 sweep);
    void follow(const SurveySignal &found, double slackHz);
    void trim();

    std::vector<SurveySignal> m_signals;
    qint64 m_sweeps = 0;
    std::vector<float> m_cells;     // the sweep's strongest bin per cell
    std::vector<qint64> m_cellPeak; // and which bin it was
    qint64 m_blockCells = 1;
    std::vector<float> m_floor; // per block of cells
    std::vector<float> m_smoothFloor;
    std::vector<float> m_scratch;
};
