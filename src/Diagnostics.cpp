// SPDX-License-Identifier: GPL-3.0-or-later
#include "Diagnostics.h"

// Warnings and below are off by default.
Q_LOGGING_CATEGORY(lcTidewell, "tidewell.diagnostics", QtCriticalMsg)
