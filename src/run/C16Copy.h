// SPDX-License-Identifier: GPL-3.0-or-later
// The 16-bit copy written next to a capture once its recording has ended.
#pragma once

#include "conversion/ConversionStep.h"

#include <QString>

class OutputLog;

// /data/rec.c8 -> /data/rec.c16
QString c16CopyLocation(const QString &capture);

// Starts writing the C16 copy of `capture` next to it, logging into `log`; an earlier
// copy is replaced only once the new one is complete, and then, `withMetadata`, gets SigMF
// metadata of its own (ci16_le, the capture's metadata otherwise), else loses what
// described the earlier copy. Returns the running step, a child of `parent`, or null when
// there is nothing to convert (the reason is logged).
ConversionStep *writeC16Copy(const QString &capture, bool withMetadata, OutputLog &log,
                             QObject *parent);

// Removes the C16 copy beside `capture` and its metadata, which describe an earlier
// capture, saying so in `log`.
void removeStaleC16Copy(const QString &capture, OutputLog &log);
