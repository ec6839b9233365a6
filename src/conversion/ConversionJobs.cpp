// SPDX-License-Identifier: GPL-3.0-or-later
// Whole sample files streamed through the block conversions, in bounded chunks.
#include "conversion/ConversionJobs.h"

#include "conversion/BlockConversion.h"
#include "conversion/ConversionPipeline.h"
#include "conversion/OtherToolFormats.h"
#include "conversion/PlaybackUpsampler.h"
#include "conversion/PolyphaseKernel.h"
#include "conversion/SampleFormats.h"
#include "files/SafeFileWriter.h"
#include "process/UniqueFd.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a conversion from one file to another, either block by block on the calling thread or
// through the conversion pipeline. Both ways go through withFiles, which checks and opens the
// source, opens the destination's writer, runs the work and commits only if that succeeded.
// convertSampleFile hands the blocks to the caller's converter, while convertForPlayback and
// convertC8FileToC16 describe a unit conversion and leave the scheduling to the pipeline. Errors
// and cancellation come back as a ConversionFailure, whose flag tells the two apart.
constexpr qint64 copyChunkSize = 4194304;
// Above this factor the playback job's reads stop shrinking with the factor and stay at
// one page, so that a block's output is still a few megabytes.
constexpr qint64 largestDividingFactor = 1024;
constexpr qint64 smallestPlaybackChunk = 4096;

QString describe(const QString &action, const QString &path, int error)
{
    return action + u' ' + path + u": "_s +
           QString::fromStdString(std::generic_category().message(error));
}

Failure<ConversionFailure> failed(QString description, bool cancelled = false)
{
    return ConversionFailure{std::move(description), cancelled};
}

// A second name of the source (a hard link, or a link to it) would be replaced by its own
// conversion.
bool isSameFile(const QString &destination, const struct stat &source)
{
    struct stat existing
    {
    };
    // Device and inode numbers identify a file whatever name led to it, and stat follows symbolic
    // links. A destination that does not exist yet makes stat fail and so counts as different.
    // Only regular files are compared, because a device may serve as both ends.
    return ::stat(QFile::encodeName(destination).constData(), &existing) == 0 &&
           S_ISREG(existing.st_mode) && existing.st_dev == source.st_dev &&
           existing.st_ino == source.st_ino;
}

// A fileSize of 0 means that the length is not known, and then no progress is reported.
struct StreamSettings
{
    int bytesPerSample = 2;
    std::size_t chunkSize = copyChunkSize;
    qint64 fileSize = 0;
};

// The read–convert–write loop over an opened source and a created destination.
ConversionOutcome stream(int input, SafeFileWriter &output, const QString &source,
                         const StreamSettings &settings, const ProgressCallback &progress,
                         const BlockConverter &convertBlock, const CancelCheck &isCancelled)
{
    const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
    if (cancelled())
        return failed(cancellationDescription(), true);

    // Reads land on a page boundary; the carried partial sample sits just before it.
    const std::size_t page = PageAlignedBuffer::pageSize();
    // The extra page in front of the read area gives the carried bytes room. They are always fewer
    // than one sample, so they fit.
    PageAlignedBuffer readBuffer(page + settings.chunkSize);
    std::byte *const readAt = readBuffer.data() + page;
    PageAlignedBuffer converted;
    const auto sampleSize = std::size_t(settings.bytesPerSample);

    ConversionTotals outcome;
    std::size_t carry = 0;
    qint64 bytesRead = 0;
    for (;;) {
        const Result<std::size_t, ReadFailure> got =
            readRetrying(input, readAt, settings.chunkSize, cancelled);
        if (!got && got.error().cancelled)
            return failed(cancellationDescription(), true);
        if (!got)
            return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                                   source, got.error().error));
        // The end of the input. Bytes still carried here are an incomplete last sample and are
        // dropped.
        if (*got == 0)
            break;
        bytesRead += qint64(*got);
        // With 4-byte samples, a read of 10 bytes converts 8 and carries 2. If the next read
        // brings 6, the block starts 2 bytes before readAt and holds 8 bytes, two whole samples.
        std::byte *const pending = readAt - carry;
        const std::size_t pendingLength = carry + *got;
        const std::size_t usable = pendingLength / sampleSize * sampleSize;
        if (usable > 0) {
            converted.clear();
            const double blockPeak =
                convertBlock(pending, qint64(usable / (sampleSize / 2)), converted);
            if (!output.write(converted.data(), converted.size()))
                return failed(output.errorString());
            outcome.samples += qint64(usable / sampleSize);
            outcome.peak = std::max(outcome.peak, blockPeak);
            // Held to 1.0 because the file may grow while it is being read.
            if (settings.fileSize > 0 && progress)
                progress(std::min(1.0, double(bytesRead) / double(settings.fileSize)));
        }
        carry = pendingLength - usable;
        // Places the remainder so that it ends exactly where the next read begins. memmove is
        // needed because after a short read the two ranges can overlap.
        std::memmove(readAt - carry, pending + usable, carry);
        if (cancelled())
            return failed(cancellationDescription(), true);
    }
    return outcome;
}

} // namespace

QString cancellationDescription()
{
    return QCoreApplication::translate("ConversionJobs", "The conversion was cancelled.");
}

// Shrinks the input chunk as the factor grows so that the output of a chunk stays near 4 MiB. The
// result is a multiple of 4 bytes, which keeps whole C8 and C16 samples together: factor 3 gives
// 1398101, rounded down to 1398100. At factor 1024 the division gives 4096, the same as the fixed
// size used above it.
qint64 playbackChunkSize(qint64 factor)
{
    if (factor > largestDividingFactor)
        return smallestPlaybackChunk;
    return copyChunkSize / std::max<qint64>(factor, 1) / 4 * 4;
}

namespace {

// The job's source opened and its destination's writer open, then `work` run on them;
// the result reaches the destination's name only once `work` succeeded and was committed.
using FileWork =
    std::function<ConversionOutcome(int input, SafeFileWriter &output, qint64 inputSize)>;
// The order matters: the source is opened and compared with the destination before the writer
// touches the destination, and the commit comes last. Both descriptors belong to this function, so
// `work` must be finished with them when it returns.
ConversionOutcome withFiles(const QString &source, const QString &destination, SourceRule rule,
                            OutputDevices devices, const CancelCheck &isCancelled,
                            const FileWork &work)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    struct stat attributes
    {
    };
    if (::stat(sourcePath.constData(), &attributes) != 0)
        return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                               source, errno));
    // Opening a folder for reading succeeds on Linux and only the first read fails, so it is
    // turned away here with the matching error.
    if (S_ISDIR(attributes.st_mode))
        return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                               source, EISDIR));

    // Only regular files: opened without blocking (a FIFO would block open() itself), and
    // what was opened is checked, not what the name showed before.
    const bool regularOnly = rule == SourceRule::RegularFileOnly;
    UniqueFd input(::open(sourcePath.constData(),
                          O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK | O_NOCTTY : 0)));
    if (!input.isValid())
        return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not open"),
                               source, errno));
    // Taken from the descriptor, so the type, the size and the identity used from here on are
    // those of the file that is really read, even if the name has since been given to another.
    struct stat opened
    {
    };
    if (::fstat(input.get(), &opened) != 0)
        return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                               source, errno));
    if (regularOnly) {
        if (!S_ISREG(opened.st_mode))
            return failed(source +
                          QCoreApplication::translate("ConversionJobs", " is not a regular file"));
        // O_NONBLOCK was wanted only for the open. It is cleared so that the reads that follow
        // behave as ordinary blocking ones.
        const int flags = ::fcntl(input.get(), F_GETFL);
        if (flags == -1 || ::fcntl(input.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
            return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                                   source, errno));
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(input.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif

    if (isSameFile(destination, opened))
        return failed(
            QCoreApplication::translate("ConversionJobs", "Could not create ") + destination +
            QCoreApplication::translate("ConversionJobs", ": it is the file being converted"));
    SafeFileWriter output;
    if (!output.open(destination, devices)) {
        // Waiting for a FIFO's reader ends with EINTR when the job is cancelled.
        if (isCancelled && isCancelled())
            return failed(cancellationDescription(), true);
        return failed(output.errorString());
    }

    // A size is passed on only for a regular file. For a pipe or a device it is 0, which the work
    // takes as unknown.
    ConversionOutcome outcome =
        work(input.get(), output, S_ISREG(opened.st_mode) ? qint64(opened.st_size) : 0);
    // Nothing reaches the destination's name before the commit; a failure leaves it as it was.
    if (outcome && !output.commit())
        outcome = failed(output.errorString());
    return outcome;
}

// Turns the pipeline's result into the outcome the callers expect, adding the path and a readable
// reason to its bare error number.
ConversionOutcome outcomeOf(const PipelineResult &result, const QString &source,
                            const SafeFileWriter &output)
{
    if (!result) {
        const PipelineFailure &failure = result.error();
        switch (failure.kind) {
        case PipelineFailure::Kind::read:
            return failed(describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                                   source, failure.error));
        case PipelineFailure::Kind::write:
            // The writer's own description when it wrote; the write's error otherwise.
            return failed(
                output.errorString().isEmpty()
                    ? describe(QCoreApplication::translate("ConversionJobs", "Could not write"),
                               output.destination(), failure.error)
                    : output.errorString());
        // Leaves the switch for the shared return below, which marks the outcome as cancelled.
        case PipelineFailure::Kind::cancelled:
            break;
        }
        return failed(cancellationDescription(), true);
    }
    ConversionTotals outcome;
    outcome.samples = result->samples;
    outcome.peak = result->statistics.peak;
    outcome.clippedValues = result->statistics.clippedValues;
    return outcome;
}

// The write function refers to `output` instead of owning it, so the returned value must not
// outlive the writer.
PipelineFiles pipelineFiles(int input, SafeFileWriter &output, qint64 inputSize)
{
    PipelineFiles files;
    files.input = input;
    files.output = output.handle();
    files.inputSize = inputSize;
    files.write = [&output](const std::byte *bytes, std::size_t count) {
        return output.write(bytes, count);
    };
    // A stream accepts bytes only in order, so chunks may be put at their own offsets only when
    // the output is not one.
    files.placeable = !output.isStream();
    return files;
}

// Moves the opened source past `headerBytes`: a seek in a file, reads of a stream.
std::optional<QString> skipHeader(int input, qint64 headerBytes, qint64 inputSize,
                                  const QString &source, const CancelCheck &isCancelled)
{
    if (headerBytes <= 0)
        return std::nullopt;
    // A known size already means a regular file. Otherwise the harmless seek by 0 finds out
    // whether the input has a position at all: it fails on a pipe, whose header then has to be
    // read and thrown away.
    if (inputSize > 0 || ::lseek(input, 0, SEEK_CUR) >= 0) {
        if (::lseek(input, off_t(headerBytes), SEEK_SET) < 0)
            return describe(QCoreApplication::translate("ConversionJobs", "Could not read"), source,
                            errno);
        return std::nullopt;
    }
    // Each read asks for no more than what is left of the header, so no sample is lost: for 100000
    // bytes the first read takes at most 65536, and if it gets them all the next asks for 34464.
    std::byte discarded[65536];
    for (qint64 left = headerBytes; left > 0;) {
        const Result<std::size_t, ReadFailure> got = readRetrying(
            input, discarded, std::size_t(std::min<qint64>(left, qint64(sizeof discarded))),
            isCancelled);
        if (!got)
            return got.error().cancelled
                       ? cancellationDescription()
                       : describe(QCoreApplication::translate("ConversionJobs", "Could not read"),
                                  source, got.error().error);
        // A stream that ends inside its header is no error here; the conversion then finds no
        // samples.
        if (*got == 0)
            break;
        left -= qint64(*got);
    }
    return std::nullopt;
}

// The pipelined job over the opened files, reading only the samples of `layout`.
ConversionOutcome pipelined(const QString &source, const QString &destination,
                            const SampleLayout &layout, qint64 chunkSize,
                            const UnitConversion &conversion, const PipelineShape &shape,
                            const ProgressCallback &progress, const CancelCheck &isCancelled,
                            SourceRule rule, OutputDevices devices)
{
    // The lambda refers to this function's arguments, which is fine because withFiles calls it
    // before returning.
    return withFiles(
        source, destination, rule, devices, isCancelled,
        [&](int input, SafeFileWriter &output, qint64 inputSize) -> ConversionOutcome {
            PipelineFiles files = pipelineFiles(input, output, inputSize);
            if (layout.isFramed()) {
                // Where the trailing bytes begin can only be worked out from the total size, which
                // a stream does not have.
                if (inputSize == 0 && layout.trailingBytes > 0)
                    return failed(source +
                                  u" is not a regular file, so its trailing bytes cannot be "
                                  "left out"_s);
                if (std::optional<QString> error =
                        skipHeader(input, layout.headerBytes, inputSize, source, isCancelled))
                    return failed(*error, isCancelled && isCancelled());
                if (inputSize > 0) {
                    // Both progress and reading are confined to the samples: 1000 bytes with a
                    // 44-byte header and 56 trailing bytes leave 900. Framing larger than the file
                    // gives 0 rather than a negative length. A stream that has only a header gets
                    // no limit and is read to its end.
                    files.inputSize =
                        std::max<qint64>(0, inputSize - layout.headerBytes - layout.trailingBytes);
                    files.readLimit = files.inputSize;
                }
            }
            const PipelineResult result = runConversionPipeline(
                files, std::size_t(chunkSize), conversion, shape, progress, isCancelled);
            return outcomeOf(result, source, output);
        });
}

} // namespace

ConversionOutcome convertSampleFile(const QString &source, const QString &destination,
                                    int bytesPerSample, qint64 chunkSize,
                                    const ProgressCallback &progress,
                                    const BlockConverter &convertBlock,
                                    const CancelCheck &isCancelled, SourceRule rule,
                                    OutputDevices devices)
{
    return withFiles(
        source, destination, rule, devices, isCancelled,
        [&](int input, SafeFileWriter &output, qint64 inputSize) -> ConversionOutcome {
            StreamSettings settings;
            settings.bytesPerSample = bytesPerSample;
            // At least one whole sample for each read, so that a tiny or zero chunk size from the
            // caller still makes progress.
            settings.chunkSize = std::size_t(std::max<qint64>(chunkSize, bytesPerSample));
            settings.fileSize = inputSize;
            return stream(input, output, source, settings, progress, convertBlock, isCancelled);
        });
}

// Takes the format from the source's name alone; callers that know the format or the layout use
// the overloads below.
ConversionOutcome convertForPlayback(const QString &source, const QString &destination,
                                     qint64 factor, const ProgressCallback &progress,
                                     const CancelCheck &isCancelled, SourceRule rule,
                                     OutputDevices devices, const PipelineShape &shape)
{
    return convertForPlayback(source, destination, sampleFormatByExtension(source), factor,
                              progress, isCancelled, rule, devices, shape);
}

ConversionOutcome convertForPlayback(const QString &source, const QString &destination,
                                     SampleFormat format, qint64 factor,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled, SourceRule rule,
                                     OutputDevices devices, const PipelineShape &shape)
{
    return convertForPlayback(source, destination, SampleLayout{format}, factor, progress,
                              isCancelled, rule, devices, shape);
}

// The overload that does the work. It describes how one unit of values becomes signed 8-bit
// output, chooses how many chunks are in flight and hands both to the pipeline.
ConversionOutcome convertForPlayback(const QString &source, const QString &destination,
                                     const SampleLayout &layout, qint64 factor,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled, SourceRule rule,
                                     OutputDevices devices, const PipelineShape &shape)
{
    const SampleFormat format = layout.format;
    const qint64 chunkSize = playbackChunkSize(factor);
    // Factors below 2 leave the filter without branches, and the unit conversions then only scale
    // and round. The filter lives in this function and the units refer to it, so it has to last
    // until the pipeline returns. They only read its coefficients, which is why they can share it.
    const PlaybackUpsampler filter =
        factor >= 2 ? makePlaybackUpsampler(factor) : PlaybackUpsampler{};
    UnitConversion conversion;
    conversion.bytesPerSample = bytesPerSample(format);
    // A filtered unit needs the values just before it, so that its output does not depend on where
    // the stream was divided. Without a filter each value stands alone.
    conversion.historyValues = filter.branches ? upsamplerHistoryValues : 0;
    // The filter must see silence before the first sample. In CU8 that is 128, while a zero byte
    // would stand for -1.0 and put a step at the start of the output.
    if (format == SampleFormat::CU8)
        conversion.historyFill = std::byte{0x80};
    // Output bytes per input value: one 8-bit value per input value and branch.
    conversion.outputPerValue = std::size_t(std::max<qint64>(factor, 1));
    // May run for different units at once, so everything it changes is local to the call or passed
    // in: the output, the scratch memory and the statistics.
    conversion.convert = [&](const std::byte *values, std::size_t count, std::byte *output,
                             std::vector<float> &scratch) {
        auto *out = reinterpret_cast<std::int8_t *>(output);
        UnitStatistics statistics;
        switch (format) {
        case SampleFormat::C8:
            statistics.peak =
                convertUnitToC8(values, count, out, false, filter, 1.0f, 128.0f, scratch);
            break;
        // The gain is 1/256, which takes 16-bit full scale to 8-bit full scale. The peak is
        // measured against 32768 before the gain, so an input of -32768 reports 1.0.
        case SampleFormat::C16:
            statistics.peak =
                convertUnitToC8(values, count, out, true, filter, 0.00390625f, 32768.0f, scratch);
            // Counted on the input values, so overshoot from the filter is not included. An input
            // of 32640 becomes 127.5, rounds to 128 and counts; 32639 rounds to 127 and does not.
            statistics.clippedValues = countClippedToC8(values, qint64(count), 0.00390625f);
            break;
        case SampleFormat::CU8:
            statistics.peak = convertCU8UnitToC8(values, count, out, filter, scratch);
            break;
        case SampleFormat::CF32:
            statistics.peak = convertCF32UnitToC8(values, count, out, filter, scratch);
            statistics.clippedValues = countCF32ClippedToC8(values, count);
            break;
        }
        return statistics;
    };
    // Three: one being read, one converted, one written. With the output written in
    // place its chunks need no output buffer, and more in flight keep every core busy.
    PipelineShape withDefaults = shape;
    // Zero means that the caller left the choice open; a number it set is kept.
    if (withDefaults.chunksInFlight == 0)
        withDefaults.chunksInFlight = 3;
    // Looks at the caller's shape and not at withDefaults, whose count was filled in just above. A
    // caller that limited the chunks in flight is thus not given a larger number for output
    // written in place.
    if (shape.chunksInFlight == 0 && shape.chunksInFlightInPlace == 0)
        withDefaults.chunksInFlightInPlace = 6;
    if (format == SampleFormat::C8 && factor < 2) {
        // A copy, byte for byte: the units only find the peak, and what was read is written.
        conversion.unchanged = true;
        // Replaces the conversion set above. It ignores the output pointer because the pipeline
        // writes the input bytes themselves, and an input of -128 gives a peak of 1.0.
        conversion.convert = [](const std::byte *values, std::size_t count, std::byte *,
                                std::vector<float> &) {
            UnitStatistics statistics;
            statistics.peak =
                double(float(kernel::c8Peak(reinterpret_cast<const std::int8_t *>(values), count)) /
                       128.0f);
            return statistics;
        };
    }
    return pipelined(source, destination, layout, chunkSize, conversion, withDefaults, progress,
                     isCancelled, rule, devices);
}

// Widens each 8-bit value to 16 bits, with no filter, so units need no history and can be
// converted independently.
ConversionOutcome convertC8FileToC16(const QString &source, const QString &destination,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled, SourceRule rule,
                                     OutputDevices devices, const PipelineShape &shape)
{
    UnitConversion conversion;
    conversion.bytesPerSample = 2;
    conversion.outputPerValue = 2;
    conversion.convert = [](const std::byte *values, std::size_t count, std::byte *output,
                            std::vector<float> &) {
        kernel::c8ToC16(reinterpret_cast<const std::int8_t *>(values), count, output);
        // The copy's peak is not used.
        return UnitStatistics{};
    };
    // Two: the conversion takes little time beside reading one chunk and writing the
    // other, and each chunk's output is twice its size.
    PipelineShape withDefaults = shape;
    // Only an unset count is filled in, and the count for output written in place stays as the
    // caller gave it.
    if (withDefaults.chunksInFlight == 0)
        withDefaults.chunksInFlight = 2;
    return pipelined(source, destination, SampleLayout{}, copyChunkSize, conversion, withDefaults,
                     progress, isCancelled, rule, devices);
}
