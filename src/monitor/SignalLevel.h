// SPDX-License-Identifier: GPL-3.0-or-later
// One level measurement of the monitored sample stream, and how the panel judges it.
#pragma once

struct SignalLevel
{
    double rmsDBFS = -100.0;
    double peakDBFS = -100.0;
    double clipFraction = 0.0;

    friend bool operator==(const SignalLevel &, const SignalLevel &) = default;
};

enum class LevelStatus { Weak, Good, Clipping };
