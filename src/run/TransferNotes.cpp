// SPDX-License-Identifier: GPL-3.0-or-later
// What will happen to a transmit file when playback starts, in words for the user.
#include "run/TransferNotes.h"

#include "conversion/SampleFormats.h"
#include "metadata/SampleFileFormat.h"
#include "run/RunFormat.h"
#include "run/RunStatus.h"
#include "run/StartChecks.h"
#include "settings/CommandLine.h"
#include "text/OneLine.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// How a note names a file that must be converted.
QString convertedFileWord(SampleFormat format)
{
    switch (format) {
    case SampleFormat::C16:
        return QCoreApplication::translate("TransferNotes", "16-bit file");
    case SampleFormat::CU8:
        return QCoreApplication::translate("TransferNotes", "Unsigned 8-bit file (cu8)");
    case SampleFormat::CF32:
        return QCoreApplication::translate("TransferNotes", "32-bit float file (cf32_le)");
    // C8 leaves the switch for the return below it, which also gives a value outside the listed
    // formats a name.
    case SampleFormat::C8:
        break;
    }
    return QCoreApplication::translate("TransferNotes", "C8 file");
}

// What the note adds about a header and trailing bytes, which the copy leaves out.
QString framingSentence(const SampleLayout &layout)
{
    // The text starts with a space because it follows a finished sentence; without framing it is
    // empty and can be added regardless.
    if (!layout.isFramed())
        return {};
    return QCoreApplication::translate(
        "TransferNotes",
        " Its header and trailing bytes (SigMF core:header_bytes, core:trailing_bytes) "
        "are left out.");
}

// Any one of three things calls for a copy: another format than C8, framing to leave out, or a
// rate that needs upsampling. The format is passed in so that playbackNote() does not have to look
// it up twice. A file whose format is unknown needs no copy, as it cannot be played.
bool needsPlaybackCopy(const TransferSettings &settings, const Result<FileFormat> &format)
{
    return settings.mode == TransferMode::Transmit && format &&
           (format->format() != SampleFormat::C8 || format->layout.isFramed() ||
            playbackUpsamplingFactor(settings) > 1);
}

} // namespace

bool needsPlaybackCopy(const TransferSettings &settings)
{
    // The mode is tested here as well, before the call, so that a receive does not look for a
    // format in its capture path.
    return settings.mode == TransferMode::Transmit &&
           needsPlaybackCopy(settings, sampleFileFormat(settings.filePath));
}

// None means that there is nothing to tell: no transmit, no file chosen, or a file that is played
// as it is. A file that cannot be played gets its reason instead.
std::optional<QString> playbackNote(const TransferSettings &settings)
{
    if (settings.mode != TransferMode::Transmit || settings.filePath.isEmpty())
        return std::nullopt;
    // This check also refuses folders and files without a whole sample, which needsPlaybackCopy()
    // with settings alone leaves to sampleFileFormat().
    const Result<FileFormat> format = playableFileFormat(settings.filePath);
    if (!format)
        return QCoreApplication::translate("TransferNotes", "Cannot play this file: ") +
               oneLine(format.error()) + u"."_s;
    // A rate without a hertz count fails validation; there is nothing sound to say then.
    if (!needsPlaybackCopy(settings, format) || !hertz(settings.sampleRateMHz))
        return std::nullopt;
    const qint64 factor = playbackUpsamplingFactor(settings);
    const SampleLayout &layout = format->layout;
    const bool converted = layout.format != SampleFormat::C8;
    // A copy is known to be needed at this point, so C8 without upsampling leaves framing as the
    // only cause.
    if (!converted && factor < 2) // framed C8, copied as it is otherwise
        return QCoreApplication::translate(
            "TransferNotes",
            "C8 file with a header or trailing bytes (SigMF core:header_bytes, "
            "core:trailing_bytes): they will be left out of the copy played when playback "
            "starts.");
    // Converted at the same rate, so the note names no rates.
    if (converted && factor < 2)
        return convertedFileWord(layout.format) +
               QCoreApplication::translate("TransferNotes",
                                           ": it will be converted to C8 when playback starts.") +
               framingSentence(layout);

    // From here on the factor is at least 2, and the note needs the rate that results; without one
    // it is left out.
    const std::optional<double> targetMHz = playbackRateMHz(settings);
    if (!targetMHz)
        return std::nullopt;
    // Shared by both notes below. With a factor of 4, a rate of 0.5 and a target of 2 it reads
    // "upsampled ×4 from 0.5 MHz to 2 MHz" in an English locale.
    const QString upsampling =
        QCoreApplication::translate("TransferNotes", "upsampled ×") + QString::number(factor) +
        QCoreApplication::translate("TransferNotes", " from ") +
        localizedMegahertz(settings.sampleRateMHz) +
        QCoreApplication::translate("TransferNotes", " MHz to ") + localizedMegahertz(*targetMHz) +
        QCoreApplication::translate("TransferNotes", " MHz");
    if (converted)
        return convertedFileWord(layout.format) +
               QCoreApplication::translate("TransferNotes", ": it will be converted to C8 and ") +
               upsampling + QCoreApplication::translate("TransferNotes", " when playback starts.") +
               framingSentence(layout);
    // The samples are already C8, so the low rate is given as the cause; framing, if there is any,
    // is added after it.
    return QCoreApplication::translate("TransferNotes",
                                       "Below the HackRF's 2 MHz minimum: it will be ") +
           upsampling + QCoreApplication::translate("TransferNotes", " when playback starts.") +
           framingSentence(layout);
}

// Checks nothing itself: whether a copy stands in for the file is for the caller to find out,
// which needsPlaybackCopy() answers.
QString commandNote()
{
    return QCoreApplication::translate(
        "TransferNotes", "A temporary converted C8 copy replaces the input file in this command.");
}

QString assumedFormatNote()
{
    return QCoreApplication::translate(
        "TransferNotes",
        "Its name does not say how the samples are stored: they are read as signed 8-bit "
        "I/Q (C8), the HackRF's own format.");
}

QString noCaptureSettingsNote()
{
    return QCoreApplication::translate(
        "TransferNotes",
        "No capture settings found: the frequency and sample rate are the form's own; "
        "check them before Start");
}

std::optional<QString> limitedAirTimeNote(const TransferSettings &settings)
{
    // When repeating, the limit runs across passes, so comparing it with the length of one file
    // would mislead.
    if (settings.mode != TransferMode::Transmit || !settings.limitSamples ||
        settings.repeatTransmit)
        return std::nullopt;
    const std::optional<double> file = transmitFileSeconds(settings);
    const std::optional<double> limit = transmitLimitSeconds(settings);
    // A limit as long as the file or longer cuts nothing off and gets no note.
    if (!file || !limit || *limit >= *file)
        return std::nullopt;
    // A 10 s file at 2 MHz, not upsampled and limited to 8,000,000 samples, gives "Air time 4.0 s
    // of 10.0 s: limited to 8,000,000 samples" in an English locale.
    return QCoreApplication::translate("TransferNotes", "Air time ") + formatDuration(*limit) +
           QCoreApplication::translate("TransferNotes", " of ") + formatDuration(*file) +
           QCoreApplication::translate("TransferNotes", ": limited to ") +
           QLocale().toString(settings.sampleCount) +
           QCoreApplication::translate("TransferNotes", " samples");
}
