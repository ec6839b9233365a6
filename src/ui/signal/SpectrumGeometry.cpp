// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumGeometry.h"

#include "spectrum/SpectrumFeed.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Maps between frequencies, widget x positions and trace columns, and writes frequencies as text.
// The common measure is the band fraction: 0 is the lower edge of the tuned band, 0.5 its centre
// frequency and 1 its upper edge, and a DisplaySpan is a start and an end in that measure. Nothing
// here keeps state, so the conversions agree as long as callers pass the same area, tuning and
// span.
QRectF plotArea(const QRectF &widgetRect, double bottomMargin)
{
    return widgetRect.adjusted(plotLeftMargin, 4.0, -plotRightMargin, -bottomMargin);
}

double frequencyAtX(double x, const QRectF &area, const SpectrumTuning &tuning)
{
    return frequencyAtX(x, area, tuning, DisplaySpan{});
}

double xOfFrequency(double hertz, const QRectF &area, const SpectrumTuning &tuning)
{
    return xOfFrequency(hertz, area, tuning, DisplaySpan{});
}

double frequencyAtX(double x, const QRectF &area, const SpectrumTuning &tuning,
                    const DisplaySpan &span)
{
    // The width is floored at 1, so an area squeezed to nothing divides by 1 instead of 0.
    const double fraction = (x - area.left()) / std::max(1.0, area.width());
    const double band = span.start + fraction * (span.end - span.start);
    return tuning.centreHz + (band - 0.5) * tuning.sampleRateHz;
}

double xOfFrequency(double hertz, const QRectF &area, const SpectrumTuning &tuning,
                    const DisplaySpan &span)
{
    // Without a sample rate or with an empty span there is no scale to divide by, so the middle of
    // the area is returned.
    if (tuning.sampleRateHz <= 0.0 || span.end <= span.start)
        return area.center().x();
    const double band = (hertz - tuning.centreHz) / tuning.sampleRateHz + 0.5;
    return area.left() + (band - span.start) / (span.end - span.start) * area.width();
}

DisplaySpan zoomedSpan(const DisplaySpan &span, double anchor, double factor, double narrowest)
{
    const double width =
        std::clamp((span.end - span.start) * factor, std::min(narrowest, 1.0), 1.0);
    // The anchor keeps its relative place: span 0.2 to 0.6, anchor 0.3 and factor 0.5 give where
    // 0.25 and width 0.2, so 0.25 to 0.45. Near an edge the clamp moves the span but keeps its
    // width.
    const double where = (anchor - span.start) / std::max(1e-12, span.end - span.start);
    const double start = std::clamp(anchor - where * width, 0.0, 1.0 - width);
    return {start, start + width};
}

DisplaySpan shiftedSpan(const DisplaySpan &span, double shift)
{
    const double width = span.end - span.start;
    const double start = std::clamp(span.start + shift * width, 0.0, 1.0 - width);
    return {start, start + width};
}

std::optional<std::size_t> strongestColumn(const SpectrumFrame &frame)
{
    const std::size_t count = frame.trace.size();
    if (count == 0)
        return std::nullopt;
    const double width = frame.span.end - frame.span.start;
    // The centre's place in columns: 500 for the whole band over 1000 columns, which leaves out
    // columns 497 to 502. An empty span gets -10, too far off to exclude a column.
    const double dc = width > 0 ? (0.5 - frame.span.start) / width * double(count) : -10.0;
    std::optional<std::size_t> best;
    for (std::size_t c = 0; c < count; ++c) {
        if (!std::isfinite(frame.trace[c]) || std::abs(double(c) + 0.5 - dc) < 3.0)
            continue;
        if (!best || frame.trace[c] > frame.trace[*best])
            best = c;
    }
    return best;
}

double columnFrequency(const SpectrumFrame &frame, std::size_t column)
{
    const double fraction =
        (double(column) + 0.5) / double(std::max<std::size_t>(1, frame.trace.size()));
    const double band = frame.span.start + fraction * (frame.span.end - frame.span.start);
    return frame.tuning.centreHz + (band - 0.5) * frame.tuning.sampleRateHz;
}

QString formatMegahertz(double hertz, double spanHz)
{
    const int decimals = spanHz >= 10e6 ? 1 : spanHz >= 1e6 ? 2 : spanHz >= 100e3 ? 3 : 4;
    return QLocale().toString(hertz / 1e6, 'f', decimals) +
           QCoreApplication::translate("SpectrumGeometry", " MHz");
}

QString formatFrequency(double hertz, double spanHz)
{
    if (std::abs(hertz) < 1e9)
        return formatMegahertz(hertz, spanHz);
    const int decimals = spanHz >= 10e9 ? 1 : spanHz >= 1e9 ? 2 : spanHz >= 100e6 ? 3 : 4;
    return QLocale().toString(hertz / 1e9, 'f', decimals) +
           QCoreApplication::translate("SpectrumGeometry", " GHz");
}

QString formatFrequencyStep(double hertz, double stepHz)
{
    const bool giga = std::abs(hertz) >= 1e9;
    const double unit = giga ? 1e9 : 1e6;
    // Enough decimals that neighbouring lines read apart, and no more.
    int decimals = 0;
    // Tries one more decimal until the step is whole at that precision: 2.5 GHz fails at none and
    // passes at one. The tolerance absorbs rounding error in the product.
    while (decimals < 6 && std::abs(std::round(stepHz / unit * std::pow(10.0, decimals)) -
                                    stepHz / unit * std::pow(10.0, decimals)) > 1e-6)
        ++decimals;
    return QLocale().toString(hertz / unit, 'f', decimals) +
           (giga ? QCoreApplication::translate("SpectrumGeometry", " GHz")
                 : QCoreApplication::translate("SpectrumGeometry", " MHz"));
}
