// SPDX-License-Identifier: GPL-3.0-or-later
// What a survey has seen: the latest value, the maximum hold and the average of every
// bin of its band, a waterfall row per completed sweep and the strongest signals. Slices
// are placed by their own edges, in whatever order they come; memory is fixed by the
// band, whatever the run's length.
#pragma once

#include "survey/SignalTracker.h"
#include "survey/SurveyBand.h"
#include "survey/SweepHistory.h"
#include "survey/SweepSlice.h"

#include <QtGlobal>
#include <span>
#include <vector>

class SurveyModel
{
public:
    // `sweepStartHz`: the low edge of the slice that begins every sweep, the first range's
    // start (the tool counts a sweep when it comes round again).
    SurveyModel(SurveyBand band, qint64 sweepStartHz);

    // Places the slice; one at the sweep's start completes the sweep before it.
    // `timeMs` is when it arrived (milliseconds since the epoch).
    void add(const SweepSlice &slice, qint64 timeMs);
    // Completes the sweep in progress, if any slice of it came (the end of the stream).
    void completeSweep(qint64 timeMs);
    // Maximum hold, average and the signal list start again; the latest values stay.
    void resetHold();

    const SurveyBand &band() const { return m_band; }
    qint64 sweepStartHz() const { return m_sweepStartHz; }
    qint64 completedSweeps() const { return m_completedSweeps; }
    // Some slice of the sweep after the last completed one has come.
    bool hasSweepInProgress() const { return m_slicesInSweep > 0; }
    qint64 slices() const { return m_slices; }
    // Slices that lay wholly outside the band, and were dropped.
    qint64 slicesOutside() const { return m_slicesOutside; }
    // Seconds the last completed sweep took, from its first slice to the next sweep's.
    double lastSweepSeconds() const { return m_lastSweepSeconds; }

    // Per bin, -inf where nothing has come yet.
    std::span<const float> latestDB() const { return m_latest; }
    std::span<const float> maximumDB() const { return m_maximum; }
    // The mean of the linear power each bin has had (0 before any), and the same in dB.
    std::span<const float> meanPower() const { return m_meanPower; }
    float averageDB(qint64 bin) const;
    void averageDB(qint64 firstBin, std::span<float> out) const;

    const SweepHistory &history() const { return m_history; }
    const SignalTracker &signals() const { return m_tracker; }

private:
    void place(qint64 bin, float db);

    SurveyBand m_band;
    qint64 m_sweepStartHz = 0;
    std::vector<float> m_latest;
    std::vector<float> m_maximum;
    std::vector<float> m_meanPower;
    std::vector<quint32> m_counts;
    SweepHistory m_history;
    SignalTracker m_tracker;
    qint64 m_slices = 0;
    qint64 m_slicesOutside = 0;
    qint64 m_slicesInSweep = 0;
    qint64 m_completedSweeps = 0;
    qint64 m_sweepStartMs = 0;
    double m_lastSweepSeconds = 0;
};
