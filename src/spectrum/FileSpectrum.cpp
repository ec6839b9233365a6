// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a whole sample file: its average, and a waterfall of rows over time.
#include "spectrum/FileSpectrum.h"

#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"

#include "conversion/WorkerThreads.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readBytes = 4 * 1024 * 1024;
// Pairs of one span: the segments starting in a span are averaged in single precision by
// one engine, and the spans' averages added in double precision in their order. Spans
// are fixed by the file and the request alone, so that the result is the same whichever
// thread takes a span, and a file read in turn gives the same.
constexpr qint64 spanPairs = 2 * 1024 * 1024;
// Pairs of one read of a span.
constexpr qint64 piecePairs = 65536;

// Adds each span's average to its row's and each row's to the file's, weighted by their
// segments, and keeps the rows' columns.
class RowCollector
{
public:
    RowCollector(FileSpectrum &result, int bins)
        : m_result(result), m_power(bins), m_dbfs(bins), m_row(bins, 0.0), m_sum(bins, 0.0)
    {
    }

    // The mean power of `segments` segments of the row being collected.
    void addSpan(std::span<const float> power, qint64 segments)
    {
        for (std::size_t k = 0; k < power.size(); ++k)
            m_row[k] += double(power[k]) * double(segments);
        m_rowSegments += segments;
    }

    void addSpan(SpectrumEngine &engine)
    {
        const qint64 segments = engine.segmentCount();
        engine.takePower(m_power);
        addSpan(m_power, segments);
    }

    void finishRow()
    {
        const double segments = std::max<double>(1.0, double(m_rowSegments));
        for (std::size_t k = 0; k < m_row.size(); ++k) {
            m_power[k] = float(m_row[k] / segments);
            m_sum[k] += m_row[k];
        }
        std::fill(m_row.begin(), m_row.end(), 0.0);
        m_result.segments += m_rowSegments;
        m_rowSegments = 0;
        powerToDBFS(m_power, m_dbfs);
        const auto row = std::span(m_result.rowsDBFS)
                             .subspan(std::size_t(m_result.rowCount) * m_result.columns,
                                      std::size_t(m_result.columns));
        reduceToColumns(m_dbfs, row);
        ++m_result.rowCount;
    }

    void finishAverage()
    {
        m_result.averageDBFS.resize(m_sum.size());
        // With no segments the sums are zero; dividing by 1 gives zero power, which powerToDBFS
        // lifts to its floor of -200 dB.
        const double segments = std::max<double>(1.0, double(m_result.segments));
        for (std::size_t k = 0; k < m_sum.size(); ++k)
            m_result.averageDBFS[k] = powerToDBFS(float(m_sum[k] / segments));
    }

private:
    FileSpectrum &m_result;
    std::vector<float> m_power;
    std::vector<float> m_dbfs;
    std::vector<double> m_row;
    qint64 m_rowSegments = 0;
    std::vector<double> m_sum;
};

// How the file's segments fall into rows and spans. Row r holds the segments
// [T·r/rows, T·(r + 1)/rows) of the T segments; its spans start at its first segment
// and every spanSegments() after.
struct Segmentation
{
    qint64 hop = 512;
    qint64 totalSegments = 0;
    int rows = 1;

    qint64 spanSegments() const { return std::max<qint64>(1, spanPairs / hop); }
    qint64 rowStart(int row) const { return totalSegments * row / rows; }
    // A segment is complete once the pairs up to its start plus two hops are fed.
    qint64 pairsFor(qint64 segments) const { return segments * hop + hop; }
};

struct Span
{
    int row = 0;
    qint64 firstSegment = 0;
    qint64 endSegment = 0;
    bool lastOfRow = false;
};

// The spans of every row, in order.
std::vector<Span> spansOf(const Segmentation &cut)
{
    std::vector<Span> spans;
    for (int row = 0; row < cut.rows; ++row) {
        const qint64 end = cut.rowStart(row + 1);
        qint64 first = cut.rowStart(row);
        do {
            const qint64 spanEnd = std::min(end, first + cut.spanSegments());
            spans.push_back({row, first, spanEnd, spanEnd == end});
            first = spanEnd;
        } while (first < end);
    }
    return spans;
}

QString readFailure(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("FileSpectrum", "Could not read ") + path + u": "_s + reason;
}

// The spans read at their places in the file and transformed on every core, a few per
// thread ahead, and collected in order.
Result<void> collectInParallel(QFile &file, const QString &path, const FileSpectrumRequest &request,
                               const Segmentation &cut, RowCollector &collector,
                               const std::function<void(double)> &progress,
                               const std::function<bool()> &cancelled)
{
    const std::vector<Span> spans = spansOf(cut);
    WorkerThreads workers(request.threads);
    const std::size_t batch = 3 * workers.count();
    const int bytesPerPair = bytesPerSample(request.layout.format);
    struct Worker
    {
        std::unique_ptr<SpectrumEngine> engine;
        std::vector<std::byte> bytes;
    };
    std::vector<Worker> own(workers.count());
    struct Done
    {
        std::vector<float> power;
        qint64 segments = 0;
        bool read = false;
    };
    std::vector<Done> done(batch);
    const qint64 totalPairs = cut.pairsFor(cut.totalSegments);
    for (std::size_t first = 0; first < spans.size(); first += batch) {
        if (cancelled && cancelled())
            return Failure(QCoreApplication::translate("FileSpectrum", "Cancelled"));
        const std::size_t count = std::min(batch, spans.size() - first);
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t left = count;
        for (std::size_t i = 0; i < count; ++i) {
            workers.post([&, i](std::size_t worker) {
                const Span &span = spans[first + i];
                Worker &mine = own[worker];
                if (!mine.engine)
                    mine.engine =
                        std::make_unique<SpectrumEngine>(request.bins, FftPlanning::reproducible);
                // Read and fed a piece at a time, which stays in this core's cache.
                const qint64 pairs = cut.pairsFor(span.endSegment) - span.firstSegment * cut.hop;
                const qint64 at =
                    request.layout.headerBytes + span.firstSegment * cut.hop * qint64(bytesPerPair);
                mine.bytes.resize(std::size_t(piecePairs * bytesPerPair));
                mine.engine->reset();
                Done &out = done[i];
                out.read = true;
                for (qint64 fed = 0; fed < pairs && out.read;) {
                    const qint64 now = std::min(piecePairs, pairs - fed);
                    const std::size_t want = std::size_t(now * bytesPerPair);
                    const off_t offset = off_t(at + fed * bytesPerPair);
                    std::size_t got = 0;
                    while (got < want) {
                        const ssize_t n = ::pread(file.handle(), mine.bytes.data() + got,
                                                  want - got, offset + off_t(got));
                        if (n < 0 && errno == EINTR)
                            continue;
                        if (n <= 0)
                            break;
                        got += std::size_t(n);
                    }
                    out.read = got == want;
                    if (out.read)
                        mine.engine->addSamples(request.layout.format, mine.bytes.data(),
                                                std::size_t(now));
                    fed += now;
                }
                if (out.read) {
                    out.segments = mine.engine->segmentCount();
                    out.power.resize(std::size_t(request.bins));
                    mine.engine->takePower(out.power);
                }
                const std::lock_guard lock(mutex);
                if (--left == 0)
                    finished.notify_one();
            });
        }
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return left == 0; });
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!done[i].read)
                return Failure(
                    readFailure(path, QCoreApplication::translate(
                                          "FileSpectrum", "it became shorter while it was read")));
            collector.addSpan(done[i].power, done[i].segments);
            if (spans[first + i].lastOfRow)
                collector.finishRow();
        }
        if (progress && totalPairs > 0)
            progress(double(cut.pairsFor(spans[first + count - 1].endSegment)) /
                     double(totalPairs));
    }
    return {};
}

} // namespace

Result<FileSpectrum> computeFileSpectrum(const QString &path, const FileSpectrumRequest &request,
                                         const std::function<void(double)> &progress,
                                         const std::function<bool()> &cancelled)
{
    FileSpectrum result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QCoreApplication::translate("FileSpectrum", "Could not open ") + path +
                       u": "_s + file.errorString());
    const int bytesPerPair = bytesPerSample(request.layout.format);
    const qint64 totalPairs = request.layout.sampleCount(file.size());
    Segmentation cut;
    cut.hop = request.bins / 2;
    cut.totalSegments = totalPairs >= request.bins ? (totalPairs - request.bins) / cut.hop + 1 : 0;
    cut.rows = int(std::clamp<qint64>(cut.totalSegments, 1, std::max(1, request.rows)));
    result.columns = request.columns;
    result.rowsDBFS.assign(std::size_t(cut.rows) * request.columns, silenceDBFS);
    RowCollector collector(result, request.bins);

    const int threads = request.threads > 0 ? request.threads : WorkerThreads::available();
    if (!file.isSequential() && threads > 1 && cut.totalSegments > cut.spanSegments()) {
        const Result<void> collected =
            collectInParallel(file, path, request, cut, collector, progress, cancelled);
        if (!collected)
            return Failure(collected.error());
        collector.finishAverage();
        result.pairs = totalPairs;
        return result;
    }

    // Bytes of samples left to read, what follows them being no samples; a stream is read
    // to its end.
    qint64 unread = file.isSequential() ? std::numeric_limits<qint64>::max()
                                        : request.layout.sampleBytes(file.size());
    if (request.layout.headerBytes > 0 &&
        (file.isSequential() ? file.skip(request.layout.headerBytes) != request.layout.headerBytes
                             : !file.seek(request.layout.headerBytes)))
        return Failure(QCoreApplication::translate("FileSpectrum", "Could not read ") + path +
                       u": "_s + file.errorString());
    const int rows = cut.rows;
    SpectrumEngine engine(request.bins, FftPlanning::reproducible);
    std::vector<char> buffer(std::size_t(readBytes) + 8); // and a carried partial sample
    std::size_t carried = 0;                              // bytes of a pair split between reads
    qint64 fed = 0;
    // A span ends after the pairs that complete its segments; the last one at the end.
    int row = 0;
    qint64 spanStart = 0; // first segment of the span being fed
    const auto spanEndSegment = [&] {
        const qint64 end = spanStart + cut.spanSegments();
        return row + 1 < rows ? std::min(end, cut.rowStart(row + 1)) : end;
    };
    const auto feed = [&](const char *bytes, qint64 pairs) {
        engine.addSamples(request.layout.format, reinterpret_cast<const std::byte *>(bytes),
                          std::size_t(pairs));
        fed += pairs;
    };
    for (;;) {
        if (cancelled && cancelled())
            return Failure(QCoreApplication::translate("FileSpectrum", "Cancelled"));
        const qint64 got = file.read(buffer.data() + carried, std::min(readBytes, unread));
        if (got < 0)
            return Failure(QCoreApplication::translate("FileSpectrum", "Could not read ") + path +
                           u": "_s + file.errorString());
        if (got == 0)
            break;
        unread -= got;
        const std::size_t available = carried + std::size_t(got);
        const qint64 pairs = qint64(available) / bytesPerPair;
        const char *cursor = buffer.data();
        qint64 left = pairs;
        while (left > 0) {
            const qint64 endSegment = spanEndSegment();
            const qint64 now = std::min(left, cut.pairsFor(endSegment) - fed);
            feed(cursor, now);
            cursor += now * bytesPerPair;
            left -= now;
            if (fed == cut.pairsFor(endSegment)) {
                collector.addSpan(engine);
                spanStart = endSegment;
                if (row + 1 < rows && spanStart == cut.rowStart(row + 1)) {
                    collector.finishRow();
                    ++row;
                }
            }
        }
        carried = available - std::size_t(pairs) * bytesPerPair;
        std::copy_n(buffer.data() + pairs * bytesPerPair, carried, buffer.data());
        if (progress && totalPairs > 0)
            progress(double(fed) / double(totalPairs));
    }
    collector.addSpan(engine);
    collector.finishRow();
    collector.finishAverage();
    result.pairs = fed;
    return result;
}
