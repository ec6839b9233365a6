// SPDX-License-Identifier: GPL-3.0-or-later
// One level measurement of the monitored sample stream, and how the panel judges it.
#include "monitor/SignalLevel.h"

#include <algorithm>

double nextPeakHold(std::optional<double> previousHoldDBFS, double peakDBFS)
{
    // With a hold of -10, a peak of -20 gives max(-20, -11.5) = -11.5, while a peak of -5 gives
    // -5. Without a hold, the peak beats itself less the decay.
    return std::max(peakDBFS, previousHoldDBFS.value_or(peakDBFS) - peakHoldDecayDB);
}

LevelStatus levelStatus(const SignalLevel &level, double peakHoldDBFS)
{
    constexpr double clippingFraction = 0.001;
    constexpr double clippingHoldDBFS = -1.0;
    constexpr double weakHoldDBFS = -30.0;
    // Clipping is tested first, so a clipped window wins over a weak hold. The comparisons are
    // strict: a hold of exactly -1 or -30 dBFS is still Good.
    if (level.clipFraction > clippingFraction || peakHoldDBFS > clippingHoldDBFS)
        return LevelStatus::Clipping;
    if (peakHoldDBFS < weakHoldDBFS)
        return LevelStatus::Weak;
    return LevelStatus::Good;
}

std::optional<LevelStatus> levelStatus(const std::optional<SignalLevel> &level,
                                       std::optional<double> peakHoldDBFS)
{
    if (!level || !peakHoldDBFS)
        return std::nullopt;
    return levelStatus(*level, *peakHoldDBFS);
}
