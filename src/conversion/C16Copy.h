// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#pragma once

#include "conversion/ConversionStep.h"

#include <QString>

// /data/rec.c8 -> /data/rec.c16
QString c16CopyLocation(const QString &capture);

// Writes the C16 copy of `capture` next to it and logs the outcome. An earlier copy is
// replaced only once the new one is complete.
void writeC16Copy(const QString &capture, const ConversionReporter &reporter);
