// SPDX-License-Identifier: GPL-3.0-or-later
// The rules a settings value must pass, with the message the window shows for each.
#include "settings/Validation.h"

#include "files/TemporaryFolder.h"
#include "settings/CommandLine.h"
#include "settings/ToolLocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Written so that NaN, which compares false with everything, is out of range.
bool inRange(double value, double minimum, double maximum)
{
    // Both ends are inclusive: a frequency of exactly 1 or 6000 MHz passes.
    return value >= minimum && value <= maximum;
}

} // namespace

// Every rule is tried even after one has failed, so the list can hold several problems at once,
// and an empty list means that the settings pass. The order of the checks matters: validateRadio
// and validateTransfer report only the first entry.
QList<SettingsProblem> radioProblems(const TransferSettings &settings)
{
    QList<SettingsProblem> problems;
    const auto fails = [&problems](SettingsField field, const QString &message) {
        problems.append({field, message});
    };
    // This asks the file system, so the same settings can pass now and fail later, once the tool
    // is moved or loses its execute permission. An empty path fails here too.
    if (!isExecutableFile(settings.executablePath))
        fails(SettingsField::Tool,
              QCoreApplication::translate("Validation", "hackrf_transfer was not found at ") +
                  settings.executablePath +
                  QCoreApplication::translate("Validation", ". Set its location in Settings."));
    // The tool's arguments are C strings: it would get the text cut at the NUL.
    if (settings.serialNumber.contains(QChar(0)))
        fails(SettingsField::SerialNumber,
              QCoreApplication::translate("Validation",
                                          "Serial number must not contain a NUL character."));
    if (!inRange(settings.frequencyMHz, 1, 6000))
        fails(
            SettingsField::Frequency,
            QCoreApplication::translate("Validation", "Frequency must be between 1 and 6000 MHz."));
    // The lower limit depends on the mode: 1 MHz fails for a receive but passes for a transmit.
    // Switching the mode can therefore make an unchanged rate invalid.
    if (settings.mode == TransferMode::Receive) {
        if (!inRange(settings.sampleRateMHz, 2, 20))
            fails(SettingsField::SampleRate,
                  QCoreApplication::translate("Validation",
                                              "Sample rate must be between 2 and 20 MHz."));
    } else if (!inRange(settings.sampleRateMHz, 0.01, 20)) {
        // The limit is formatted by the default locale, so its decimal separator follows the
        // user's, for example "0,01" in German; that is why the message is joined from pieces.
        fails(SettingsField::SampleRate,
              QCoreApplication::translate("Validation", "Sample rate must be between ") +
                  QLocale().toString(0.01) +
                  QCoreApplication::translate(
                      "Validation", " and 20 MHz. Rates below 2 MHz are upsampled for playback."));
    }
    // Without a hertz count there is no command to run.
    if (settings.basebandFilterMHz && !hertz(*settings.basebandFilterMHz))
        fails(SettingsField::BasebandFilter,
              QCoreApplication::translate("Validation",
                                          "Baseband filter bandwidth is not a valid "
                                          "number. Choose one in the Radio section."));
    // The sign is dropped so that one comparison covers both directions: -200 and 200 pass, 201
    // and -201 fail.
    if (std::abs(settings.frequencyCorrectionPPM) > maxFrequencyCorrectionPPM)
        fails(SettingsField::FrequencyCorrection,
              QCoreApplication::translate("Validation", "Frequency correction must be between ") +
                  QLocale().toString(-maxFrequencyCorrectionPPM) +
                  QCoreApplication::translate("Validation", " and ") +
                  QLocale().toString(maxFrequencyCorrectionPPM) +
                  QCoreApplication::translate("Validation", " ppm."));
    return problems;
}

// Starts from the radio problems and appends its own, so a missing tool or a bad frequency is
// reported ahead of a file problem.
QList<SettingsProblem> transferProblems(const TransferSettings &settings)
{
    QList<SettingsProblem> problems = radioProblems(settings);
    const auto fails = [&problems](SettingsField field, const QString &message) {
        problems.append({field, message});
    };
    // One chain, so the file gets at most one problem. The empty and NUL cases come first, which
    // leaves the checks that look at the path's location a usable path. Only a transmit needs the
    // file to exist already; a receive may name a new one.
    if (settings.filePath.isEmpty())
        fails(SettingsField::File,
              settings.mode == TransferMode::Transmit
                  ? QCoreApplication::translate("Validation", "Choose a file to transmit.")
                  : QCoreApplication::translate("Validation", "Choose a file to receive into."));
    else if (settings.filePath.contains(QChar(0)))
        fails(SettingsField::File,
              QCoreApplication::translate("Validation",
                                          "File path must not contain a NUL character."));
    else if (settings.mode == TransferMode::Transmit && !QFileInfo::exists(settings.filePath))
        fails(SettingsField::File,
              QCoreApplication::translate("Validation", "The transmit file does not exist."));
    // Playback copies come and go there, and the folders of ended runs are removed.
    else if (settings.mode == TransferMode::Receive && isInTemporaryFolder(settings.filePath))
        fails(SettingsField::File,
              QCoreApplication::translate(
                  "Validation",
                  "The receive file is in Tidewell's temporary folder, whose files are removed. "
                  "Choose another folder."));
    // The count matters only while the limit is on: a count of 0 with limitSamples off passes.
    if (settings.limitSamples && settings.sampleCount < 1)
        fails(SettingsField::SampleCount,
              QCoreApplication::translate("Validation",
                                          "Number of samples must be greater than zero."));
    return problems;
}

namespace {

// Turns a list into a single result: success when it is empty, else the first message alone. The
// field is dropped, so a caller that marks fields needs the list itself.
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
