// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule survey settings fail, as the message the window shows; none when the
// sweep tool would accept the command.
#pragma once

#include "Result.h"
#include "survey/SweepSettings.h"

#include <QString>

// `toolPath` is where hackrf_sweep was found (sweepToolPath); `serialNumber` the form's.
Result<void> validateSweep(const SweepSettings &settings, const QString &toolPath,
                           const QString &serialNumber);
