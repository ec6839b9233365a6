// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a whole sample file: its average, and a waterfall of rows over time.
#include "spectrum/FileSpectrum.h"

#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 readBytes = 4 * 1024 * 1024;

// Adds one row's average to the file's, weighted by its segments, and keeps its columns.
class RowCollector
{
public:
    RowCollector(FileSpectrum &result, int bins)
        : m_result(result), m_power(bins), m_dbfs(bins), m_sum(bins, 0.0)
    {
    }

    void finishRow(SpectrumEngine &engine)
    {
        const auto segments = double(engine.segmentCount());
        engine.takePower(m_power);
        for (std::size_t k = 0; k < m_power.size(); ++k)
            m_sum[k] += double(m_power[k]) * segments;
        m_result.segments += qint64(segments);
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
        const double segments = std::max<double>(1.0, double(m_result.segments));
        for (std::size_t k = 0; k < m_sum.size(); ++k)
            m_result.averageDBFS[k] = powerToDBFS(float(m_sum[k] / segments));
    }

private:
    FileSpectrum &m_result;
    std::vector<float> m_power;
    std::vector<float> m_dbfs;
    std::vector<double> m_sum;
};

} // namespace

Result<FileSpectrum> computeFileSpectrum(const QString &path, const FileSpectrumRequest &request,
                                         const std::function<void(double)> &progress,
                                         const std::function<bool()> &cancelled)
{
    FileSpectrum result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(u"Could not open "_s + path + u": "_s + file.errorString());
    const int bytesPerPair = bytesPerSample(request.layout.format);
    const qint64 totalPairs = request.layout.sampleCount(file.size());
    // Bytes of samples left to read, what follows them being no samples; a stream is read
    // to its end.
    qint64 unread = file.isSequential() ? std::numeric_limits<qint64>::max()
                                        : request.layout.sampleBytes(file.size());
    if (request.layout.headerBytes > 0 &&
        (file.isSequential() ? file.skip(request.layout.headerBytes) != request.layout.headerBytes
                             : !file.seek(request.layout.headerBytes)))
        return Failure(u"Could not read "_s + path + u": "_s + file.errorString());
    const qint64 hop = request.bins / 2;
    const qint64 totalSegments =
        totalPairs >= request.bins ? (totalPairs - request.bins) / hop + 1 : 0;
    const int rows = int(std::clamp<qint64>(totalSegments, 1, std::max(1, request.rows)));
    result.columns = request.columns;
    result.rowsDBFS.assign(std::size_t(rows) * request.columns, silenceDBFS);

    SpectrumEngine engine(request.bins);
    RowCollector collector(result, request.bins);
    std::vector<char> buffer(std::size_t(readBytes) + 8); // and a carried partial sample
    std::size_t carried = 0;                              // bytes of a pair split between reads
    qint64 fed = 0;
    // Row r ends after the pairs that complete its share of the segments.
    const auto rowEnd = [&](int row) {
        const qint64 segmentsBefore = totalSegments * (row + 1) / rows;
        return row + 1 == rows ? totalPairs : segmentsBefore * hop + hop;
    };
    int row = 0;
    const auto feed = [&](const char *bytes, qint64 pairs) {
        engine.addSamples(request.layout.format, reinterpret_cast<const std::byte *>(bytes),
                          std::size_t(pairs));
        fed += pairs;
    };
    for (;;) {
        if (cancelled && cancelled())
            return Failure(u"Cancelled"_s);
        const qint64 got = file.read(buffer.data() + carried, std::min(readBytes, unread));
        if (got < 0)
            return Failure(u"Could not read "_s + path + u": "_s + file.errorString());
        if (got == 0)
            break;
        unread -= got;
        const std::size_t available = carried + std::size_t(got);
        const qint64 pairs = qint64(available) / bytesPerPair;
        const char *cursor = buffer.data();
        qint64 left = pairs;
        while (left > 0) {
            const qint64 untilRowEnd = rowEnd(row) - fed;
            const qint64 now = row + 1 < rows ? std::min(left, untilRowEnd) : left;
            feed(cursor, now);
            cursor += now * bytesPerPair;
            left -= now;
            if (row + 1 < rows && fed == rowEnd(row)) {
                collector.finishRow(engine);
                ++row;
            }
        }
        carried = available - std::size_t(pairs) * bytesPerPair;
        std::copy_n(buffer.data() + pairs * bytesPerPair, carried, buffer.data());
        if (progress && totalPairs > 0)
            progress(double(fed) / double(totalPairs));
    }
    collector.finishRow(engine);
    collector.finishAverage();
    result.pairs = fed;
    return result;
}
