// SPDX-License-Identifier: GPL-3.0-or-later
// The run whose tool was launched and whose clean-up is still pending.
#pragma once

#include "files/FileState.h"
#include "settings/TransferMode.h"

#include <QString>
#include <optional>

struct ActiveRun
{
    TransferMode mode = TransferMode::Receive;
    QString filePath; // absolute path of the user's file, never the temporary copy
    bool saveC16Copy = false;
    std::optional<QString> temporaryPlaybackFile;
    // Receive: the capture file as it stood before the tool was launched, so that a run
    // that never wrote it (no radio) is told from one that recorded.
    std::optional<FileState> captureBefore;

    // Receive: the tool created, replaced or wrote the capture file.
    bool recorded() const { return changedSince(filePath, captureBefore); }
    // Record on signal: the tool streams to Tidewell, which keeps a capture of each signal
    // in the folder of `filePath`.
    bool armed = false;

    friend bool operator==(const ActiveRun &, const ActiveRun &) = default;
};
