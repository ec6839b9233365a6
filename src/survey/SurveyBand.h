// SPDX-License-Identifier: GPL-3.0-or-later
// The band a survey covers, as one grid of equal bins from its lowest to its highest
// frequency; frequencies between its ranges stay empty.
#pragma once

#include "survey/SweepSettings.h"

#include <QtGlobal>
#include <optional>
#include <vector>

struct SurveyBand
{
    // Beyond this the grid would take more memory than a survey deserves; the finest
    // sweep of everything the tool tunes (0 to 7270 MHz at 2445 Hz) needs 3 million.
    static constexpr qint64 mostBins = 4'000'000;

    struct Segment
    {
        qint64 lowHz = 0;
        qint64 highHz = 0;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    qint64 lowHz = 0;
    double binHz = 1.0;
    qint64 bins = 0;
    std::vector<Segment> segments; // the swept ranges, lowest first, not overlapping

    double highHz() const { return double(lowHz) + binHz * double(bins); }
    // The bin whose span holds `hertz`, clamped to the grid.
    qint64 binAt(double hertz) const;
    double binCentreHz(qint64 bin) const { return double(lowHz) + (double(bin) + 0.5) * binHz; }

    friend bool operator==(const SurveyBand &, const SurveyBand &) = default;
};

// The band the settings sweep: from the lowest range's start to the highest swept top, in
// bins of the tool's real width.
SurveyBand surveyBand(const SweepSettings &settings);

// The band of slices seen in a file: their lowest and highest edges, bins as narrow as the
// narrowest slice's. None when `bins` would exceed SurveyBand::mostBins.
std::optional<SurveyBand> bandOfSlices(std::vector<SurveyBand::Segment> spans, double binHz);
