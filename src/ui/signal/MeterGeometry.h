// SPDX-License-Identifier: GPL-3.0-or-later
// Where the level meter's fill ends and its peak marker sits, for a bar W wide.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// -60 dBFS (empty) to 0 dBFS (full), limited to 0..1.
double meterFraction(double dBFS);
double meterFillWidth(double barWidth, double rmsDBFS);
// The 2-point marker's distance from the leading edge; it never leaves the bar.
double meterMarkerOffset(double barWidth, double peakDBFS);
inline constexpr double meterMarkerWidth = 2.0;
inline constexpr double meterBarHeight = 16.0;

// The bar's colour by position: green to -12 dBFS, yellow to -3 dBFS, red above, in hard
// steps. A position keeps its colour whatever the level; the fill only uncovers more.
struct MeterBand
{
    double from; // fractions of the bar's width
    double to;
    QColor color;
};
const QList<MeterBand> &meterBands();
QColor meterColorAt(double fraction);

// "No signal", or the RMS rounded to whole dB (halves away from zero) with " dBFS".
QString meterAccessibleValue(std::optional<double> rmsDBFS);
