// SPDX-License-Identifier: GPL-3.0-or-later
// What record on signal waits for and keeps: the threshold over a band, the seconds
// before and after, and the limits of an armed run. A plain value.
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// A band of absolute frequencies in hertz, lowest first.
struct TriggerBand
{
    qint64 lowHz = 0;
    qint64 highHz = 0;
    friend bool operator==(const TriggerBand &, const TriggerBand &) = default;
};

struct TriggerSettings
{
    static constexpr double longestPreRollSeconds = 10.0;

    bool enabled = false;                // the switch: Start arms instead of recording at once
    double thresholdDBFS = -50.0;        // the band's strongest bin must reach this
    std::optional<TriggerBand> band;     // none: the whole received band
    double preRollSeconds = 1.0;         // kept from before the crossing, 0 to 10
    double holdSeconds = 0.5;            // quiet this long ends a capture
    double longestSeconds = 60.0;        // a capture ends here even if the signal goes on
    std::optional<int> maxCaptures;      // the run stops after this many
    std::optional<qint64> maxTotalBytes; // ... or once its captures hold this much

    friend bool operator==(const TriggerSettings &, const TriggerSettings &) = default;
};

// Fails with the first rule the settings break, as a sentence for the window.
Result<void> validateTrigger(const TriggerSettings &settings);

// The preferences document ("RecordOnSignal"), and back; unknown or bad fields read as the
// defaults, so a document of another version never stops Tidewell from starting.
QByteArray triggerSettingsDocument(const TriggerSettings &settings);
TriggerSettings triggerSettingsFromDocument(const QByteArray &document);
