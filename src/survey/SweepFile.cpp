// SPDX-License-Identifier: GPL-3.0-or-later
// A saved hackrf_sweep output read whole into a survey, and a survey written back in the
// tool's own text format.
#include "survey/SweepFile.h"

#include "survey/SweepBinaryParser.h"
#include "survey/SweepTextParser.h"

#include <QCoreApplication>
#include <QFile>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Reads a saved sweep in two passes and writes surveys out as text. readSweepFile tells the format
// from the first bytes, then runs its pass lambda once to collect the slice spans and the
// narrowest bin, and once more to place the slices in a model built from them. The model needs its
// band before the first slice, so one pass cannot do both. The export functions only read a model
// and return bytes; writing them to disk is the caller's part.
constexpr qint64 chunkBytes = 4 << 20;
// Distinct slice spans a sweep file can have: the whole band in 5 MHz slices is 1450;
// more means something else is being read.
constexpr std::size_t mostSpans = 100'000;
constexpr qint64 sliceHz = 5'000'000;

// Feeds the whole file to `feed` in chunks; fails on a read error or when cancelled.
Result<void> readChunks(QFile &file, qint64 size, double progressFrom,
                        const std::function<void(double)> &progress,
                        const std::function<bool()> &cancelled,
                        const std::function<bool(std::span<const char>)> &feed)
{
    // Each pass starts over: detection leaves the position after the head, and the first pass
    // leaves it at the end.
    if (!file.seek(0))
        return Failure(QCoreApplication::translate("SweepFile", "Could not read %1: %2")
                           .arg(file.fileName(), file.errorString()));
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // Asked before each chunk, so cancelling takes effect after at most 4 MiB more.
        if (cancelled && cancelled())
            return Failure(QCoreApplication::translate("SweepFile", "Interrupted."));
        const qint64 count = file.read(chunk.data(), chunk.size());
        if (count < 0)
            return Failure(QCoreApplication::translate("SweepFile", "Could not read %1: %2")
                               .arg(file.fileName(), file.errorString()));
        if (count == 0)
            return {};
        done += count;
        // A parser that gives up ends the reading without a Failure. The pass then asks the parser
        // for the reason, and the slices read so far still count.
        if (!feed({chunk.constData(), std::size_t(count)}))
            return {};
        // Each pass fills half of the progress: halfway through the second it is 0.5 + 0.5 * 0.5 =
        // 0.75.
        if (progress && size > 0)
            progress(progressFrom + 0.5 * double(done) / double(size));
    }
}

void appendNumber(QByteArray &line, double value, int decimals)
{
    char digits[64];
    // to_chars ignores the locale, so the decimal mark stays a point whatever the user's language.
    // An infinite level is written as -inf or inf.
    const auto result = std::isfinite(value) ? std::to_chars(digits, digits + sizeof digits, value,
                                                             std::chars_format::fixed, decimals)
                                             : std::to_chars(digits, digits + sizeof digits, value);
    line.append(digits, result.ptr - digits);
}

} // namespace

std::optional<SweepFormat> detectSweepFormat(std::span<const char> head)
{
    if (head.size() >= 20) {
        std::uint32_t length = 0;
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::memcpy(&length, head.data(), 4);
        std::memcpy(&low, head.data() + 4, 8);
        std::memcpy(&high, head.data() + 12, 8);
        // Text does not pass as binary: a line starting with the digits 2024 reads as a length of
        // hundreds of millions, far above longestRecord.
        if (length > 16 && (length - 16) % 4 == 0 && length <= SweepBinaryParser::longestRecord &&
            low < high)
            return SweepFormat::Binary;
    }
    const std::string_view text(head.data(), head.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] >= '0' && text[first] <= '9' &&
        text.find(',', first) != std::string_view::npos)
        return SweepFormat::Text;
    return std::nullopt;
}

Result<SweepFileSurvey> readSweepFile(const QString &path,
                                      const std::function<void(double)> &progress,
                                      const std::function<bool()> &cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QCoreApplication::translate("SweepFile", "Could not open %1: %2")
                           .arg(path, file.errorString()));
    const qint64 size = file.size();
    const QByteArray head = file.read(4096);
    const std::optional<SweepFormat> format =
        detectSweepFormat({head.constData(), std::size_t(head.size())});
    if (!format)
        return Failure(QCoreApplication::translate(
                           "SweepFile", "%1 is not hackrf_sweep output (text lines or -B records).")
                           .arg(path));

    // First the band: every distinct slice span, and the narrowest bins.
    std::set<std::pair<qint64, qint64>> spans;
    double narrowestHz = INFINITY;
    std::optional<qint64> sweepStartHz;
    bool tooMany = false;
    const SweepSliceHandler survey = [&](const SweepSlice &slice) {
        // Kept from the first slice of the file, as the place where its sweeps start; the sorted
        // spans below no longer tell which came first.
        if (!sweepStartHz)
            sweepStartHz = slice.lowHz;
        narrowestHz =
            std::min(narrowestHz, double(slice.highHz - slice.lowHz) / double(slice.values.size()));
        // A full set still lets repeats through: only a span that is not in it sets tooMany, which
        // then stays set. The set never grows past mostSpans, however long the file is.
        if (spans.size() < mostSpans)
            spans.insert({slice.lowHz, slice.highHz});
        else
            tooMany = !spans.contains({slice.lowHz, slice.highHz}) || tooMany;
    };
    // One reading of the whole file with a fresh parser, so the second pass meets the same slices
    // as the first. `result` is null in the first pass, as problems need reporting only once.
    const auto pass = [&](double from, const SweepSliceHandler &handler,
                          SweepFileSurvey *result) -> Result<void> {
        if (*format == SweepFormat::Text) {
            SweepTextParser parser;
            Result<void> read =
                readChunks(file, size, from, progress, cancelled, [&](std::span<const char> bytes) {
                    // A line without a slice is counted by the parser and does not stop the
                    // reading, hence the constant true.
                    parser.feed(bytes, handler);
                    return true;
                });
            if (!read)
                return read;
            parser.finish(handler);
            if (result) {
                result->rejectedLines = parser.rejectedLines();
                if (parser.rejectedLines() > 0)
                    result->problem = QCoreApplication::translate(
                                          "SweepFile", "%1 lines hold no slice (the first is %2).")
                                          .arg(parser.rejectedLines())
                                          .arg(parser.firstRejection());
            }
            return {};
        }
        SweepBinaryParser parser;
        Result<void> read =
            readChunks(file, size, from, progress, cancelled,
                       [&](std::span<const char> bytes) { return parser.feed(bytes, handler); });
        if (!read)
            return read;
        // finish is false after a failed feed as well as at a cut record, so this one test covers
        // both. It becomes a note beside the survey and not a Failure.
        if (!parser.finish() && result)
            result->problem = parser.error();
        return {};
    };
    if (Result<void> read = pass(0.0, survey, nullptr); !read)
        return Failure(read.error());
    // Also reached when the very first binary record was refused. Past this point at least one
    // slice was seen, so sweepStartHz has a value when the model is built.
    if (spans.empty())
        return Failure(
            QCoreApplication::translate("SweepFile", "%1 holds no hackrf_sweep slice.").arg(path));
    if (tooMany)
        return Failure(
            QCoreApplication::translate(
                "SweepFile", "%1 holds slices at more than %2 places: it is no sweep of a band.")
                .arg(path)
                .arg(mostSpans));
    std::vector<SurveyBand::Segment> segments;
    // The set hands out its spans without duplicates, ordered by low edge and then by high edge.
    for (const auto &[low, high] : spans)
        segments.push_back({low, high});
    const std::optional<SurveyBand> band = bandOfSlices(std::move(segments), narrowestHz);
    if (!band)
        return Failure(QCoreApplication::translate(
                           "SweepFile", "%1 spans too many bins for one picture (more than %2).")
                           .arg(path)
                           .arg(SurveyBand::mostBins));

    SweepFileSurvey result;
    result.format = *format;
    result.model = std::make_unique<SurveyModel>(*band, *sweepStartHz);
    SurveyModel &model = *result.model;
    const SweepSliceHandler place = [&](const SweepSlice &slice) {
        model.add(slice, 0);
        ++result.slices;
    };
    if (Result<void> read = pass(0.5, place, &result); !read)
        return Failure(read.error());
    // No further slice comes after the last one to begin a new sweep, so the final sweep is closed
    // here.
    model.completeSweep(0);
    return result;
}

QByteArray surveyCsv(const SurveyModel &model, SurveyTrace trace, const QDateTime &time)
{
    const SurveyBand &band = model.band();
    // Qt gives milliseconds and the tool's format has microseconds: 12:30:05.123 becomes
    // 12:30:05.123000.
    const QByteArray stamp =
        time.toString(u"yyyy-MM-dd, HH:mm:ss.zzz"_s).toLatin1() + QByteArray("000");
    // Bins of 100 kHz give 50 values per slice. Bins wider than 10 MHz round to 0, and then every
    // slice is skipped below; the vector keeps one element even so.
    const auto count = qint64(std::llround(double(sliceHz) / band.binHz));
    std::vector<float> values(std::size_t(std::max<qint64>(count, 1)));
    QByteArray csv;
    for (const SurveyBand::Segment &segment : band.segments) {
        // Only whole slices are written: a segment from 2400 to 2412 MHz gives lines at 2400 and
        // 2405, and its last 2 MHz give none.
        for (qint64 low = segment.lowHz; low + sliceHz <= segment.highHz; low += sliceHz) {
            // Half a bin is added to look up the middle of the bin; at its edge, rounding could
            // pick the neighbour.
            const qint64 first = band.binAt(double(low) + band.binHz / 2);
            if (count < 1 || first + count > band.bins)
                continue;
            bool swept = false;
            for (qint64 i = 0; i < count; ++i) {
                const qint64 bin = first + i;
                const float db = trace == SurveyTrace::Latest ? model.latestDB()[std::size_t(bin)]
                                 : trace == SurveyTrace::Maximum
                                     ? model.maximumDB()[std::size_t(bin)]
                                     : model.averageDB(bin);
                values[std::size_t(i)] = db;
                // Levels at or below -1e30 mean no data. One swept bin is enough to keep the line,
                // and its unswept bins are then written as they are.
                swept = swept || db > -1e30f;
            }
            if (!swept)
                continue;
            QByteArray line = stamp + ", ";
            line += QByteArray::number(low) + ", " + QByteArray::number(low + sliceHz) + ", ";
            // The width that `count` values fill exactly, which can differ from binHz: bins of 300
            // kHz give 17 values of 294117.65 Hz.
            appendNumber(line, double(sliceHz) / double(count), 2);
            // The tool gives the samples of its whole 20 MHz transform, of which a 5 MHz line
            // shows a quarter: 50 values give 200.
            line += ", " + QByteArray::number(4 * count);
            for (qint64 i = 0; i < count; ++i) {
                line += ", ";
                appendNumber(line, values[std::size_t(i)], 2);
            }
            csv += line + '\n';
        }
    }
    return csv;
}

QByteArray surveyPeakList(const SurveyModel &model)
{
    QByteArray list = "frequency_hz,level_db,seen_sweeps,sweeps\n";
    // The same total stands on each row, so that seen_sweeps can be read as a share of it, such as
    // 30 of 40.
    const qint64 sweeps = model.signals().sweeps();
    for (const SurveySignal &signal : model.signals().strongest(SignalTracker::mostSignals)) {
        appendNumber(list, signal.frequencyHz, 0);
        list += ',';
        appendNumber(list, signal.levelDB, 2);
        list +=
            ',' + QByteArray::number(signal.seenSweeps) + ',' + QByteArray::number(sweeps) + '\n';
    }
    return list;
}
