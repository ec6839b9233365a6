// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a settings value must pass, with the message the window shows for each.
#include "settings/Validation.h"

#include "files/TemporaryFolder.h"
#include "settings/CommandLine.h"
#include "settings/ToolLocation.h"

#include <QFileInfo>
#include <QLocale>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Written so that NaN, which compares false with everything, is out of range.
bool inRange(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}

} // namespace

QList<SettingsProblem> radioProblems(const TransferSettings &settings)
{
    QList<SettingsProblem> problems;
    const auto fails = [&problems](SettingsField field, const QString &message) {
        problems.append({field, message});
    };
    if (!isExecutableFile(settings.executablePath))
        fails(SettingsField::Tool, u"hackrf_transfer was not found at "_s +
                                       settings.executablePath +
                                       u". Set its location in Settings."_s);
    // The tool's arguments are C strings: it would get the text cut at the NUL.
    if (settings.serialNumber.contains(QChar(0)))
        fails(SettingsField::SerialNumber, u"Serial number must not contain a NUL character."_s);
    if (!inRange(settings.frequencyMHz, 1, 6000))
        fails(SettingsField::Frequency, u"Frequency must be between 1 and 6000 MHz."_s);
    if (settings.mode == TransferMode::Receive) {
        if (!inRange(settings.sampleRateMHz, 2, 20))
            fails(SettingsField::SampleRate, u"Sample rate must be between 2 and 20 MHz."_s);
    } else if (!inRange(settings.sampleRateMHz, 0.01, 20)) {
        fails(SettingsField::SampleRate,
              u"Sample rate must be between "_s + QLocale().toString(0.01) +
                  u" and 20 MHz. Rates below 2 MHz are upsampled for playback."_s);
    }
    // Without a hertz count there is no command to run.
    if (settings.basebandFilterMHz && !hertz(*settings.basebandFilterMHz))
        fails(
            SettingsField::BasebandFilter,
            u"Baseband filter bandwidth is not a valid number. Choose one in the Radio section."_s);
    if (std::abs(settings.frequencyCorrectionPPM) > maxFrequencyCorrectionPPM)
        fails(SettingsField::FrequencyCorrection,
              u"Frequency correction must be between "_s +
                  QLocale().toString(-maxFrequencyCorrectionPPM) + u" and "_s +
                  QLocale().toString(maxFrequencyCorrectionPPM) + u" ppm."_s);
    return problems;
}

QList<SettingsProblem> transferProblems(const TransferSettings &settings)
{
    QList<SettingsProblem> problems = radioProblems(settings);
    const auto fails = [&problems](SettingsField field, const QString &message) {
        problems.append({field, message});
    };
    if (settings.filePath.isEmpty())
        fails(SettingsField::File, settings.mode == TransferMode::Transmit
                                       ? u"Choose a file to transmit."_s
                                       : u"Choose a file to receive into."_s);
    else if (settings.filePath.contains(QChar(0)))
        fails(SettingsField::File, u"File path must not contain a NUL character."_s);
    else if (settings.mode == TransferMode::Transmit && !QFileInfo::exists(settings.filePath))
        fails(SettingsField::File, u"The transmit file does not exist."_s);
    // Playback copies come and go there, and the folders of ended runs are removed.
    else if (settings.mode == TransferMode::Receive && isInTemporaryFolder(settings.filePath))
        fails(SettingsField::File,
              u"The receive file is in Tidewell's temporary folder, whose files are removed. "
              "Choose another folder."_s);
    if (settings.limitSamples && settings.sampleCount < 1)
        fails(SettingsField::SampleCount, u"Number of samples must be greater than zero."_s);
    return problems;
}

namespace {

Result<void> firstOf(const QList<SettingsProblem> &problems)
{
    if (problems.isEmpty())
        return {};
    return Failure(problems.first().message);
}

} // namespace

Result<void> validateRadio(const TransferSettings &settings)
{
    return firstOf(radioProblems(settings));
}

Result<void> validateTransfer(const TransferSettings &settings)
{
    return firstOf(transferProblems(settings));
}
