// SPDX-License-Identifier: GPL-3.0-or-later
// A span of a capture written as a capture of its own.
#include "capture/CaptureCut.h"

#include "capture/BandFilter.h"
#include "capture/SampleDecoding.h"
#include "files/DerivedNames.h"
#include "metadata/DerivedFileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "metadata/SigMF.h"
#include "metadata/SigMFDocument.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 piecePairs = 1 << 18;

using Progress = std::function<void(double)>;
using Cancelled = std::function<bool()>;

struct Job
{
    const CaptureFile &capture;
    const CutRequest &request;
    SampleReader &reader;
    SafeFileWriter &writer;
    SampleFormat format;
    qint64 first;
    qint64 count;
    const Progress &progress;
    const Cancelled &cancelled;
    qint64 total;    // pairs to write in all
    qint64 done = 0; // pairs written
    std::optional<QString> error;

    bool stopped()
    {
        if (cancelled && cancelled()) {
            error = u"Cancelled"_s;
            return true;
        }
        return false;
    }
    void advance(qint64 pairs)
    {
        done += pairs;
        if (progress && total > 0)
            progress(double(done) / double(total));
    }
    bool writeBytes(const void *bytes, std::size_t size)
    {
        if (!writer.write(bytes, size)) {
            error = writer.errorString();
            return false;
        }
        return true;
    }
};

// The span's bytes as they are, in the kernel where it can (no copy through this process).
bool copySpan(Job &job)
{
    const qint64 bytesPerPair = job.capture.bytesPerPair();
    off_t offset = off_t(job.capture.headerBytes + job.first * bytesPerPair);
    qint64 left = job.count * bytesPerPair;
    std::vector<std::byte> buffer;
    bool kernelCopy = !job.writer.isStream();
    while (left > 0) {
        if (job.stopped())
            return false;
        const qint64 piece = std::min<qint64>(left, piecePairs * bytesPerPair * 16);
        qint64 copied = -1;
#ifdef __linux__
        if (kernelCopy) {
            copied = ::copy_file_range(job.reader.descriptor(), &offset, job.writer.handle(),
                                       nullptr, std::size_t(piece), 0);
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied <= 0)
                kernelCopy = false; // another file system, or none at all: copy here
        }
#else
        kernelCopy = false;
#endif
        if (copied <= 0) {
            const qint64 pairs = piece / bytesPerPair;
            const qint64 at = (qint64(offset) - job.capture.headerBytes) / bytesPerPair;
            buffer.resize(std::size_t(piece));
            if (!job.reader.readBytes(at, pairs, buffer.data())) {
                job.error = job.reader.error();
                return false;
            }
            if (!job.writeBytes(buffer.data(), std::size_t(piece)))
                return false;
            copied = piece;
            offset += off_t(piece);
        }
        left -= copied;
        job.advance(copied / bytesPerPair);
    }
    return true;
}

// Decoded, filtered when a band is kept, and encoded in the output's format.
bool convertSpan(Job &job, BandFilter *filter)
{
    const int outBytes = bytesPerSample(job.format);
    std::vector<float> values(2 * std::size_t(piecePairs));
    std::vector<std::byte> encoded(std::size_t(piecePairs) * outBytes);
    if (!filter) {
        for (qint64 at = 0; at < job.count; at += piecePairs) {
            if (job.stopped())
                return false;
            const qint64 n = std::min(piecePairs, job.count - at);
            if (!job.reader.read(job.first + at, n, values.data())) {
                job.error = job.reader.error();
                return false;
            }
            encodeSamples(job.format, values.data(), std::size_t(n), encoded.data());
            if (!job.writeBytes(encoded.data(), std::size_t(n) * outBytes))
                return false;
            job.advance(n);
        }
        return true;
    }
    // The filter sees delay() samples of context on either side of the span (zeros beyond
    // the file), and its first 2·delay() outputs belong before the span.
    filter->reset();
    const auto delay = qint64(filter->delay());
    qint64 skip = 2 * delay;
    qint64 wanted = job.count;
    std::vector<float> staged;
    bool ok = true;
    const BandFilter::Sink sink = [&](const std::complex<float> *out, std::size_t n) {
        qint64 from = std::min<qint64>(skip, qint64(n));
        skip -= from;
        const qint64 kept = std::min<qint64>(qint64(n) - from, wanted);
        if (kept <= 0 || !ok)
            return;
        staged.assign(reinterpret_cast<const float *>(out + from),
                      reinterpret_cast<const float *>(out + from + kept));
        encoded.resize(std::size_t(kept) * outBytes);
        encodeSamples(job.format, staged.data(), std::size_t(kept), encoded.data());
        ok = job.writeBytes(encoded.data(), encoded.size());
        wanted -= kept;
        job.advance(kept);
    };
    const qint64 end = job.first + job.count + delay;
    for (qint64 at = job.first - delay; at < end && ok; at += piecePairs) {
        if (job.stopped())
            return false;
        const qint64 n = std::min(piecePairs, end - at);
        if (!job.reader.read(at, n, values.data())) {
            job.error = job.reader.error();
            return false;
        }
        filter->push(values.data(), std::size_t(n), sink);
    }
    if (ok)
        filter->flush(sink);
    return ok;
}

bool writeSilence(Job &job, qint64 pairs)
{
    const std::vector<float> zeros(2 * std::size_t(std::min(pairs, piecePairs)), 0.0f);
    std::vector<std::byte> encoded(zeros.size() / 2 * bytesPerSample(job.format));
    encodeSamples(job.format, zeros.data(), zeros.size() / 2, encoded.data());
    for (qint64 at = 0; at < pairs; at += piecePairs) {
        const qint64 n = std::min(piecePairs, pairs - at);
        if (!job.writeBytes(encoded.data(), std::size_t(n) * bytesPerSample(job.format)))
            return false;
        job.advance(n);
    }
    return true;
}

// The cut's .TXT and .sigmf-meta; an earlier one that would describe other samples goes.
void writeMetadata(const CaptureFile &capture, const CutRequest &request, CutOutcome &outcome,
                   qint64 first, qint64 count)
{
    if (!capture.hasRate())
        return;
    SigMFDocument source;
    if (capture.metaExists)
        if (const Result<SigMFDocument> read = readSigMFDocument(capture.metaPath))
            source = *read;
    if (source.root().isEmpty())
        source = SigMFDocument::create(sigmfDatatype(capture.format), capture.sampleRateHz,
                                       capture.centreFrequencyHz, capture.startTime, {});
    SigMFDocument cut = source.forCut(first, count, sigmfDatatype(outcome.format), outcome.centreHz,
                                      datasetNameFor(request.output));
    if (request.repeats > 1 || request.gapPairs > 0)
        cut.setAnnotations({}); // the span's marks no longer line up with the repeats
    const DerivedFileWrite written = writeDerivedMetadata(request.output, cut);
    outcome.written << written.written;
    outcome.notes << written.notes;
    if (!written.ok())
        outcome.error = written.error;
}

} // namespace

std::optional<SampleFormat> formatNamedBy(const QString &output)
{
    // The readers' own table of names, so that what is written is read back as written.
    const Result<FileFormat> named = sampleFormatByName(output);
    if (named && named->source == FormatSource::Name)
        return named->format();
    return std::nullopt;
}

CutOutcome cutCapture(const CaptureFile &capture, const CutRequest &request,
                      const std::function<void(double)> &progress,
                      const std::function<bool()> &cancelled)
{
    CutOutcome outcome;
    // A name that says the file holds no samples would be read back as what it says (and
    // the metadata's own name would be overwritten by the metadata): refused before any
    // file is touched.
    if (!sampleFormatByName(request.output)) {
        outcome.error = QCoreApplication::translate(
                            "CaptureCut", "%1 is named as a file that holds no samples Tidewell "
                                          "reads; give it a sample file's name (.c8, .c16, .cu8, "
                                          ".cf32 or .sigmf-data)")
                            .arg(request.output);
        return outcome;
    }
    outcome.format = request.format.value_or(capture.format);
    outcome.centreHz = capture.centreFrequencyHz;
    const qint64 first = std::clamp<qint64>(request.startPair, 0, capture.pairs);
    const qint64 count = std::clamp<qint64>(request.pairCount, 0, capture.pairs - first);
    if (count == 0) {
        outcome.error = QCoreApplication::translate("CaptureCut", "the span holds no samples of %1")
                            .arg(capture.path);
        return outcome;
    }
    const bool band = request.lowHz && request.highHz;
    if (band && !capture.hasRate()) {
        outcome.error =
            QCoreApplication::translate(
                "CaptureCut", "the sample rate of %1 is not known, so no band can be kept")
                .arg(capture.path);
        return outcome;
    }
    std::unique_ptr<BandFilter> filter;
    if (band) {
        const double centre = double(capture.centreFrequencyHz);
        filter = std::make_unique<BandFilter>(double(capture.sampleRateHz), *request.lowHz - centre,
                                              *request.highHz - centre);
        outcome.centreHz = capture.centreFrequencyHz + qint64(std::llround(filter->shiftHz()));
    }

    SampleReader reader;
    if (!reader.open(capture)) {
        outcome.error = reader.error();
        return outcome;
    }
    SafeFileWriter writer;
    if (!writer.open(request.output, request.devices)) {
        outcome.error = writer.errorString();
        return outcome;
    }
    const int repeats = std::max(1, request.repeats);
    const qint64 gap = std::max<qint64>(0, request.gapPairs);
    Job job{capture, request,     reader,   writer,    outcome.format,
            first,   count,       progress, cancelled, repeats * (count + gap),
            0,       std::nullopt};
    const bool verbatim = !filter && outcome.format == capture.format;
    for (int r = 0; r < repeats; ++r) {
        const bool ok = verbatim ? copySpan(job) : convertSpan(job, filter.get());
        if (!ok || (gap > 0 && !writeSilence(job, gap)))
            break;
    }
    if (job.error) {
        writer.discard();
        outcome.error = job.error;
        outcome.cancelled = cancelled && cancelled();
        return outcome;
    }
    const bool stream = writer.isStream();
    if (!writer.commit()) {
        outcome.error = writer.errorString();
        return outcome;
    }
    outcome.pairs = job.done;
    if (request.writeMetadata && !stream)
        writeMetadata(capture, request, outcome, first, count);
    return outcome;
}
