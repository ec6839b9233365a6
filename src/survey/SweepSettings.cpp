// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one hackrf_sweep survey needs besides the radio's serial number.
#include "survey/SweepSettings.h"

#include <algorithm>

int sweepFFTSize(qint64 binWidthHz)
{
    // Widths outside the tool's range are refused by validation; the clamp only keeps
    // the arithmetic defined for them.
    const qint64 width =
        std::clamp(binWidthHz, sweeplimits::narrowestBinHz, sweeplimits::widestBinHz);
    auto size = static_cast<int>(sweeplimits::sampleRateHz / width);
    while ((size + 4) % 8 != 0)
        ++size;
    return size;
}

double sweepActualBinWidthHz(qint64 binWidthHz)
{
    return double(sweeplimits::sampleRateHz) / sweepFFTSize(binWidthHz);
}

qint64 sweptHighMHz(const SweepRange &range)
{
    if (range.highMHz <= range.lowMHz)
        return range.lowMHz + sweeplimits::stepMHz;
    const qint64 steps = 1 + (range.highMHz - range.lowMHz - 1) / sweeplimits::stepMHz;
    return range.lowMHz + steps * sweeplimits::stepMHz;
}
