// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule a settings value fails, as the message the window shows.
#include "settings/Validation.h"

#include "files/TemporaryFolder.h"
#include "settings/CommandLine.h"
#include "settings/ToolLocation.h"

#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Written so that NaN, which compares false with everything, is out of range.
bool inRange(double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;
}

} // namespace

Result<void> validateRadio(const TransferSettings &settings)
{
    if (!isExecutableFile(settings.executablePath))
        return Failure(u"hackrf_transfer was not found at "_s + settings.executablePath +
                       u". Set its location in Settings."_s);
    // The tool's arguments are C strings: it would get the text cut at the NUL.
    if (settings.serialNumber.contains(QChar(0)))
        return Failure(u"Serial number must not contain a NUL character."_s);
    if (!inRange(settings.frequencyMHz, 1, 6000))
        return Failure(u"Frequency must be between 1 and 6000 MHz."_s);
    if (settings.mode == TransferMode::Receive) {
        if (!inRange(settings.sampleRateMHz, 2, 20))
            return Failure(u"Sample rate must be between 2 and 20 MHz."_s);
    } else if (!inRange(settings.sampleRateMHz, 0.01, 20)) {
        return Failure(u"Sample rate must be between "_s + QLocale().toString(0.01) +
                       u" and 20 MHz. Rates below 2 MHz are upsampled for playback."_s);
    }
    // Without a hertz count there is no command to run.
    if (settings.basebandFilterMHz && !hertz(*settings.basebandFilterMHz))
        return Failure(
            u"Baseband filter bandwidth is not a valid number. Choose one in the Radio section."_s);
    return {};
}

Result<void> validateTransfer(const TransferSettings &settings)
{
    if (Result<void> checked = validateRadio(settings); !checked)
        return checked;
    if (settings.filePath.isEmpty())
        return Failure(settings.mode == TransferMode::Transmit
                           ? u"Choose a file to transmit."_s
                           : u"Choose a file to receive into."_s);
    if (settings.filePath.contains(QChar(0)))
        return Failure(u"File path must not contain a NUL character."_s);
    if (settings.mode == TransferMode::Transmit && !QFileInfo::exists(settings.filePath))
        return Failure(u"The transmit file does not exist."_s);
    // Playback copies come and go there, and the folders of ended runs are removed.
    if (settings.mode == TransferMode::Receive && isInTemporaryFolder(settings.filePath))
        return Failure(
            u"The receive file is in Tidewell's temporary folder, whose files are removed. "
            "Choose another folder."_s);
    if (settings.limitSamples && settings.sampleCount < 1)
        return Failure(u"Number of samples must be greater than zero."_s);
    return {};
}
