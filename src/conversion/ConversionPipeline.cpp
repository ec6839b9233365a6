// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming behind the file jobs: reads ahead, converts work units on every core and
// writes each unit's output at its place in the destination as soon as it is ready.
#include "conversion/ConversionPipeline.h"

#include "conversion/MappedOutput.h"
#include "conversion/PageAlignedBuffer.h"
#include "conversion/WorkerThreads.h"
#include "process/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

Failure<PipelineFailure> failure(PipelineFailure::Kind kind, int error = 0)
{
    return {PipelineFailure{kind, error}};
}

// A read that did not happen: the job stopped or was cancelled while waiting for input.
Failure<ReadFailure> readCancelled()
{
    return {ReadFailure{true, 0}};
}

constexpr int slowSourcePollMilliseconds = 100;

// What the next read asks for: a chunk, or what is left before the read limit.
std::size_t readSize(const PipelineFiles &files, std::size_t chunkSize, qint64 bytesRead)
{
    if (files.readLimit < 0)
        return chunkSize;
    return std::size_t(std::clamp<qint64>(files.readLimit - bytesRead, 0, qint64(chunkSize)));
}

// One core is left to the job's thread, whose writes bound the job once the conversion
// runs on every other core; on two cores both convert. Output the converting threads
// place themselves leaves the job's thread little to do: every core converts then.
int convertingThreads(bool placed)
{
    const int available = WorkerThreads::available();
    return available > 2 && !placed ? available - 1 : available;
}

// Who puts a unit's output into the destination.
enum class Placement {
    byJob,      // the job's thread, in order, through PipelineFiles::write
    positioned, // the converting thread, with pwrite() at the unit's place
    mapped,     // the converting thread, copying into the destination's mapped pages
};

std::size_t chunksInFlight(const PipelineShape &shape, bool inPlace)
{
    const std::size_t count = inPlace && shape.chunksInFlightInPlace > 0
                                  ? shape.chunksInFlightInPlace
                                  : shape.chunksInFlight;
    return std::max<std::size_t>(2, count);
}

// The output of the whole samples of a source of `inputSize` bytes.
qint64 expectedOutputBytes(qint64 inputSize, const UnitConversion &conversion)
{
    const qint64 samples = inputSize / conversion.bytesPerSample;
    return samples * 2 * qint64(conversion.outputPerValue);
}

// Input values of one work unit: a whole number of samples, about the output asked for.
std::size_t unitValues(const PipelineShape &shape, const UnitConversion &conversion)
{
    return std::max<std::size_t>(
        2, shape.unitOutputBytes / std::max<std::size_t>(1, conversion.outputPerValue) / 2 * 2);
}

// The values carried between reads: the partial sample a read ended in, and the history
// of values before the next chunk's first, which a unit's filter reads.
class ChunkFraming
{
public:
    ChunkFraming(const UnitConversion &conversion)
        : m_sampleSize(std::size_t(conversion.bytesPerSample)),
          m_history(conversion.historyValues * (m_sampleSize / 2), conversion.historyFill)
    {
    }

    // Places the carried partial sample and the history before the `got` bytes read at
    // `readAt` (which has room before it) and returns where the whole samples start;
    // `usable` is then their length in bytes.
    std::byte *frame(std::byte *readAt, std::size_t got, std::size_t &usable)
    {
        std::byte *const pending = readAt - m_carry.size();
        std::copy(m_carry.begin(), m_carry.end(), pending);
        std::copy(m_history.begin(), m_history.end(), pending - m_history.size());
        const std::size_t pendingLength = m_carry.size() + got;
        usable = pendingLength / m_sampleSize * m_sampleSize;
        m_carry.assign(pending + usable, pending + pendingLength);
        // The history of the next chunk: the last values before its first, which reach
        // back into this chunk's own history when the read was short.
        if (usable > 0)
            std::copy(pending + usable - m_history.size(), pending + usable, m_history.begin());
        return pending;
    }

private:
    const std::size_t m_sampleSize;
    std::vector<std::byte> m_history;
    std::vector<std::byte> m_carry;
};

// False when the job stops or is cancelled first. A slow source (a pipe) is waited on
// with a wake-up (`wake`, where valid), since nothing can interrupt a read from another
// thread, and is polled for cancellation too, as a signal would end a read waiting in a
// job reading in turn.
bool waitForInput(int input, int wake, const std::function<bool()> &stopOrCancel)
{
    for (;;) {
        pollfd waiting[2] = {{input, POLLIN, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(waiting, wake >= 0 ? 2 : 1, slowSourcePollMilliseconds);
        if (ready < 0 && errno != EINTR)
            return true; // the read reports what is wrong
        if (ready > 0 && wake >= 0 && waiting[1].revents != 0)
            return false;
        if (ready > 0 && waiting[0].revents != 0)
            return true;
        if (stopOrCancel())
            return false;
    }
}

// One read of the source, cut into units for the workers, and its output.
struct Chunk
{
    PageAlignedBuffer input;     // a page for the history and carry, then the read
    PageAlignedBuffer output;    // the chunk's output, each unit writing its own part
    std::byte *values = nullptr; // the chunk's first whole sample
    std::size_t valueCount = 0;
    std::size_t outputBytes = 0;
    std::vector<char> unitDone; // each unit's output: 0 not yet, else a UnitOutput
    std::size_t unitsLeft = 0;  // not converted yet
    UnitStatistics statistics;
    qint64 samples = 0;
    qint64 bytesRead = 0;    // of the source, once this chunk was read
    qint64 outputOffset = 0; // of its first output byte in the destination
};

enum UnitOutput : char {
    inChunk = 1, // in the chunk's output, to be written
    inPlace = 2, // in the destination already, put there by its converting thread
};

// Three kinds of thread share a ring of chunks: a reader that reads ahead into free
// chunks and hands out their units, the workers that convert units as they come, and
// the job's own thread, which writes the units in order as they are done, reports
// progress once per chunk and polls for cancellation. Concurrent writes to one file wait
// on each other in the kernel, spinning, so on many cores the writes stay on one
// thread. Where the destination is a file in memory of the job's own, the workers put
// their units into it themselves instead (Placement), and the job's thread waits for
// whole chunks and writes only a unit the file system had no room for.
class Pipeline
{
public:
    Pipeline(const PipelineFiles &files, std::size_t chunkSize, const UnitConversion &conversion,
             const PipelineShape &shape, const ProgressCallback &progress,
             const CancelCheck &isCancelled, Placement placement,
             std::unique_ptr<MappedOutput> mapped)
        : m_files(files), m_chunkSize(chunkSize), m_conversion(conversion), m_progress(progress),
          m_isCancelled(isCancelled),
          m_chunks(chunksInFlight(shape, placement != Placement::byJob)),
          m_unitValues(unitValues(shape, conversion)), m_framing(conversion),
          m_placement(placement), m_mapped(std::move(mapped)),
          m_workers(shape.threads > 0 ? shape.threads
                                      : convertingThreads(placement != Placement::byJob))
    {
        m_scratch.resize(m_workers.count());
        if (placed()) {
            m_unitOutput.resize(m_workers.count());
            for (PageAlignedBuffer &output : m_unitOutput)
                output.resize(m_unitValues * m_conversion.outputPerValue);
        }
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            m_wakeReader = UniqueFd(ends[0]);
            m_wakeReaderWrite = UniqueFd(ends[1]);
            ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
            ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        }
    }

    // On an early end the reader stops and units still queued are skipped; the workers
    // are joined before anything they use goes away.
    ~Pipeline()
    {
        m_abandoned.store(true);
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_unitReady.notify_all();
        if (m_wakeReaderWrite.isValid()) {
            const char wake = 0;
            [[maybe_unused]] const ssize_t written = ::write(m_wakeReaderWrite.get(), &wake, 1);
        }
        if (m_reader.joinable())
            m_reader.join();
    }

    PipelineResult run()
    {
        if (cancelled())
            return failure(PipelineFailure::Kind::cancelled);
        const std::size_t page = PageAlignedBuffer::pageSize();
        for (Chunk &chunk : m_chunks) {
            chunk.input.resize(page + m_chunkSize);
            // A carried partial sample makes a chunk up to one sample longer than its read.
            const std::size_t longest = m_chunkSize + std::size_t(m_conversion.bytesPerSample);
            if (!m_conversion.unchanged)
                chunk.output.resize(longest / valueSize() * m_conversion.outputPerValue);
        }
        m_reader = std::thread([this] { readAhead(); });
        for (;;) {
            Chunk *chunk = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_oldest < m_next || m_readerDone; });
                if (m_oldest == m_next) {
                    if (m_readError)
                        return failure(PipelineFailure::Kind::read, *m_readError);
                    if (m_readCancelled)
                        return failure(PipelineFailure::Kind::cancelled);
                    break;
                }
                chunk = &m_chunks[slot(m_oldest)];
            }
            // Placed units are waited for all at once, which wakes this thread once a
            // chunk; else unit by unit, as each is ready: its output is still in a cache
            // then.
            if (placed()) {
                std::unique_lock lock(m_mutex);
                m_unitReady.wait(lock, [chunk] { return chunk->unitsLeft == 0; });
            }
            for (std::size_t unit = 0; unit < chunk->unitDone.size(); ++unit) {
                char done = 0;
                {
                    std::unique_lock lock(m_mutex);
                    m_unitReady.wait(lock, [chunk, unit] { return chunk->unitDone[unit] != 0; });
                    done = chunk->unitDone[unit];
                }
                if (done == inPlace)
                    continue;
                const std::size_t first = unit * m_unitValues * m_conversion.outputPerValue;
                const std::size_t bytes = std::min(m_unitValues * m_conversion.outputPerValue,
                                                   chunk->outputBytes - first);
                const bool written = placed()
                                         ? writeAllAt(m_files.output, outputOf(*chunk) + first,
                                                      bytes, chunk->outputOffset + qint64(first))
                                         : write(outputOf(*chunk) + first, bytes);
                if (!written)
                    return failure(PipelineFailure::Kind::write, errno);
            }
            m_outputBytes += qint64(chunk->outputBytes);
            if (m_mapped)
                m_mapped->release(chunk->outputOffset, chunk->outputBytes);
            m_result.samples += chunk->samples;
            m_result.statistics.add(chunk->statistics);
            if (m_files.inputSize > 0 && m_progress)
                m_progress(std::min(1.0, double(chunk->bytesRead) / double(m_files.inputSize)));
            {
                const std::lock_guard lock(m_mutex);
                ++m_oldest;
            }
            m_changed.notify_all();
            if (cancelled())
                return failure(PipelineFailure::Kind::cancelled);
        }
        if (m_mapped && !m_mapped->finish(m_outputBytes))
            return failure(PipelineFailure::Kind::write, errno);
        return m_result;
    }

private:
    std::size_t valueSize() const { return std::size_t(m_conversion.bytesPerSample) / 2; }
    std::size_t slot(std::size_t chunk) const { return chunk % m_chunks.size(); }
    bool cancelled() const { return m_isCancelled && m_isCancelled(); }
    bool placed() const { return m_placement != Placement::byJob; }
    std::byte *outputOf(Chunk &chunk) const
    {
        return m_conversion.unchanged ? chunk.values : chunk.output.data();
    }
    bool write(const std::byte *bytes, std::size_t count) const
    {
        return m_files.write ? m_files.write(bytes, count) : writeAll(m_files.output, bytes, count);
    }

    // The reader's thread.
    void readAhead()
    {
        const std::size_t page = PageAlignedBuffer::pageSize();
        qint64 bytesRead = 0;
        bool drainedAtEnd = false;
        for (;;) {
            std::size_t next = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(
                    lock, [this] { return m_stopping || m_next - m_oldest < m_chunks.size(); });
                if (m_stopping)
                    return;
                next = m_next;
            }
            Chunk &chunk = m_chunks[slot(next)];
            std::byte *const readAt = chunk.input.data() + page;
            const auto stopOrCancel = [this] {
                const std::lock_guard lock(m_mutex);
                return m_stopping || cancelled();
            };
            const Result<std::size_t, ReadFailure> got =
                !m_wakeReader.isValid() ||
                        waitForInput(m_files.input, m_wakeReader.get(), stopOrCancel)
                    ? readRetrying(m_files.input, readAt, readSize(m_files, m_chunkSize, bytesRead),
                                   stopOrCancel)
                    : readCancelled();
            if (!got || *got == 0) {
                std::unique_lock lock(m_mutex);
                if (got && !drainedAtEnd) {
                    // The end, unless the source grows while the last chunks are written
                    // and reported, as it could between the reads of a job reading in turn.
                    m_changed.wait(lock, [this] { return m_stopping || m_oldest == m_next; });
                    drainedAtEnd = true;
                    continue;
                }
                if (!got && got.error().cancelled)
                    m_readCancelled = true;
                else if (!got)
                    m_readError = got.error().error;
                m_readerDone = true;
                lock.unlock();
                m_changed.notify_all();
                return;
            }
            drainedAtEnd = false;
            bytesRead += qint64(*got);
            cut(chunk, readAt, *got, bytesRead);
        }
    }

    // Places the carried partial sample and the history before the read, and hands out
    // the whole samples in units. Runs on the reader's thread.
    void cut(Chunk &chunk, std::byte *readAt, std::size_t got, qint64 bytesRead)
    {
        std::size_t usable = 0;
        std::byte *const pending = m_framing.frame(readAt, got, usable);
        if (usable == 0)
            return;
        const std::size_t sampleSize = std::size_t(m_conversion.bytesPerSample);

        const std::size_t values = usable / valueSize();
        const std::size_t units = (values + m_unitValues - 1) / m_unitValues;
        chunk.values = pending;
        chunk.valueCount = values;
        chunk.outputBytes = values * m_conversion.outputPerValue;
        chunk.statistics = {};
        chunk.samples = qint64(usable / sampleSize);
        chunk.bytesRead = bytesRead;
        chunk.outputOffset = m_outputCut;
        m_outputCut += qint64(chunk.outputBytes);
        {
            const std::lock_guard lock(m_mutex);
            chunk.unitDone.assign(units, 0);
            chunk.unitsLeft = units;
            ++m_next;
        }
        m_changed.notify_all();
        for (std::size_t unit = 0; unit < units; ++unit) {
            m_workers.post(
                [this, &chunk, unit](std::size_t worker) { convertUnit(chunk, unit, worker); });
        }
    }

    void convertUnit(Chunk &chunk, std::size_t unit, std::size_t worker)
    {
        const std::size_t first = unit * m_unitValues;
        const std::size_t count = std::min(m_unitValues, chunk.valueCount - first);
        std::byte *const inChunkOutput = outputOf(chunk) + first * m_conversion.outputPerValue;
        const std::size_t bytes = count * m_conversion.outputPerValue;
        char done = inChunk;
        UnitStatistics statistics;
        if (!m_abandoned.load(std::memory_order_relaxed)) {
            const std::byte *values = chunk.values + first * valueSize();
            if (placed()) {
                // Converted where it stays in this core's cache, then put in place; a
                // unit the file system has no room for goes to the job's thread to write,
                // which says why.
                std::byte *own = m_unitOutput[worker].data();
                statistics = m_conversion.convert(values, count, own, m_scratch[worker]);
                const qint64 offset =
                    chunk.outputOffset + qint64(first * m_conversion.outputPerValue);
                if (m_mapped ? m_mapped->copyIn(offset, own, bytes)
                             : writeAllAt(m_files.output, own, bytes, offset))
                    done = inPlace;
                else
                    std::memcpy(inChunkOutput, own, bytes);
            } else {
                statistics = m_conversion.convert(values, count, inChunkOutput, m_scratch[worker]);
            }
        }
        bool awaited = false;
        {
            const std::lock_guard lock(m_mutex);
            chunk.statistics.add(statistics);
            chunk.unitDone[unit] = done;
            awaited = !placed() || --chunk.unitsLeft == 0;
        }
        if (awaited)
            m_unitReady.notify_one();
    }

    const PipelineFiles m_files;
    const std::size_t m_chunkSize;
    const UnitConversion &m_conversion;
    const ProgressCallback &m_progress;
    const CancelCheck &m_isCancelled;

    // Guards the counters and flags below and each chunk's unitDone and statistics.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_unitReady; // for the job's thread alone: units converted
    std::size_t m_next = 0;              // chunks read and handed out
    std::size_t m_oldest = 0;            // chunks written
    bool m_readerDone = false;
    bool m_readCancelled = false;
    std::optional<int> m_readError;
    bool m_stopping = false;
    std::atomic<bool> m_abandoned = false;

    std::vector<Chunk> m_chunks;
    const std::size_t m_unitValues;
    ChunkFraming m_framing;   // the reader's own
    qint64 m_outputCut = 0;   // output bytes of the chunks handed out; the reader's own
    qint64 m_outputBytes = 0; // output bytes of the chunks done; the job thread's own
    const Placement m_placement;
    std::unique_ptr<MappedOutput> m_mapped; // where m_placement is mapped

    PipelineTotals m_result;
    std::vector<std::vector<float>> m_scratch;
    std::vector<PageAlignedBuffer> m_unitOutput; // each worker's, where it places its output
    UniqueFd m_wakeReader;
    UniqueFd m_wakeReaderWrite;
    std::thread m_reader;
    // Last, so that its threads are joined first.
    WorkerThreads m_workers;
};

} // namespace

Result<std::size_t, ReadFailure> readRetrying(int fd, std::byte *into, std::size_t count,
                                              const CancelCheck &cancelled)
{
    if (count == 0)
        return std::size_t(0);
    for (;;) {
        const ssize_t got = ::read(fd, into, count);
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            return Failure<ReadFailure>{ReadFailure{false, errno}};
        if (cancelled && cancelled())
            return readCancelled();
    }
}

namespace {

// Every byte through `once` (a write of the bytes left, at the offset reached), retried
// after a signal; false with errno set on a failure.
template <typename Write>
bool writeEvery(const std::byte *bytes, std::size_t count, const Write &once)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t written = once(bytes + done, count - done, done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}

} // namespace

bool writeAll(int fd, const std::byte *bytes, std::size_t count)
{
    return writeEvery(bytes, count, [fd](const std::byte *from, std::size_t left, std::size_t) {
        return ::write(fd, from, left);
    });
}

bool writeAllAt(int fd, const std::byte *bytes, std::size_t count, qint64 offset)
{
    return writeEvery(bytes, count,
                      [fd, offset](const std::byte *from, std::size_t left, std::size_t done) {
                          return ::pwrite(fd, from, left, off_t(offset + qint64(done)));
                      });
}

namespace {

// The job on its own thread alone, for one converting thread: read, convert and write in
// turn, each unit written as soon as it is converted, while its output is in the cache.
// Handing work to other threads would only add switches on one core. The same chunks,
// units, progress and cancellation points as the pipeline's.
PipelineResult convertInTurn(const PipelineFiles &files, std::size_t chunkSize,
                             const UnitConversion &conversion, const PipelineShape &shape,
                             const ProgressCallback &progress, const CancelCheck &isCancelled)
{
    const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
    if (cancelled())
        return failure(PipelineFailure::Kind::cancelled);
    const std::size_t page = PageAlignedBuffer::pageSize();
    const std::size_t valueSize = std::size_t(conversion.bytesPerSample) / 2;
    const std::size_t perUnit = unitValues(shape, conversion);
    PageAlignedBuffer input(page + chunkSize);
    PageAlignedBuffer output(conversion.unchanged ? 0 : perUnit * conversion.outputPerValue);
    std::byte *const readAt = input.data() + page;
    std::vector<float> scratch;
    ChunkFraming framing(conversion);
    const bool pollable = [&files] {
        struct stat attributes
        {
        };
        return ::fstat(files.input, &attributes) == 0 && !S_ISREG(attributes.st_mode);
    }();

    PipelineTotals result;
    qint64 bytesRead = 0;
    for (;;) {
        const Result<std::size_t, ReadFailure> got =
            !pollable || waitForInput(files.input, -1, cancelled)
                ? readRetrying(files.input, readAt, readSize(files, chunkSize, bytesRead),
                               cancelled)
                : readCancelled();
        if (!got && got.error().cancelled)
            return failure(PipelineFailure::Kind::cancelled);
        if (!got)
            return failure(PipelineFailure::Kind::read, got.error().error);
        if (*got == 0)
            break;
        bytesRead += qint64(*got);
        std::size_t usable = 0;
        std::byte *const values = framing.frame(readAt, *got, usable);
        if (usable == 0)
            continue;
        const std::size_t valueCount = usable / valueSize;
        for (std::size_t first = 0; first < valueCount; first += perUnit) {
            const std::size_t count = std::min(perUnit, valueCount - first);
            std::byte *const unit = values + first * valueSize;
            std::byte *const converted = conversion.unchanged ? unit : output.data();
            result.statistics.add(conversion.convert(unit, count, converted, scratch));
            const std::size_t bytes = count * conversion.outputPerValue;
            if (!(files.write ? files.write(converted, bytes)
                              : writeAll(files.output, converted, bytes)))
                return failure(PipelineFailure::Kind::write, errno);
        }
        result.samples += qint64(usable / std::size_t(conversion.bytesPerSample));
        if (files.inputSize > 0 && progress)
            progress(std::min(1.0, double(bytesRead) / double(files.inputSize)));
        if (cancelled())
            return failure(PipelineFailure::Kind::cancelled);
    }
    return result;
}

} // namespace

PipelineResult runConversionPipeline(const PipelineFiles &files, std::size_t chunkSize,
                                     const UnitConversion &conversion, const PipelineShape &shape,
                                     const ProgressCallback &progress,
                                     const CancelCheck &isCancelled)
{
    const int threads = shape.threads > 0 ? shape.threads : convertingThreads(false);
    if (threads == 1)
        return convertInTurn(files, chunkSize, conversion, shape, progress, isCancelled);
    // A file in memory is written by the converting threads themselves: below four
    // threads with pwrite(), whose turns in the kernel cost them less than a mapping's
    // page faults; from four on into a mapping, whose faults are taken on every core at
    // once. Playback x7 (medians at load 5-7): on two cores 102 ms so against 118 written
    // by the job's thread and 130 mapped; on three 87 against 90 mapped; on four 82
    // against 73 mapped; on eight 85 against 55 mapped. On a disk the job's thread
    // writes, which has the disk start on each part as it goes.
    Placement placement = Placement::byJob;
    std::unique_ptr<MappedOutput> mapped;
    if (files.placeable && !conversion.unchanged && MappedOutput::suits(files.output)) {
        if (threads < 4) {
            placement = Placement::positioned;
        } else if (files.inputSize > 0) {
            mapped =
                MappedOutput::open(files.output, expectedOutputBytes(files.inputSize, conversion));
            if (mapped)
                placement = Placement::mapped;
        }
    }
    Pipeline pipeline(files, chunkSize, conversion, shape, progress, isCancelled, placement,
                      std::move(mapped));
    return pipeline.run();
}
