// SPDX-License-Identifier: GPL-3.0-or-later
// The one line that tells how a run went, from the facts gathered while it ran.
#pragma once

#include "process/ChildProcess.h"
#include "settings/TransferMode.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

enum class StopReason {
    None,      // the run ended by itself
    Request,   // the user pressed Stop
    DiskGuard, // free space fell below the reserve
};

struct RunOutcome
{
    TransferMode mode = TransferMode::Receive;
    QString path;              // the capture, or the user's transmit file
    double elapsedSeconds = 0; // from launch to exit
    double sampleRateHz = 0;   // of the samples in `path`
    qint64 bytes = 0;          // receive: what the run recorded (the capture's size)
    // Receive: the tool never wrote the capture, and an earlier one is still there.
    bool earlierCaptureKept = false;
    bool captureIsFile = true;            // receive: false for a device or a pipe
    std::optional<qint64> expectedBytes;  // receive with a sample limit
    qint64 passes = 1;                    // transmit: passes through the file begun
    std::optional<double> airTimeSeconds; // transmit: one pass, when known
    StopReason stop = StopReason::None;
    std::optional<ProcessExit> exit;      // none when it was not learnt
    std::optional<qint64> freeBytesAfter; // on the capture's disk
    qint64 dropped = 0;                   // dropped frames and overruns the tool reported
    QStringList toolLines;                // what the tool printed, oldest first
};

struct RunSummary
{
    QString text;
    bool failed = false;
    bool warned = false; // it went, with something to look at (dropped frames)
    TransferMode mode = TransferMode::Receive;
    QString path; // the run's file, as in RunOutcome

    friend bool operator==(const RunSummary &, const RunSummary &) = default;
};

// A run fails when it ended by itself with an error status or a signal, or, recording,
// short of its limit or on a full disk (the tool exits 0 when its writes come up short).
bool runFailed(const RunOutcome &outcome);

RunSummary summarizeRun(const RunOutcome &outcome);

// Dropped frames or overruns one line of the tool reports ("dropped frames: [3]",
// "…, 2 overruns, …"); 0 when it reports none.
qint64 reportedDrops(const QString &line);
