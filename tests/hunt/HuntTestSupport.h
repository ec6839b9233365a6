// SPDX-License-Identifier: GPL-3.0-or-later
// What the record-on-signal tests share: the simulated radio's key fob, and its
// checkable stream recorded to a file.
#pragma once

#include "hunt/TriggerSettings.h"
#include "settings/TransferSettings.h"

#include <QProcess>
#include <QString>

namespace {

using namespace Qt::StringLiterals;

constexpr double centreMHz = 433.92;
constexpr double rateHz = 2e6;
// The key fob sends 0.21 of the rate below the centre, the tone 0.123 above it.
constexpr double fobHz = centreMHz * 1e6 - 0.21 * rateHz;
const TriggerBand fobBand{qint64(fobHz - 50e3), qint64(fobHz + 50e3)};
constexpr qint64 msPairs = qint64(rateHz / 1000);
// A code of 24 ms; the codes of a press follow every 84 ms.
constexpr qint64 codePairs = 24 * msPairs;
constexpr qint64 codePeriodPairs = 84 * msPairs;

inline TransferSettings tuning()
{
    TransferSettings settings;
    settings.frequencyMHz = centreMHz;
    settings.sampleRateMHz = rateHz / 1e6;
    return settings;
}

inline TriggerSettings fobTrigger()
{
    TriggerSettings trigger;
    trigger.enabled = true;
    trigger.thresholdDBFS = -50;
    trigger.band = fobBand;
    trigger.preRollSeconds = 0.1;
    trigger.holdSeconds = 0.2;
    trigger.longestSeconds = 10;
    return trigger;
}

// The simulated radio's checkable stream with these presses, unpaced, into `path`.
inline bool recordStream(const QString &path, const QString &presses, double seconds)
{
    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TIDEWELL_SIM_UNPACED"_s, u"1"_s);
    environment.insert(u"TIDEWELL_SIM_COUNTER"_s, u"1"_s);
    environment.insert(u"TIDEWELL_SIM_PRESSES"_s, presses);
    sim.setProcessEnvironment(environment);
    sim.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
              {u"-r"_s, path, u"-f"_s, QString::number(qint64(centreMHz * 1e6)), u"-s"_s,
               QString::number(qint64(rateHz)), u"-n"_s,
               QString::number(qint64(seconds * rateHz))});
    return sim.waitForFinished(60'000) && sim.exitCode() == 0;
}

} // namespace
