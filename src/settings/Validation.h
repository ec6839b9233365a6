// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a settings value must pass, with the message the window shows for each.
#pragma once

#include "Result.h"
#include "settings/TransferSettings.h"

#include <QList>
#include <QString>

// The largest crystal error the form offers to correct, either way.
inline constexpr qint64 maxFrequencyCorrectionPPM = 200;

// The setting a rule is about, so that the window can mark its field.
enum class SettingsField {
    Tool,
    SerialNumber,
    Frequency,
    SampleRate,
    BasebandFilter,
    FrequencyCorrection,
    File,
    SampleCount,
};

struct SettingsProblem
{
    SettingsField field;
    QString message;
    friend bool operator==(const SettingsProblem &, const SettingsProblem &) = default;
};

// Every radio rule the settings fail, in the rules' order: the tool, the serial number, the
// frequency, the sample rate, the filter and the frequency correction.
QList<SettingsProblem> radioProblems(const TransferSettings &settings);
// The radio rules, then the file and the sample count that a transfer needs.
QList<SettingsProblem> transferProblems(const TransferSettings &settings);

// The first of them fails the check: the tool, the frequency, the sample rate and the
// filter are what every use of the tool needs; a transfer needs its file and count too.
Result<void> validateRadio(const TransferSettings &settings);
Result<void> validateTransfer(const TransferSettings &settings);
