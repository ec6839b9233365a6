// SPDX-License-Identifier: GPL-3.0-or-later
// What the run controller asks of record on signal, which lives in a folder above it:
// whether Start arms, whether it may, and the armed run's beginning and end.
#pragma once

#include "Result.h"
#include "settings/TransferSettings.h"

#include <QString>
#include <functional>

class ArmedRecording
{
public:
    virtual ~ArmedRecording() = default;

    // Start on a receive arms instead of recording.
    virtual bool isSwitchedOn() const = 0;
    // Why a run with these settings cannot be armed.
    virtual Result<void> checkArming(const TransferSettings &settings) const = 0;
    // The armed run begins; its tool streams with `launched` (`-r -`).
    virtual void arm(const TransferSettings &launched, bool writeSigMF) = 0;
    // The tool has exited: `done` runs on the main thread once every capture is written,
    // with the run's summary line and whether it counts as failed.
    virtual void disarm(std::function<void(const QString &summary, bool failed)> done) = 0;
};
