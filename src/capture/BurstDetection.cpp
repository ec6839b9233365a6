// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the bursts a capture holds.
#include "capture/BurstDetection.h"

#include "capture/FramePower.h"
#include "conversion/WorkerThreads.h"
#include "spectrum/SpectrumEngine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

constexpr int floorFrames = 4096;
// The 25th percentile of noise power (exponential in each bin) is −ln(0.75) of its mean.
constexpr double quartileOfNoise = 0.2876821;
constexpr qint64 rowsPerTask = 8192;

// The bins [first, last] searched for a band of absolute frequencies.
struct BinRange
{
    int first = 0;
    int last = 0;
};

BinRange binsOf(const CaptureFile &capture, const BurstSearch &search, int size)
{
    if (!search.lowHz || !search.highHz || !capture.hasRate())
        return {1, size - 2};
    const double rate = double(capture.sampleRateHz);
    const auto bin = [&](double hz) {
        return int(
            std::floor((hz - double(capture.centreFrequencyHz)) * size / rate + size / 2.0 + 0.5));
    };
    const int first = std::clamp(bin(std::min(*search.lowHz, *search.highHz)), 1, size - 2);
    const int last = std::clamp(bin(std::max(*search.lowHz, *search.highHz)), 1, size - 2);
    return {first, std::max(first, last)};
}

// A burst as one task saw it; neighbours across task boundaries are joined afterwards.
struct Piece
{
    qint64 firstRow = 0;
    qint64 lastRow = 0; // the last row in the burst
    float peak = 0.0f;
    std::vector<float> binSum; // power summed over the burst's rows
};

struct TaskResult
{
    std::vector<Piece> pieces;
    bool failed = false;
};

} // namespace

int burstRowPairs(qint64 sampleRateHz)
{
    if (sampleRateHz <= 0)
        return 128;
    const auto wanted = unsigned(std::max<double>(16.0, double(sampleRateHz) * 64e-6));
    return std::clamp(int(std::bit_floor(wanted)), 16, 4096);
}

BurstResult findBursts(const CaptureFile &capture, const BurstSearch &search,
                       const std::function<void(double)> &progress,
                       const std::function<bool()> &cancelled)
{
    BurstResult result;
    const int size = search.rowPairs > 0 ? search.rowPairs : burstRowPairs(capture.sampleRateHz);
    result.rowPairs = size;
    SampleReader reader;
    if (!reader.open(capture)) {
        result.error = reader.error();
        return result;
    }
    const qint64 rows = capture.pairs / size;
    if (rows == 0)
        return result;
    const BinRange band = binsOf(capture, search, size);

    // The floor of each bin, from frames spread evenly through the file.
    std::vector<float> floor(std::size_t(size), 0.0f);
    {
        const qint64 frames = std::min<qint64>(rows, floorFrames);
        std::vector<float> samples(2 * std::size_t(size));
        std::vector<float> powers(std::size_t(frames) * size);
        FramePower transform(size);
        for (qint64 f = 0; f < frames; ++f) {
            const qint64 row = rows * f / frames;
            if (!reader.read(row * size, size, samples.data())) {
                result.error = reader.error();
                return result;
            }
            transform.transform(samples.data(), powers.data() + f * size);
        }
        std::vector<float> column(static_cast<std::size_t>(frames));
        for (int k = 0; k < size; ++k) {
            for (qint64 f = 0; f < frames; ++f)
                column[std::size_t(f)] = powers[std::size_t(f * size + k)];
            auto quartile = column.begin() + std::ptrdiff_t(frames / 4);
            std::nth_element(column.begin(), quartile, column.end());
            // Never zero, so that a file of digital silence has no bursts in it.
            floor[std::size_t(k)] = std::max(float(*quartile / quartileOfNoise), 1e-20f);
        }
        std::vector<float> sorted(floor.begin() + band.first, floor.begin() + band.last + 1);
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2),
                         sorted.end());
        result.floorDBFS = powerToDBFS(sorted[sorted.size() / 2]);
    }
    const float threshold = float(std::pow(10.0, search.thresholdDB / 10.0));
    // The threshold on three neighbours' sum, against three neighbours' floor.
    std::vector<float> floorTriple(std::size_t(size), 0.0f);
    for (int k = band.first; k <= band.last; ++k)
        floorTriple[std::size_t(k)] =
            threshold *
            (floor[std::size_t(k - 1)] + floor[std::size_t(k)] + floor[std::size_t(k + 1)]);
    const qint64 holdRows =
        capture.hasRate()
            ? qint64(std::ceil(search.holdSeconds * double(capture.sampleRateHz) / size))
            : 40;

    const qint64 tasks = (rows + rowsPerTask - 1) / rowsPerTask;
    std::vector<TaskResult> results(static_cast<std::size_t>(tasks));
    std::atomic<qint64> rowsDone = 0;
    std::atomic<bool> stop = false;
    std::mutex progressMutex;
    {
        WorkerThreads threads(search.threads);
        for (qint64 task = 0; task < tasks; ++task) {
            threads.post([&, task](std::size_t) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                TaskResult &out = results[std::size_t(task)];
                const qint64 first = task * rowsPerTask;
                const qint64 last = std::min(rows, first + rowsPerTask);
                thread_local std::vector<float> samples;
                thread_local std::vector<float> power;
                thread_local std::unique_ptr<FramePower> transform;
                if (!transform || transform->size() != size)
                    transform = std::make_unique<FramePower>(size);
                power.resize(std::size_t(size));
                constexpr qint64 rowsPerRead = 256;
                samples.resize(2 * std::size_t(size) * rowsPerRead);
                Piece *open = nullptr;
                for (qint64 at = first; at < last; at += rowsPerRead) {
                    if (cancelled && cancelled()) {
                        stop = true;
                        return;
                    }
                    const qint64 n = std::min(rowsPerRead, last - at);
                    if (!reader.read(at * size, n * size, samples.data())) {
                        out.failed = true;
                        stop = true;
                        return;
                    }
                    for (qint64 r = 0; r < n; ++r) {
                        transform->transform(samples.data() + 2 * r * size, power.data());
                        bool on = false;
                        float peak = 0.0f;
                        for (int k = band.first; k <= band.last; ++k) {
                            const float sum = power[std::size_t(k - 1)] + power[std::size_t(k)] +
                                              power[std::size_t(k + 1)];
                            on |= sum > floorTriple[std::size_t(k)];
                            peak = std::max(peak, power[std::size_t(k)]);
                        }
                        if (!on)
                            continue;
                        const qint64 row = at + r;
                        if (!open || row - open->lastRow - 1 > holdRows) {
                            out.pieces.push_back(
                                {row, row, 0.0f, std::vector<float>(std::size_t(size))});
                            open = &out.pieces.back();
                        }
                        open->lastRow = row;
                        open->peak = std::max(open->peak, peak);
                        for (int k = 0; k < size; ++k)
                            open->binSum[std::size_t(k)] += power[std::size_t(k)];
                    }
                    const qint64 done = rowsDone.fetch_add(n) + n;
                    if (progress) {
                        const std::lock_guard lock(progressMutex);
                        progress(double(done) / double(rows));
                    }
                }
            });
        }
    }
    if (cancelled && cancelled()) {
        result.cancelled = true;
        result.error = u"Cancelled"_s;
        return result;
    }
    for (const TaskResult &task : results)
        if (task.failed) {
            result.error = reader.error();
            return result;
        }

    // Join the pieces that the task boundaries split.
    std::vector<Piece> joined;
    for (TaskResult &task : results)
        for (Piece &piece : task.pieces) {
            if (!joined.empty() && piece.firstRow - joined.back().lastRow - 1 <= holdRows) {
                Piece &last = joined.back();
                last.lastRow = piece.lastRow;
                last.peak = std::max(last.peak, piece.peak);
                for (int k = 0; k < size; ++k)
                    last.binSum[std::size_t(k)] += piece.binSum[std::size_t(k)];
                continue;
            }
            joined.push_back(std::move(piece));
        }

    const double rate = capture.hasRate() ? double(capture.sampleRateHz) : 1.0;
    const double binHz = rate / size;
    for (const Piece &piece : joined) {
        const double rowCount = double(piece.lastRow - piece.firstRow + 1);
        // Where the burst stands highest above the floor, and the bins around it that
        // stand above it by the threshold too.
        const auto excess = [&](int k) {
            return piece.binSum[std::size_t(k)] / rowCount / floor[std::size_t(k)];
        };
        int peakBin = band.first;
        for (int k = band.first; k <= band.last; ++k)
            if (excess(k) > excess(peakBin))
                peakBin = k;
        const double edge = std::max<double>(threshold, excess(peakBin) / 100.0);
        int low = peakBin;
        int high = peakBin;
        while (low > band.first && excess(low - 1) >= edge)
            --low;
        while (high < band.last && excess(high + 1) >= edge)
            ++high;
        Burst burst;
        burst.startPair = piece.firstRow * size;
        burst.pairCount = qint64(rowCount) * size;
        burst.centreHz =
            double(capture.centreFrequencyHz) + ((low + high) / 2.0 - size / 2) * binHz;
        burst.bandwidthHz = (high - low + 1) * binHz;
        burst.peakDBFS = powerToDBFS(piece.peak);
        result.bursts.push_back(burst);
    }
    return result;
}
