// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the level meter: advice on the gains, or what the monitor is doing.
#pragma once

#include "monitor/SignalLevel.h"
#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QString>
#include <optional>

struct LevelAdvice
{
    QString text;
    std::optional<Symbol> symbol;
    Tone tone = Tone::Secondary;

    friend bool operator==(const LevelAdvice &, const LevelAdvice &) = default;
};

LevelAdvice levelAdvice(std::optional<LevelStatus> status,
                        const std::optional<QString> &errorMessage, bool isMonitoring);

// "-23.4 dBFS", one fraction digit in the user's locale.
QString formatLevel(double dBFS);
// A fraction as a percentage with two fraction digits: 0.0123 -> "1.23%".
QString formatClipPercent(double fraction);
