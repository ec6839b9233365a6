// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/LevelAdvice.h"

#include <QLocale>

using namespace Qt::StringLiterals;

// Turns the monitor's state into one line of text with an optional symbol and a tone, and formats
// levels and clip shares in the user's locale. The advice goes by precedence: a measured status
// wins over an error, an error over the waiting text, and the invitation to start monitoring is
// left for when none of them applies.
LevelAdvice levelAdvice(std::optional<LevelStatus> status,
                        const std::optional<QString> &errorMessage, bool isMonitoring)
{
    if (status) {
        switch (*status) {
        case LevelStatus::Clipping:
            return {u"Clipping. Reduce VGA or LNA gain, or turn off the RF amplifier."_s,
                    Symbol::ExclamationOctagon, Tone::Red};
        case LevelStatus::Good:
            return {u"Good level for recording."_s, Symbol::CheckmarkCircle, Tone::Green};
        case LevelStatus::Weak:
            return {u"Signal is weak. Increase LNA gain first, then VGA gain."_s,
                    Symbol::ArrowUpCircle, Tone::Yellow};
        }
    }
    // An error set alongside one of the statuses above is not shown, as the switch has already
    // returned.
    if (errorMessage)
        return {*errorMessage, Symbol::ExclamationTriangle, Tone::Orange};
    if (isMonitoring)
        return {u"Waiting for samples\u2026"_s, std::nullopt, Tone::Secondary};
    return {u"Click Monitor to measure the signal with the current LNA, VGA and RF amplifier "
            u"settings. Gain changes take effect while monitoring."_s,
            std::nullopt, Tone::Secondary};
}

QString formatLevel(double dBFS)
{
    return QLocale().toString(dBFS, 'f', 1) + u" dBFS"_s;
}

QString formatClipPercent(double fraction)
{
    // One locale supplies both the decimal separator and the percent sign.
    const QLocale locale;
    return locale.toString(fraction * 100.0, 'f', 2) + locale.percent();
}
