// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/MeterGeometry.h"

#include "ui/style/Appearance.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Maps levels in dBFS to positions along the bar, and positions to colours. Fill and marker both
// go through meterFraction(), so they share one linear scale of 60 dB.
double meterFraction(double dBFS)
{
    // std::clamp would pass NaN through, as comparisons with it are false.
    if (std::isnan(dBFS))
        return 0.0;
    // -12 dBFS gives 48 / 60 = 0.8, where the yellow band starts.
    return std::clamp((dBFS + 60.0) / 60.0, 0.0, 1.0);
}

double meterFillWidth(double barWidth, double rmsDBFS)
{
    return barWidth * meterFraction(rmsDBFS);
}

double meterMarkerOffset(double barWidth, double peakDBFS)
{
    return std::max(0.0, barWidth * meterFraction(peakDBFS) - meterMarkerWidth);
}

const QList<MeterBand> &meterBands()
{
    // Built once and shared by every meter.
    static const QList<MeterBand> bands{
        {0.0, 0.8, meterGreen()},
        {0.8, 0.95, meterYellow()},
        {0.95, 1.0, meterRed()},
    };
    return bands;
}

QColor meterColorAt(double fraction)
{
    for (const MeterBand &band : meterBands())
        if (fraction < band.to)
            return band.color;
    // A band excludes its end, so a fraction of 1.0 matches none and takes the last.
    return meterBands().last().color;
}

QString meterAccessibleValue(std::optional<double> rmsDBFS)
{
    if (!rmsDBFS || !std::isfinite(*rmsDBFS))
        return QCoreApplication::translate("MeterGeometry", "No signal");
    return QLocale().toString(static_cast<qlonglong>(std::round(*rmsDBFS))) +
           QCoreApplication::translate("MeterGeometry", " dBFS");
}
