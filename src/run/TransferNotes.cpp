// SPDX-License-Identifier: GPL-3.0-or-later
// What will happen to a transmit file when playback starts, in words for the user.
#include "run/TransferNotes.h"

#include "conversion/PlaybackPreparation.h"
#include "conversion/SampleFormats.h"
#include "settings/CommandLine.h"

using namespace Qt::StringLiterals;

bool needsPlaybackCopy(const TransferSettings &settings)
{
    return settings.mode == TransferMode::Transmit &&
           (isSixteenBitFile(settings.filePath) || playbackUpsamplingFactor(settings) > 1);
}

std::optional<QString> playbackNote(const TransferSettings &settings)
{
    // A rate without a hertz count fails validation; there is nothing sound to say then.
    if (!needsPlaybackCopy(settings) || !hertz(settings.sampleRateMHz))
        return std::nullopt;
    const qint64 factor = playbackUpsamplingFactor(settings);
    const bool sixteenBit = isSixteenBitFile(settings.filePath);
    if (sixteenBit && factor < 2)
        return u"16-bit file: it will be converted to C8 when playback starts."_s;

    const std::optional<double> targetMHz = playbackRateMHz(settings);
    if (!targetMHz)
        return std::nullopt;
    const QString upsampling = u"upsampled \u00D7"_s + QString::number(factor) + u" from "_s +
                               localizedMegahertz(settings.sampleRateMHz) + u" MHz to "_s +
                               localizedMegahertz(*targetMHz) + u" MHz"_s;
    if (sixteenBit)
        return u"16-bit file: it will be converted to C8 and "_s + upsampling +
               u" when playback starts."_s;
    return u"Below the HackRF's 2 MHz minimum: it will be "_s + upsampling +
           u" when playback starts."_s;
}

QString commandNote()
{
    return u"A temporary converted C8 copy replaces the input file in this command."_s;
}
