// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/LevelAdvice.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

// Chooses the line of advice by precedence and formats the numbers of the read-outs. A measured
// status outranks an error message, which outranks the notice of waiting for samples; with none of
// them the text invites the user to start monitoring. The formatters use the default QLocale, so
// the decimal sign follows it.
LevelAdvice levelAdvice(std::optional<LevelStatus> status,
                        const std::optional<QString> &errorMessage, bool isMonitoring)
{
    if (status) {
        switch (*status) {
        case LevelStatus::Clipping:
            return {QCoreApplication::translate(
                        "LevelAdvice",
                        "Clipping. Reduce VGA or LNA gain, or turn off the RF amplifier."),
                    Symbol::ExclamationOctagon, Tone::Red};
        case LevelStatus::Good:
            return {QCoreApplication::translate("LevelAdvice", "Good level for recording."),
                    Symbol::CheckmarkCircle, Tone::Green};
        case LevelStatus::Weak:
            return {QCoreApplication::translate(
                        "LevelAdvice", "Signal is weak. Increase LNA gain first, then VGA gain."),
                    Symbol::ArrowUpCircle, Tone::Yellow};
        }
    }
    // A rated level has already returned above, so an error shows only while there is no rating.
    if (errorMessage)
        return {*errorMessage, Symbol::ExclamationTriangle, Tone::Orange};
    if (isMonitoring)
        return {QCoreApplication::translate("LevelAdvice", "Waiting for samples…"), std::nullopt,
                Tone::Secondary};
    return {QCoreApplication::translate(
                "LevelAdvice",
                "Click Monitor to measure the signal with the current LNA, VGA and RF amplifier "
                "settings. Gain changes take effect while monitoring."),
            std::nullopt, Tone::Secondary};
}

QString formatLevel(double dBFS)
{
    // The one digit is kept even when it is zero, so -20 reads as -20.0.
    return QLocale().toString(dBFS, 'f', 1) + QCoreApplication::translate("LevelAdvice", " dBFS");
}

QString formatClipPercent(double fraction)
{
    const QLocale locale;
    // Two digits round a very small share away: 0.00004 is 0.004 percent and reads as 0.00.
    return locale.toString(fraction * 100.0, 'f', 2) + locale.percent();
}
