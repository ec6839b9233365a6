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
