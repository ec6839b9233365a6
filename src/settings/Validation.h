// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a settings value must pass, with the message the window shows for each.
#pragma once

#include "settings/TransferSettings.h"

#include <QList>
#include <QString>
#include <optional>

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

// The first of them: what every use of the tool needs.
std::optional<QString> radioValidationMessage(const TransferSettings &settings);
std::optional<QString> transferValidationMessage(const TransferSettings &settings);
