// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes, rates and durations of a run as a person reads them, in the user's locale.
#pragma once

#include <QString>
#include <QtGlobal>

// Decimal units with one fraction digit: "512 B", "24.0 MB", "1.2 GB".
QString formatBytes(double bytes);

// A rate in MHz: the locale's separators, no trailing zeros.
QString localizedMegahertz(double megahertz);

// "4.0 MB/s".
QString formatByteRate(double bytesPerSecond);

// "6.0 s" under a minute, "4 min 05 s" under an hour, then "2 h 07 min".
QString formatDuration(double seconds);
