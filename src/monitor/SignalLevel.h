// SPDX-License-Identifier: GPL-3.0-or-later
// One level measurement of the monitored sample stream, and how the panel judges it.
#pragma once

#include <optional>

struct SignalLevel
{
    double rmsDBFS = -100.0;
    double peakDBFS = -100.0;
    double clipFraction = 0.0;

    friend bool operator==(const SignalLevel &, const SignalLevel &) = default;
};

enum class LevelStatus { Weak, Good, Clipping };

// The hold after a measurement with `peakDBFS`: it follows a rising peak at once and
// falls by peakHoldDecayDB per measurement; the first hold is the first peak.
inline constexpr double peakHoldDecayDB = 1.5;
double nextPeakHold(std::optional<double> previousHoldDBFS, double peakDBFS);

// Clipping is judged by the latest window, the peak by the hold; none without both.
LevelStatus levelStatus(const SignalLevel &level, double peakHoldDBFS);
std::optional<LevelStatus> levelStatus(const std::optional<SignalLevel> &level,
                                       std::optional<double> peakHoldDBFS);
