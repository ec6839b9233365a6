// SPDX-License-Identifier: GPL-3.0-or-later
// What will happen to a transmit file when playback starts, in words for the user.
#pragma once

#include "settings/TransferSettings.h"

#include <QString>
#include <optional>

// Transmit mode with a 16-bit file or an upsampling factor above 1.
bool needsPlaybackCopy(const TransferSettings &settings);

// The note of the form's Transfer section, or none.
std::optional<QString> playbackNote(const TransferSettings &settings);

// The note under the command while needsPlaybackCopy() holds.
QString commandNote();

// Under a transmit file whose name says nothing of its format (.bin, .iq, none), once.
QString assumedFormatNote();
// Under a transmit file that has no capture settings beside it (nor in its name).
QString noCaptureSettingsNote();

// Before a transmit that the sample limit ends before its file does: "Air time 0.2 s of
// 20.0 s: limited to 4,000,000 samples". None when the whole file goes out (or it repeats).
std::optional<QString> limitedAirTimeNote(const TransferSettings &settings);
