// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert bursts and cut: finding the bursts of a capture, and cutting a span.
#include "CaptureCommands.h"

#include "Printing.h"
#include "SameFile.h"
#include "TerminalProgress.h"

#include "capture/BurstDetection.h"
#include "capture/CaptureCut.h"
#include "capture/CaptureFile.h"
#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"
#include "metadata/SigMF.h"
#include "metadata/SigMFDocument.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the two capture commands from parsed options to an exit status. Both open the input through
// one helper, refuse what cannot work before the long step, then hand the search or cut a progress
// callback and a cancel callback. The burst path goes on to the CSV, the optional annotations and
// last the summary, so a failure on the way leaves the summary out. Reasons are printed where the
// failure is found, and only the status travels up.
int fail(const QString &reason)
{
    printMessage(reason);
    return 1;
}

// A double's shortest form always fits.
QString plainNumber(double value)
{
    return ::plainNumber(value).value_or(u"nan"_s);
}

// With no known rate the two columns in seconds read 0, while the sample columns stay exact. Start
// pair 3000000 at 2000000 Hz gives start_s 1.5.
QString burstsCsv(const std::vector<Burst> &bursts, double rateHz)
{
    QString text =
        u"start_s,duration_s,start_sample,sample_count,centre_hz,bandwidth_hz,peak_dbfs\n"_s;
    for (const Burst &burst : bursts)
        text += plainNumber(rateHz > 0 ? double(burst.startPair) / rateHz : 0.0) + u',' +
                plainNumber(rateHz > 0 ? double(burst.pairCount) / rateHz : 0.0) + u',' +
                QString::number(burst.startPair) + u',' + QString::number(burst.pairCount) + u',' +
                plainNumber(std::round(burst.centreHz)) + u',' +
                plainNumber(std::round(burst.bandwidthHz)) + u',' +
                plainNumber(std::round(burst.peakDBFS * 100.0) / 100.0) + u'\n';
    return text;
}

// The document is completed in memory and written once at the end, so metadata that cannot be read
// is reported and not overwritten.
Result<void> annotate(const CaptureFile &capture, const std::vector<Burst> &bursts)
{
    SigMFDocument document;
    if (capture.metaExists) {
        const Result<SigMFDocument> read = readSigMFDocument(capture.metaPath);
        if (!read)
            return Failure(read.error());
        document = *read;
    } else if (!capture.hasRate()) {
        return Failure(u"no SigMF metadata is written for "_s + capture.path +
                       u": its sample rate is not known"_s);
    } else {
        // The file name is passed on only when the extension is not sigmf-data, compared in lower
        // case so that .SIGMF-DATA counts too.
        document = SigMFDocument::create(sigmfDatatype(capture.format), capture.sampleRateHz,
                                         capture.centreFrequencyHz, capture.startTime,
                                         fileExtension(capture.path).toLower() == u"sigmf-data"
                                             ? QString()
                                             : QFileInfo(capture.path).fileName());
    }
    std::vector<Annotation> kept;
    // Dropping what carries this tool's generator makes a second search replace its earlier bursts
    // instead of doubling them; annotations from elsewhere stay, ahead of the new ones.
    for (Annotation &annotation : document.annotations())
        if (annotation.generator != burstGenerator)
            kept.push_back(std::move(annotation));
    for (const Burst &burst : bursts)
        kept.push_back(burstAnnotation(burst));
    document.setAnnotations(std::move(kept));
    return writeFileSafely(capture.metaPath, document.toJson());
}

// An empty result means the reason is already printed, so callers return 1 without a message of
// their own.
std::optional<CaptureFile> openOrSay(const QString &input)
{
    Result<CaptureFile> opened = openCaptureFile(input);
    if (!opened) {
        fail(opened.error());
        return std::nullopt;
    }
    return *std::move(opened);
}

} // namespace

int runBursts(const ConvertOptions &options, const std::function<bool()> &cancelled)
{
    if (!options.csvPath.isEmpty() && isInputFile(options.input, options.csvPath))
        return fail(u"will not write over the input file "_s + options.input);
    const std::optional<CaptureFile> capture = openOrSay(options.input);
    if (!capture)
        return 1;
    // Testing the low edge is enough, because readBand sets both edges or neither.
    if (options.bandLowHz && !capture->hasRate())
        return fail(u"--band needs the sample rate of "_s + capture->path +
                    u", which no capture-settings file or SigMF metadata gives"_s);
    BurstSearch search;
    search.thresholdDB = options.thresholdDB;
    search.lowHz = options.bandLowHz;
    search.highHz = options.bandHighHz;
    search.holdSeconds = options.holdMilliseconds / 1000.0;
    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Searching"_s);
    const BurstResult result = findBursts(
        *capture, search, [&bar](double fraction) { bar.update(fraction); }, cancelled);
    // The bar is ended before any message, CSV or summary is printed.
    bar.finish();
    if (result.error)
        return fail(*result.error);

    const QString csv = burstsCsv(result.bursts, double(capture->sampleRateHz));
    if (options.csvPath.isEmpty())
        print(stdout, csv);
    else if (const Result<void> written = writeFileSafely(options.csvPath, csv.toUtf8()); !written)
        return fail(written.error());
    // Annotating comes after the CSV, so when it fails the CSV has already been delivered though
    // the status is 1.
    if (options.annotate)
        if (const Result<void> annotated = annotate(*capture, result.bursts); !annotated)
            return fail(annotated.error());
    // Standard error keeps these lines out of a CSV sent to standard output.
    print(stderr, u"bursts=%1\nrow_samples=%2\nfloor_dbfs=%3\n"_s.arg(result.bursts.size())
                      .arg(result.rowPairs)
                      .arg(plainNumber(std::round(result.floorDBFS * 100.0) / 100.0)));
    return 0;
}

int runCut(const ConvertOptions &options, std::FILE *summary,
           const std::function<bool()> &cancelled)
{
    const std::optional<CaptureFile> capture = openOrSay(options.input);
    if (!capture)
        return 1;
    if (!capture->hasRate())
        return fail(u"cut needs the sample rate of "_s + capture->path +
                    u", which no capture-settings file or SigMF metadata gives"_s);
    const double rate = double(capture->sampleRateHz);
    CutRequest request;
    // Rounding to the nearest sample keeps a product that falls a hair below a whole number from
    // losing one: 0.1 s at 2000000 Hz is pair 200000.
    request.startPair = qint64(std::llround(options.startSeconds * rate));
    request.pairCount = qint64(std::llround(options.durationSeconds * rate));
    // Pairs count from 0, so a start equal to the total is refused too: of 1000 pairs, 999 is the
    // last valid start.
    if (request.startPair >= capture->pairs)
        return fail(u"--start %1 s is past the end of %2 (%3 s)"_s.arg(
            plainNumber(options.startSeconds), capture->path, plainNumber(capture->seconds())));
    request.lowHz = options.bandLowHz;
    request.highHz = options.bandHighHz;
    request.format = formatNamedBy(options.output);
    request.output = options.output;
    request.devices = SafeFileWriter::Devices::WriteThrough;
    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Cutting"_s);
    const CutOutcome outcome = cutCapture(
        *capture, request, [&bar](double fraction) { bar.update(fraction); }, cancelled);
    bar.finish();
    // Notes are printed before the outcome is tested, so they appear for a failed cut as well.
    for (const QString &note : outcome.notes)
        printMessage(note);
    if (!outcome.succeeded())
        return fail(*outcome.error);
    print(summary, u"samples=%1\ncentre_hz=%2\nformat=%3\n"_s.arg(outcome.pairs)
                       .arg(outcome.centreHz)
                       .arg(sampleFormatName(outcome.format)));
    printWrittenMetadata(summary, outcome.written);
    return 0;
}
