// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule a settings value fails, as the message the window shows.
#pragma once

#include "Result.h"
#include "settings/TransferSettings.h"

#include <QString>

// The tool, the frequency, the sample rate and the filter: what every use of the tool needs.
Result<void> validateRadio(const TransferSettings &settings);

// The radio rules, then the file and the sample count that a transfer needs.
Result<void> validateTransfer(const TransferSettings &settings);
