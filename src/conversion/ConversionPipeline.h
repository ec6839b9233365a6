// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming behind the file jobs: reads ahead, converts work units on every core and
// writes each unit's output at its place in the destination as soon as it is ready.
#pragma once

#include "Result.h"
#include "conversion/JobControls.h"

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <vector>

// What a unit's conversion reports besides its output, summed over the job.
struct UnitStatistics
{
    double peak = 0.0;
    qint64 clippedValues = 0; // for conversions that count the values they clip

    void add(const UnitStatistics &other)
    {
        peak = std::max(peak, other.peak);
        clippedValues += other.clippedValues;
    }
};

// Converts `count` values of whole samples at `values` into `output` (count × the
// conversion's outputPerValue bytes). Called on several threads at once, each with a
// scratch buffer of its own. The `historyValues` values before `values` are readable
// too: the stream's preceding values, the format's zero before its start.
using UnitConverter = std::function<UnitStatistics(const std::byte *values, std::size_t count,
                                                   std::byte *output, std::vector<float> &scratch)>;

struct UnitConversion
{
    int bytesPerSample = 2;
    std::size_t historyValues = 0;
    // The byte the history holds before the stream's start: a zero of the format (0x80
    // for unsigned 8-bit samples).
    std::byte historyFill{0};
    std::size_t outputPerValue = 1;
    // The output is the input itself, as it was read: `convert` only measures it and is
    // given its own values as the output. One output byte per input byte then.
    bool unchanged = false;
    UnitConverter convert;
};

// Writes every byte to the output, in order, or returns false.
using OutputWriter = std::function<bool(const std::byte *bytes, std::size_t count)>;

// The opened files of a job: the output is written in order, by `write` where given
// (a SafeFileWriter's) and else by write() on `output`.
struct PipelineFiles
{
    int input = -1;
    int output = -1;
    qint64 inputSize = 0; // 0 when unknown: no progress is reported
    // Bytes to read at most (what follows them is not samples); -1: to the end.
    qint64 readLimit = -1;
    OutputWriter write;
    // `output` is a new, empty regular file of the job's own (a SafeFileWriter's
    // temporary, open for reading and writing): on a memory file system every converting
    // thread may then write its units in place, and nothing goes through `write`.
    bool placeable = false;
};

// What a whole job converted.
struct PipelineTotals
{
    qint64 samples = 0;
    UnitStatistics statistics;
};

// Why a job stopped early.
struct PipelineFailure
{
    enum class Kind { read, write, cancelled };
    Kind kind = Kind::cancelled;
    int error = 0; // errno of a read failure, or of a write other than by `write`
};
using PipelineResult = Result<PipelineTotals, PipelineFailure>;

// Reads `chunkSize` bytes at a time, as the sequential job does: progress is reported
// once per chunk, in order, once its output is written, and cancellation is polled before
// the first read and after every chunk. A partial last sample is dropped. With one
// converting thread (one usable core, or a shape asking for one) the job's own thread
// reads, converts and writes in turn.
PipelineResult runConversionPipeline(const PipelineFiles &files, std::size_t chunkSize,
                                     const UnitConversion &conversion, const PipelineShape &shape,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled);

// Why a read of the source gave nothing: the request to cancel, or errno's failure.
struct ReadFailure
{
    bool cancelled = false;
    int error = 0;
};
// The bytes one read() gave (0 at the end), retried after a signal unless the request to
// cancel came with it: a read waiting on a slow source (a pipe) is interrupted then too.
Result<std::size_t, ReadFailure> readRetrying(int fd, std::byte *into, std::size_t count,
                                              const CancelCheck &cancelled);

// write() of every byte, retried after a signal; false with errno set on a failure.
bool writeAll(int fd, const std::byte *bytes, std::size_t count);
// The same with pwrite() at `offset`.
bool writeAllAt(int fd, const std::byte *bytes, std::size_t count, qint64 offset);
