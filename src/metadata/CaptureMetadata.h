// SPDX-License-Identifier: GPL-3.0-or-later
// Centre frequency and sample rate of a capture, in hertz.
#pragma once

#include "settings/TransferSettings.h"

#include <QtGlobal>
#include <optional>

struct CaptureMetadata
{
    qint64 centerFrequencyHz = 0;
    qint64 sampleRateHz = 0;

    friend bool operator==(const CaptureMetadata &, const CaptureMetadata &) = default;
};

// None when the frequency or rate has no hertz count.
std::optional<CaptureMetadata> fromSettings(const TransferSettings &settings);
