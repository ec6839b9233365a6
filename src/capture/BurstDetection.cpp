// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the bursts a capture holds.
#include "capture/BurstDetection.h"

#include "capture/FramePower.h"
#include "conversion/WorkerThreads.h"
#include "spectrum/SpectrumEngine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Finds bursts by cutting the capture into rows of equal length and comparing each row's power per
// bin with that bin's noise floor. findBursts() estimates the floor on the calling thread, then
// worker tasks scan separate spans of rows and collect pieces, each in its own result slot. Once
// the workers' scope has ended, the pieces are joined in file order, and each burst gets its band
// from the summed powers and its edges from EdgeSearch, which reads the samples again. The floor
// must be complete before the tasks start, since they all compare against it.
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

// Bin size / 2 stands for the centre frequency. At 2.4 MHz with 128 bins, a bin is 18.75 kHz wide
// and an offset of +300 kHz falls in bin 80. The end bins are left out because the search reads
// both neighbours of a bin.
BinRange binsOf(const CaptureFile &capture, const BurstSearch &search, int size)
{
    if (!search.lowHz || !search.highHz || !capture.hasRate())
        return {1, size - 2};
    const double rate = double(capture.sampleRateHz);
    const auto bin = [&](double hz) {
        return int(
            std::floor((hz - double(capture.centreFrequencyHz)) * size / rate + size / 2.0 + 0.5));
    };
    // The edges may come in either order. A band wholly outside the capture shrinks to one end
    // bin, not to an empty range.
    const int first = std::clamp(bin(std::min(*search.lowHz, *search.highHz)), 1, size - 2);
    const int last = std::clamp(bin(std::max(*search.lowHz, *search.highHz)), 1, size - 2);
    return {first, std::max(first, last)};
}

// A burst as one task saw it; neighbours across task boundaries are joined afterwards.
struct Piece
{
    // Rows count from the start of the file, not of the task, so pieces from different tasks
    // compare directly.
    qint64 firstRow = 0;
    qint64 lastRow = 0;         // the last row in the burst
    std::vector<float> binSum;  // power summed over the burst's rows
    std::vector<float> binPeak; // and its largest value
};

struct TaskResult
{
    std::vector<Piece> pieces;
    bool failed = false;
};

// Places a burst's edge within the row where it was found: the band's power (mixed to
// 0 Hz, averaged over an eighth of a row) crosses halfway, in dB, between its level in
// the quiet row beside the edge and in the row inside the burst.
struct EdgeSearch
{
    // Held by reference: the reader must outlive this object.
    const SampleReader &reader;
    int size;
    double cyclesPerSample; // the burst's middle
    double widthCycles;     // and its width

    // Returns a position in the whole capture: the first sample of the burst for a start, one past
    // the last for an end. It is empty when the three rows cannot be read, when the levels differ
    // too little or when nothing crosses; the caller then uses the row's boundary.
    std::optional<qint64> refine(qint64 edgeRow, bool start) const
    {
        const qint64 first = (edgeRow - 1) * size; // the row outside, the edge row, the row inside
        std::vector<float> values(std::size_t(6 * size));
        if (!reader.read(first, 3 * qint64(size), values.data()))
            return std::nullopt;
        // A mean over more samples passes a narrower band, so a wide burst needs a short one. With
        // rows of 128, a burst 11 bins wide gives 5 samples, and one a single bin wide gives the
        // upper limit of 16.
        const int span =
            std::max(4, int(std::min<double>(size / 8.0, 0.5 / std::max(widthCycles, 1e-6))));
        std::vector<double> smoothed(std::size_t(3 * size), 0.0);
        std::complex<double> phasor = 1.0;
        const std::complex<double> turn =
            std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample);
        std::vector<std::complex<double>> mixed(std::size_t(3 * size));
        for (int n = 0; n < 3 * size; ++n) {
            mixed[std::size_t(n)] =
                std::complex<double>(values[std::size_t(2 * n)], values[std::size_t(2 * n + 1)]) *
                phasor;
            phasor *= turn;
        }
        // The power of the mean over `span` samples starting at n: a low-pass around 0 Hz.
        std::complex<double> sum = 0.0;
        // A running sum adds the newest sample and drops the one `span` back, so the cost does not
        // grow with the span. The first complete window ends at n = span − 1.
        for (int n = 0; n < 3 * size; ++n) {
            sum += mixed[std::size_t(n)];
            if (n >= span)
                sum -= mixed[std::size_t(n - span)];
            if (n >= span - 1)
                smoothed[std::size_t(n - span + 1)] = std::norm(sum / double(span));
        }
        // Entries from here on have no complete window and stay zero; the medians and the backward
        // search must leave them out.
        const int valid = 3 * size - span + 1;
        // The range is half-open and must not be empty. The median works on a copy, so `smoothed`
        // keeps its order for the searches below.
        const auto median = [&](int from, int to) {
            std::vector<double> part(smoothed.begin() + from, smoothed.begin() + to);
            std::nth_element(part.begin(), part.begin() + std::ptrdiff_t(part.size() / 2),
                             part.end());
            return part[part.size() / 2];
        };
        // Outside is before the start's row or after the end's; inside the other way.
        const double outside = start ? median(0, size - span) : median(2 * size, valid);
        const double inside = start ? median(2 * size, valid) : median(0, size - span);
        // A ratio of 4 is about 6 dB. Written as a negation, the test also turns away NaN.
        if (!(inside > 4.0 * outside))
            return std::nullopt;
        // The geometric mean is the midpoint in dB: levels of 1e-8 and 1e-4 give 1e-6. The tiny
        // minimum keeps the limit above zero when the quiet row is digital silence.
        const double half = std::sqrt(inside * std::max(outside, 1e-30));
        // A window's power stands for its middle sample.
        if (start) {
            for (int n = size - span; n < 2 * size; ++n)
                if (smoothed[std::size_t(n)] > half)
                    return first + n + span / 2;
        } else {
            // The search runs backwards from the end of the edge row, and the extra 1 makes the
            // result exclusive. For row 10 of 128 samples and a span of 16, a crossing at n = 200
            // gives 1152 + 200 + 8 + 1 = 1361.
            for (int n = 2 * size - 1; n >= size - span; --n)
                if (n < valid && smoothed[std::size_t(n)] > half)
                    return first + n + span / 2 + 1;
        }
        return std::nullopt;
    }
};

} // namespace

Annotation burstAnnotation(const Burst &burst)
{
    Annotation annotation;
    annotation.sampleStart = burst.startPair;
    annotation.sampleCount = burst.pairCount;
    annotation.lowerEdgeHz = burst.centreHz - burst.bandwidthHz / 2.0;
    annotation.upperEdgeHz = burst.centreHz + burst.bandwidthHz / 2.0;
    annotation.label = u"burst"_s;
    annotation.generator = burstGenerator.toString();
    return annotation;
}

// Takes about 64 µs of samples, rounded down to a power of two between 16 and 4096. At 2.4 MHz
// that is 153 samples, so 128; without a rate it is 128 as well.
int burstRowPairs(qint64 sampleRateHz)
{
    if (sampleRateHz <= 0)
        return 128;
    const auto wanted = unsigned(std::max<double>(16.0, double(sampleRateHz) * 64e-6));
    return std::clamp(int(std::bit_floor(wanted)), 16, 4096);
}

// `progress` is called from worker threads, one call at a time, but its fractions can arrive out
// of order. `cancelled` is called from several threads at once without a lock, and once true it
// must stay true, because it is asked again after the scan.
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
    // Samples after the last whole row are not searched. A capture shorter than one row gives an
    // empty result without an error.
    const qint64 rows = capture.pairs / size;
    if (rows == 0)
        return result;
    const BinRange band = binsOf(capture, search, size);

    // The floor of each bin, from frames spread evenly through the file.
    std::vector<float> floor(std::size_t(size), 0.0f);
    {
        const qint64 frames = std::min<qint64>(rows, floorFrames);
        std::vector<float> samples(2 * std::size_t(size));
        // At the largest automatic row length this holds 4096 × 4096 floats, 64 MiB.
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
            // A low percentile ignores bursts that fill a bin for well over half of the time,
            // where a mean would rise with them. nth_element reorders the column, which is
            // refilled for the next bin.
            auto quartile = column.begin() + std::ptrdiff_t(frames / 4);
            std::nth_element(column.begin(), quartile, column.end());
            // Never zero, so that a file of digital silence has no bursts in it.
            floor[std::size_t(k)] = std::max(float(*quartile / quartileOfNoise), 1e-20f);
        }
        // The median over the searched bins is only reported; detection uses each bin's own floor.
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
    // The longest quiet gap, in rows, that still belongs to one burst. A hold of 1 ms at 2.4 MHz
    // with 128-sample rows is 18.75 rows, so 19.
    const qint64 holdRows =
        capture.hasRate()
            ? qint64(std::ceil(search.holdSeconds * double(capture.sampleRateHz) / size))
            : 40;

    const qint64 tasks = (rows + rowsPerTask - 1) / rowsPerTask;
    // Sized before any task starts: each task writes its own element, so no lock is needed and the
    // vector never moves.
    std::vector<TaskResult> results(static_cast<std::size_t>(tasks));
    std::atomic<qint64> rowsDone = 0;
    // Read only when a task starts: tasks still waiting return at once, while running ones go on
    // until they finish or see the cancellation themselves.
    std::atomic<bool> stop = false;
    std::mutex progressMutex;
    {
        WorkerThreads threads(search.threads);
        for (qint64 task = 0; task < tasks; ++task) {
            // Locals are captured by reference, so they are declared outside the pool's scope;
            // `task` is copied because the loop changes it.
            threads.post([&, task](std::size_t) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                TaskResult &out = results[std::size_t(task)];
                const qint64 first = task * rowsPerTask;
                const qint64 last = std::min(rows, first + rowsPerTask);
                // The buffer and the transform stay with the thread from task to task; the
                // transform is rebuilt only when the row length differs.
                thread_local std::vector<float> samples;
                thread_local std::unique_ptr<FramePower> transform;
                if (!transform || transform->size() != size)
                    transform = std::make_unique<FramePower>(size);
                // Rows r − 1, r and r + 1: their power and their sums over three bins.
                std::array<std::vector<float>, 3> power;
                std::array<std::vector<float>, 3> triple;
                for (int i = 0; i < 3; ++i) {
                    power[std::size_t(i)].assign(std::size_t(size), 0.0f);
                    triple[std::size_t(i)].assign(std::size_t(size), 0.0f);
                }
                const auto transformRow = [&](const float *frame, int slot) {
                    float *p = power[std::size_t(slot)].data();
                    float *t = triple[std::size_t(slot)].data();
                    // A null frame is a row outside the file. It counts as silence, so the first
                    // and last rows need no special case.
                    if (!frame) {
                        std::fill_n(p, size, 0.0f);
                        std::fill_n(t, size, 0.0f);
                        return;
                    }
                    transform->transform(frame, p);
                    for (int k = band.first; k <= band.last; ++k)
                        t[k] = p[k - 1] + p[k] + p[k + 1];
                };
                Piece *open = nullptr;
                // Row r is in a burst when a bin stands above its floor in r and also in
                // r together with r − 1 or r + 1: a lone row of noise rarely does both.
                const auto evaluate = [&](qint64 row, int before, int middle, int after) {
                    const float *t0 = triple[std::size_t(before)].data();
                    const float *t1 = triple[std::size_t(middle)].data();
                    const float *t2 = triple[std::size_t(after)].data();
                    const float *p = power[std::size_t(middle)].data();
                    bool on = false;
                    for (int k = band.first; k <= band.last; ++k) {
                        const float limit = floorTriple[std::size_t(k)];
                        // With a limit of 1, sums of 0.2, 1.5 and 0.3 fail, since neither pair
                        // exceeds 2; had the last been 0.6, the pair of 2.1 would pass.
                        on |= t1[k] > limit &&
                              (t0[k] + t1[k] > 2.0f * limit || t1[k] + t2[k] > 2.0f * limit);
                    }
                    if (!on)
                        return;
                    // With the last active row at 10, row 15 leaves four quiet rows between.
                    // push_back may move the pieces, so `open` is set again straight after it.
                    if (!open || row - open->lastRow - 1 > holdRows) {
                        out.pieces.push_back({row, row, std::vector<float>(std::size_t(size)),
                                              std::vector<float>(std::size_t(size))});
                        open = &out.pieces.back();
                    }
                    open->lastRow = row;
                    for (int k = 0; k < size; ++k) {
                        open->binSum[std::size_t(k)] += p[k];
                        open->binPeak[std::size_t(k)] =
                            std::max(open->binPeak[std::size_t(k)], p[k]);
                    }
                };
                constexpr qint64 rowsPerRead = 256;
                // Two floats per sample, and two extra rows for the neighbours before and after
                // the chunk.
                samples.resize(2 * std::size_t(size) * (rowsPerRead + 2));
                // Reads rows [at − 1, at + n] (zeros outside the file) and evaluates [at, at + n).
                for (qint64 at = first; at < last; at += rowsPerRead) {
                    if (cancelled && cancelled()) {
                        stop = true;
                        return;
                    }
                    const qint64 n = std::min(rowsPerRead, last - at);
                    const qint64 from = std::max<qint64>(at - 1, 0);
                    const qint64 to = std::min(at + n + 1, rows);
                    if (!reader.read(from * size, (to - from) * size, samples.data())) {
                        out.failed = true;
                        stop = true;
                        return;
                    }
                    const auto frame = [&](qint64 row) -> const float * {
                        return row < from || row >= to ? nullptr
                                                       : samples.data() + 2 * (row - from) * size;
                    };
                    // Each chunk computes its first two rows afresh, so nothing but the open piece
                    // carries over from the chunk before.
                    transformRow(frame(at - 1), 0);
                    transformRow(frame(at), 1);
                    for (qint64 r = 0; r < n; ++r) {
                        // The slots rotate instead of being copied: for r = 0 they are 0, 1, 2,
                        // and for r = 1 they are 1, 2, 0, where the new row replaces the oldest.
                        const int before = int(r % 3);
                        const int middle = int((r + 1) % 3);
                        const int after = int((r + 2) % 3);
                        transformRow(frame(at + r + 1), after);
                        evaluate(at + r, before, middle, after);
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
    // Asked before the failures are looked at, so a cancelled search reports the cancellation even
    // if a read failed too.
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
    // Tasks and their pieces are already in row order, so comparing with the last joined piece is
    // enough. The gap rule is the one used inside a task, so a burst over rows 8191 and 8192 comes
    // out whole.
    for (TaskResult &task : results)
        for (Piece &piece : task.pieces) {
            if (!joined.empty() && piece.firstRow - joined.back().lastRow - 1 <= holdRows) {
                Piece &last = joined.back();
                last.lastRow = piece.lastRow;
                for (int k = 0; k < size; ++k) {
                    last.binSum[std::size_t(k)] += piece.binSum[std::size_t(k)];
                    last.binPeak[std::size_t(k)] =
                        std::max(last.binPeak[std::size_t(k)], piece.binPeak[std::size_t(k)]);
                }
                continue;
            }
            joined.push_back(std::move(piece));
        }

    // Without a rate, widths and offsets are in cycles per sample.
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
        // The band ends at the threshold or 20 dB below the peak, whichever is higher, so a strong
        // burst's skirts do not widen it. A peak 10,000 times the floor gives a limit of 100. A
        // peak below the threshold keeps just its own bin.
        const double edge = std::max<double>(threshold, excess(peakBin) / 100.0);
        int low = peakBin;
        int high = peakBin;
        while (low > band.first && excess(low - 1) >= edge)
            --low;
        while (high < band.last && excess(high + 1) >= edge)
            ++high;
        Burst burst;
        // Bins 75 to 85 of 128 have their middle 16 bins above the centre: +300 kHz at 2.4 MHz,
        // with a width of 11 bins, 206.25 kHz.
        const double centreBin = (low + high) / 2.0 - size / 2;
        burst.centreHz = double(capture.centreFrequencyHz) + centreBin * binHz;
        burst.bandwidthHz = (high - low + 1) * binHz;
        // The largest power of one bin in one row, not the power of the whole band.
        burst.peakDBFS = powerToDBFS(
            *std::max_element(piece.binPeak.begin() + low, piece.binPeak.begin() + high + 1));
        const EdgeSearch edges{reader, size, centreBin / size, (high - low + 1.0) / size};
        burst.startPair = edges.refine(piece.firstRow, true).value_or(piece.firstRow * size);
        const qint64 end = edges.refine(piece.lastRow, false).value_or((piece.lastRow + 1) * size);
        // The start is clamped first because the longest allowed count depends on it. The count is
        // at least 1, even if the refined edges meet or cross.
        burst.startPair = std::clamp<qint64>(burst.startPair, 0, capture.pairs - 1);
        burst.pairCount =
            std::clamp<qint64>(end - burst.startPair, 1, capture.pairs - burst.startPair);
        result.bursts.push_back(burst);
    }
    return result;
}
