// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumGeometry.h"

#include "spectrum/SpectrumFeed.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

QRectF plotArea(const QRectF &widgetRect, double bottomMargin)
{
    return widgetRect.adjusted(plotLeftMargin, 4.0, -plotRightMargin, -bottomMargin);
}

double frequencyAtX(double x, const QRectF &area, const SpectrumTuning &tuning)
{
    const double fraction = (x - area.left()) / std::max(1.0, area.width());
    return tuning.centreHz + (fraction - 0.5) * tuning.sampleRateHz;
}

double xOfFrequency(double hertz, const QRectF &area, const SpectrumTuning &tuning)
{
    if (tuning.sampleRateHz <= 0.0)
        return area.center().x();
    return area.left() + ((hertz - tuning.centreHz) / tuning.sampleRateHz + 0.5) * area.width();
}

std::vector<double> axisSteps(double low, double high, int wanted)
{
    std::vector<double> steps;
    const double span = high - low;
    if (!(span > 0.0) || wanted < 1)
        return steps;
    const double rough = span / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (magnitude * factor >= rough) {
            step = magnitude * factor;
            break;
        }
    for (double value = std::ceil(low / step) * step; value <= high + step * 1e-9; value += step)
        steps.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
    return steps;
}

QString formatMegahertz(double hertz, double spanHz)
{
    const int decimals = spanHz >= 10e6 ? 1 : spanHz >= 1e6 ? 2 : spanHz >= 100e3 ? 3 : 4;
    return QLocale().toString(hertz / 1e6, 'f', decimals) + u" MHz"_s;
}
