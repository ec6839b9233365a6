// SPDX-License-Identifier: GPL-3.0-or-later
// A capture's metadata taken from the transfer settings.
#include "metadata/CaptureMetadata.h"

#include "settings/CommandLine.h"

std::optional<CaptureMetadata> fromSettings(const TransferSettings &settings)
{
    const std::optional<qint64> frequency = hertz(settings.frequencyMHz);
    const std::optional<qint64> rate = hertz(settings.sampleRateMHz);
    if (!frequency || !rate)
        return std::nullopt;
    return CaptureMetadata{*frequency, *rate};
}
