// SPDX-License-Identifier: GPL-3.0-or-later
// The files a finished recording leaves beside its capture: the settings file and the
// SigMF metadata describe the samples in the capture, or are not there at all.
#pragma once

#include "run/ActiveRun.h"
#include "settings/TransferSettings.h"

#include <QDateTime>
#include <QString>

class OutputLog;

struct RecordingFacts
{
    ActiveRun run;
    TransferSettings settings; // the run's, for the frequency, rate and gains
    QDateTime startedAt;       // for the SigMF metadata
    bool writesSigMF = false;
};

// After the tool has exited. When the tool recorded into the capture, writes its settings
// file (and its SigMF metadata when asked for); a settings file or metadata that could not
// be written, and so would describe the earlier capture, is removed. When it did not, the
// files beside an earlier capture stay as they were. One line in `log` for each.
void writeRecordingFiles(const RecordingFacts &facts, OutputLog &log);

// Removes `stale`, a file named after `capture` that describes an earlier capture (its
// settings file, metadata or 16-bit copy), saying so in `log`. Nothing that is not a
// regular file (or a link) is removed, nor the capture itself under that name.
void removeStaleFile(const QString &stale, const QString &capture, OutputLog &log);
