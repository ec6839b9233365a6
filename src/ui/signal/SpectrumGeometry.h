// SPDX-License-Identifier: GPL-3.0-or-later
// Where the plot and the waterfall draw, so their columns line up, and the axis steps.
#pragma once

#include "spectrum/AxisSteps.h"

#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

struct DisplaySpan;
struct SpectrumTuning;

// Room for the dB labels on the left; the waterfall keeps the same margins.
inline constexpr double plotLeftMargin = 44.0;
inline constexpr double plotRightMargin = 8.0;

QRectF plotArea(const QRectF &widgetRect, double bottomMargin);

// Frequency at a horizontal position of the plot area, and back, with `span` of the band
// across the area (all of it by default).
double frequencyAtX(double x, const QRectF &area, const SpectrumTuning &tuning);
double xOfFrequency(double hertz, const QRectF &area, const SpectrumTuning &tuning);
double frequencyAtX(double x, const QRectF &area, const SpectrumTuning &tuning,
                    const DisplaySpan &span);
double xOfFrequency(double hertz, const QRectF &area, const SpectrumTuning &tuning,
                    const DisplaySpan &span);

// `span` zoomed by `factor` (below 1 narrows it) around the band fraction `anchor`, or
// moved by `shift` of its own width; kept within the band and at least `narrowest` wide.
DisplaySpan zoomedSpan(const DisplaySpan &span, double anchor, double factor, double narrowest);
DisplaySpan shiftedSpan(const DisplaySpan &span, double shift);

// The column of the strongest signal in the frame's trace, the radio's own DC spike at the
// centre left out; none for an empty trace.
struct SpectrumFrame;
std::optional<std::size_t> strongestColumn(const SpectrumFrame &frame);
// The frequency at the middle of a column of the frame's trace.
double columnFrequency(const SpectrumFrame &frame, std::size_t column);

// "100.250 MHz" with as many decimals as the span needs, in the user's locale.
QString formatMegahertz(double hertz, double spanHz);
// The same, in GHz from 1 GHz up ("2.4 GHz", "433.92 MHz"): for a survey's wide band.
QString formatFrequency(double hertz, double spanHz);
// An axis label in MHz or GHz with the decimals a grid of `stepHz` needs: "1 GHz", "2.5 GHz".
QString formatFrequencyStep(double hertz, double stepHz);
