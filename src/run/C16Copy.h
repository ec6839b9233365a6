// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#pragma once

#include "conversion/ConversionStep.h"

#include <QString>

class OutputLog;

// /data/rec.c8 -> /data/rec.c16
QString c16CopyLocation(const QString &capture);

// Starts writing the C16 copy of `capture` next to it, logging into `log`; an earlier
// copy is replaced only once the new one is complete. Returns the running step, a child
// of `parent`, or null when there is nothing to convert (the reason is logged).
ConversionStep *writeC16Copy(const QString &capture, OutputLog &log, QObject *parent);
