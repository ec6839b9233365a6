// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sample files streamed through the block conversions, in bounded chunks.
#pragma once

#include "Result.h"
#include "conversion/JobControls.h"
#include "conversion/PageAlignedBuffer.h"
#include "conversion/SampleFormats.h"
#include "files/SafeFileWriter.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <optional>

// What a whole job converted.
struct ConversionTotals
{
    qint64 samples = 0;       // whole input samples converted
    double peak = 0.0;        // largest input peak, as a fraction of full scale
    qint64 clippedValues = 0; // playback of a 16-bit file: values beyond the 8-bit range
};

// Why a job stopped early.
struct ConversionFailure
{
    QString description;
    bool cancelled = false; // the failure was a cancellation
};

using ConversionOutcome = Result<ConversionTotals, ConversionFailure>;

// The failure's description; empty on success.
inline QString failureDescription(const ConversionOutcome &outcome)
{
    return outcome ? QString() : outcome.error().description;
}
inline bool wasCancelled(const ConversionOutcome &outcome)
{
    return !outcome && outcome.error().cancelled;
}

// What the source may be. The application plays and copies regular files only: a FIFO
// or a device could block its job for ever. The command-line converter reads pipes too.
enum class SourceRule { AnyReadable, RegularFileOnly };

// Converts `count` values of whole samples, appending to the empty `output`; returns the
// block's peak.
using BlockConverter =
    std::function<double(const std::byte *values, qint64 count, PageAlignedBuffer &output)>;

// What a FIFO or character device named as the destination gets: the window's jobs
// replace whatever stands at the name; the command line writes into such a stream.
using OutputDevices = SafeFileWriter::Devices;

// The generic job: streams `source` in reads of `chunkSize` bytes through `convertBlock`
// into `destination`, carrying a partial sample over to the next read. Progress is the
// fraction of the source's size read so far; a partial last sample is dropped. The
// destination is written through a SafeFileWriter: it holds either what it held before
// or the whole result, whatever fails, is cancelled or is killed in between.
ConversionOutcome convertSampleFile(const QString &source, const QString &destination,
                                    int bytesPerSample, qint64 chunkSize,
                                    const ProgressCallback &progress,
                                    const BlockConverter &convertBlock,
                                    const CancelCheck &isCancelled = {},
                                    SourceRule rule = SourceRule::AnyReadable,
                                    OutputDevices devices = OutputDevices::Replace);

// Bytes per read of the playback job, so that an upsampled 8-bit block stays near four
// million values.
qint64 playbackChunkSize(qint64 factor);

// The description of a cancelled job.
QString cancellationDescription();

// Run on the calling (background) thread. An existing destination entry is replaced by
// the new file only once it is complete; a link in its place is replaced, never written
// through. Both read ahead, convert on every core and write as they go; memory stays
// bounded by the shape whatever the file's size. A C8 file with a factor of 1 is written
// from the buffers it was read into, its peak found in them.
ConversionOutcome convertForPlayback(const QString &source, const QString &destination,
                                     qint64 factor, const ProgressCallback &progress,
                                     const CancelCheck &isCancelled = {},
                                     SourceRule rule = SourceRule::AnyReadable,
                                     OutputDevices devices = OutputDevices::Replace,
                                     const PipelineShape &shape = {});
// The same for a source in any of the formats; the one above takes C8 or C16 by the
// source's extension. The peak is a fraction of the format's full scale.
ConversionOutcome
convertForPlayback(const QString &source, const QString &destination, SampleFormat format,
                   qint64 factor, const ProgressCallback &progress,
                   const CancelCheck &isCancelled = {}, SourceRule rule = SourceRule::AnyReadable,
                   OutputDevices devices = OutputDevices::Replace, const PipelineShape &shape = {});
// The same reading only the samples of `layout`: its header and trailing bytes are left
// out (a stream's trailing bytes cannot be, and such a stream is refused).
ConversionOutcome
convertForPlayback(const QString &source, const QString &destination, const SampleLayout &layout,
                   qint64 factor, const ProgressCallback &progress,
                   const CancelCheck &isCancelled = {}, SourceRule rule = SourceRule::AnyReadable,
                   OutputDevices devices = OutputDevices::Replace, const PipelineShape &shape = {});

ConversionOutcome convertC8FileToC16(const QString &source, const QString &destination,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled = {},
                                     SourceRule rule = SourceRule::AnyReadable,
                                     OutputDevices devices = OutputDevices::Replace,
                                     const PipelineShape &shape = {});
