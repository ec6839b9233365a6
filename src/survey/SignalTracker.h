// SPDX-License-Identifier: GPL-3.0-or-later
// The strongest signals of a survey: found in every completed sweep as bins standing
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
    double lowHz = 0;       // the bins it has covered
    double highHz = 0;

    friend bool operator==(const SurveySignal &, const SurveySignal &) = default;
};

class SignalTracker
{
public:
    // A bin is part of a signal this far above the noise floor around it.
    static constexpr float thresholdDB = 12.0f;
    // Followed signals are bounded; the weakest and rarest go first.
    static constexpr std::size_t mostSignals = 2000;

    // `sweepDB` holds the completed sweep on `band`'s grid (-inf where nothing was swept);
    // `sweep` is its number, counting from 1.
    void addSweep(std::span<const float> sweepDB, const SurveyBand &band, qint64 sweep);
    void clear();

    qint64 sweeps() const { return m_sweeps; }
    // The strongest first, at most `count`.
    std::vector<SurveySignal> strongest(std::size_t count) const;
    // The noise floor the last sweep was measured against, per block of bins.
    std::span<const float> floorDB() const { return m_smoothFloor; }
    qint64 binsPerBlock() const { return m_blockBins; }

private:
    void findFloor(std::span<const float> sweepDB, const SurveyBand &band);
    void follow(const SurveySignal &found, double slackHz);
    void trim();

    std::vector<SurveySignal> m_signals;
    qint64 m_sweeps = 0;
    qint64 m_blockBins = 1;
    std::vector<float> m_floor;
    std::vector<float> m_smoothFloor;
    std::vector<float> m_scratch;
};
