// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion job of a run, on the thread pool, reporting to the main thread.
#pragma once

#include "conversion/ConversionJobs.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// Where a run's conversion step reports, on the main thread only and only while `owner`
// exists. `setProgress` sets or clears the progress value; `reportProgress` takes a
// fraction the job reported and replaces the value only while one is present. Once
// `owner` is gone the job is cancelled and its result dropped.
struct ConversionReporter
{
    QPointer<QObject> owner;
    std::function<void(const QString &line)> log;
    std::function<void(std::optional<double> progress)> setProgress;
    std::function<void(double fraction)> reportProgress;
};

// Runs `job` on the global thread pool; `done` gets the outcome on the main thread while
// the owner exists, `dropped` (main thread too) when it is gone by then.
using ConversionJob =
    std::function<ConversionOutcome(const ProgressCallback &, const CancelCheck &)>;
void runConversionStep(const ConversionReporter &reporter, ConversionJob job,
                       std::function<void(const ConversionOutcome &)> done,
                       std::function<void(const ConversionOutcome &)> dropped = {});
