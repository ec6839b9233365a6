// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sample files streamed through the block conversions, in bounded chunks.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

struct ConversionOutcome
{
    qint64 samples = 0;  // whole input samples converted
    double peak = 0.0;   // largest input peak, as a fraction of full scale
    std::optional<QString> error; // the failure's description; none on success
    bool cancelled = false;       // the failure was a cancellation

    bool succeeded() const { return !error.has_value(); }
};

// Called on the job's thread with fractions from 0 to 1.
using ProgressCallback = std::function<void(double fraction)>;
// Polled before the first read and after every chunk; true stops the job.
using CancelCheck = std::function<bool()>;

// Runs on the calling (background) thread. On any failure after the destination was
// created, the partial destination is removed. An existing destination entry is
// replaced by a new file; a link in its place is replaced, never written through.
ConversionOutcome convertForPlayback(const QString &source, const QString &destination,
                                     qint64 factor, const ProgressCallback &progress,
                                     const CancelCheck &isCancelled = {});

ConversionOutcome convertC8FileToC16(const QString &source, const QString &destination,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled = {});
