// SPDX-License-Identifier: GPL-3.0-or-later
// What will happen to a transmit file when playback starts, in words for the user.
#include "run/TransferNotes.h"

#include "conversion/SampleFormats.h"
#include "metadata/SampleFileFormat.h"
#include "run/RunFormat.h"
#include "settings/CommandLine.h"
#include "text/OneLine.h"

using namespace Qt::StringLiterals;

namespace {

// How a note names a file that must be converted.
QString convertedFileWord(const SampleLayout &layout)
{
    QString word;
    switch (layout.format) {
    case SampleFormat::C16:
        word = u"16-bit file"_s;
        break;
    case SampleFormat::CU8:
        word = u"Unsigned 8-bit file (cu8)"_s;
        break;
    case SampleFormat::CF32:
        word = u"32-bit float file (cf32_le)"_s;
        break;
    case SampleFormat::C8:
        word = u"C8 file"_s;
        break;
    }
    if (layout.isFramed())
        word += u" with bytes that are not samples (SigMF core:header_bytes or "
                "core:trailing_bytes), which are left out"_s;
    return word;
}

bool needsPlaybackCopy(const TransferSettings &settings, const Result<FileFormat> &format)
{
    return settings.mode == TransferMode::Transmit && format &&
           (format->format() != SampleFormat::C8 || format->layout.isFramed() ||
            playbackUpsamplingFactor(settings) > 1);
}

} // namespace

bool needsPlaybackCopy(const TransferSettings &settings)
{
    return settings.mode == TransferMode::Transmit &&
           needsPlaybackCopy(settings, sampleFileFormat(settings.filePath));
}

std::optional<QString> playbackNote(const TransferSettings &settings)
{
    if (settings.mode != TransferMode::Transmit || settings.filePath.isEmpty())
        return std::nullopt;
    const Result<FileFormat> format = sampleFileFormat(settings.filePath);
    if (!format)
        return u"Cannot play this file: "_s + oneLine(format.error()) + u"."_s;
    // A rate without a hertz count fails validation; there is nothing sound to say then.
    if (!needsPlaybackCopy(settings, format) || !hertz(settings.sampleRateMHz))
        return std::nullopt;
    const qint64 factor = playbackUpsamplingFactor(settings);
    const SampleLayout &layout = format->layout;
    const bool converted = layout.format != SampleFormat::C8 || layout.isFramed();
    if (converted && factor < 2)
        return convertedFileWord(layout) + u": it will be converted to C8 when playback starts."_s;

    const std::optional<double> targetMHz = playbackRateMHz(settings);
    if (!targetMHz)
        return std::nullopt;
    const QString upsampling = u"upsampled \u00D7"_s + QString::number(factor) + u" from "_s +
                               localizedMegahertz(settings.sampleRateMHz) + u" MHz to "_s +
                               localizedMegahertz(*targetMHz) + u" MHz"_s;
    if (converted)
        return convertedFileWord(layout) + u": it will be converted to C8 and "_s + upsampling +
               u" when playback starts."_s;
    return u"Below the HackRF's 2 MHz minimum: it will be "_s + upsampling +
           u" when playback starts."_s;
}

QString commandNote()
{
    return u"A temporary converted C8 copy replaces the input file in this command."_s;
}
