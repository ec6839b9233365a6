// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule a settings value fails, as the message the window shows.
#pragma once

#include "settings/TransferSettings.h"

#include <QString>
#include <optional>

// The tool, the frequency, the sample rate and the filter: what every use of the tool needs.
std::optional<QString> radioValidationMessage(const TransferSettings &settings);

// The radio rules, then the file and the sample count that a transfer needs.
std::optional<QString> transferValidationMessage(const TransferSettings &settings);
