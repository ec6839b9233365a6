// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a transmit file into the temporary C8 file that the tool plays in its place.
#pragma once

#include "conversion/ConversionJobs.h"
#include "conversion/SampleFormats.h"
#include "settings/TransferSettings.h"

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

// A rate in MHz as a person reads it: the locale's separators, no trailing zeros.
QString localizedMegahertz(double megahertz);

// The rate a prepared file is played at, in MHz: whole hertz times the upsampling
// factor. None when the rate has no hertz count.
std::optional<double> playbackRateMHz(const TransferSettings &settings);

// The file name without its last extension (a leading dot starts no extension).
QString withoutLastExtension(const QString &fileName);

// The folder "Tidewell" of the temporary directory, and the playback file of `source`.
QString temporaryPlaybackFolder();
QString temporaryPlaybackFile(const QString &source);

// Creates `folder` (mode 0700, parents as needed) or checks the existing one: a real
// folder, not a link, owned by this user and closed to everybody else. Gives the reason
// when it is not fit to hold playback files.
std::optional<QString> makePrivateFolder(const QString &folder);

// Converts `source` (16-bit, or played at a rate below the radio's minimum) into the
// temporary playback file and gives its path to `done`, or nothing after logging why.
// `outputRateMHz` is the rate named in the log line.
void prepareForPlayback(const QString &source, qint64 factor, std::optional<double> outputRateMHz,
                        const ConversionReporter &reporter,
                        std::function<void(std::optional<QString> playbackFile)> done);
// The same for a source whose format is known otherwise than by its extension.
void prepareForPlayback(const QString &source, SampleFormat format, qint64 factor,
                        std::optional<double> outputRateMHz, const ConversionReporter &reporter,
                        std::function<void(std::optional<QString> playbackFile)> done);
