// SPDX-License-Identifier: GPL-3.0-or-later
// The grid lines of a plot's axis: round steps.
#include "spectrum/AxisSteps.h"

#include <cmath>

std::vector<double> axisSteps(double low, double high, int wanted)
{
    std::vector<double> steps;
    const double span = high - low;
    // Negated so that a NaN span also ends here, with no lines, as an empty or reversed range
    // does.
    if (!(span > 0.0) || wanted < 1)
        return steps;
    const double rough = span / wanted;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    // For 0 to 100 with 6 wanted, rough is about 16.7 and magnitude 10; factor 2 is the first to
    // reach it, giving step 20.
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (magnitude * factor >= rough) {
            step = magnitude * factor;
            break;
        }
    for (double value = std::ceil(low / step) * step; value <= high + step * 1e-9; value += step)
        steps.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
    return steps;
}
