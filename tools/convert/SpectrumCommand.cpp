// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert spectrum: the averaged spectrum of a file as CSV, its waterfall as PNG.
#include "SpectrumCommand.h"

#include "PngEncoding.h"
#include "Printing.h"
#include "SameFile.h"
#include "TerminalProgress.h"

#include "conversion/SampleFormats.h"
#include "files/SafeFileWriter.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "spectrum/FileSpectrum.h"
#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/WaterfallColours.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An image is as wide as the larger of this and the bin count: 256 bins still give 512 columns,
// while 4096 bins give 4096.
constexpr int smallestImageWidth = 512;
// The number of rows asked for when an image is wanted. The picture's height is the rowCount that
// comes back, not this number.
constexpr int largestImageRows = 1000;

void printError(const QString &text)
{
    printMessage(text);
}

// Both values are in hertz. They come from the command line, from recorded metadata, or one from
// each.
struct Tuning
{
    double sampleRateHz = 0.0;
    double centreHz = 0.0;
};

// Where the rate and centre of a capture are looked up when the command line leaves them
// out: the capture-settings file next to it, else its SigMF metadata. What is wrong with
// bad metadata is said on the way.
std::optional<Tuning> recordedTuning(const QString &input)
{
    // Two layers come back: a failed Result means the lookup went wrong, an empty optional means
    // nothing was found. Both end as none here, but only the first is printed, and neither stops
    // the command by itself.
    const Result<std::optional<FoundCaptureSettings>> search = findCaptureSettings(input);
    if (!search)
        printError(search.error());
    if (!search || !*search)
        return std::nullopt;
    const CaptureMetadata &metadata = (*search)->metadata;
    return Tuning{double(metadata.sampleRateHz), double(metadata.centerFrequencyHz)};
}

// Replaces `path` as a whole: the earlier file stays until the new one is complete, and a
// link at that name is replaced rather than written through. A pipe or a device such as
// /dev/stdout is written as a stream.
std::optional<QString> writeOutput(const QString &path, const QByteArray &bytes)
{
    SafeFileWriter writer;
    // The calls run in this order and the first failure skips the rest, so commit() is reached
    // only after a complete write and errorString() speaks of the step that failed.
    if (!writer.open(path, SafeFileWriter::Devices::WriteThrough) || !writer.write(bytes) ||
        !writer.commit())
        return writer.errorString();
    return std::nullopt;
}

// Both buffers are row after row without gaps, so row r starts at r * columns: with 512 columns,
// row 2 covers elements 1024 to 1535. rowsDBFS must hold at least rowCount * columns values.
std::variant<QByteArray, QString> waterfallPng(const FileSpectrum &spectrum, DecibelRange range)
{
    // Widened before the multiplications below, so that sizes and offsets are not computed in int.
    const auto columns = std::size_t(spectrum.columns);
    std::vector<WaterfallPixel> pixels(columns * std::size_t(spectrum.rowCount));
    for (std::size_t row = 0; row < std::size_t(spectrum.rowCount); ++row)
        colourRow(std::span(spectrum.rowsDBFS).subspan(row * columns, columns), range.lowDB,
                  range.highDB, std::span(pixels).subspan(row * columns, columns));
    return encodePng(spectrum.columns, spectrum.rowCount, pixels);
}

} // namespace

// Text k belongs to bin k, the order spectrumCsv relies on. One bin that cannot be written makes
// the whole list none, so a caller never gets a shorter list.
std::optional<QStringList> binFrequencyTexts(int bins, double centreHz, double sampleRateHz)
{
    QStringList texts;
    texts.reserve(bins);
    for (int k = 0; k < bins; ++k) {
        const double frequency = binFrequencyHz(k, bins, centreHz, sampleRateHz);
        // std::to_chars turns infinity and NaN into words without an error, so they have to be
        // caught before plainNumber. Fixed notation keeps exponents out of the column: 100000000,
        // not 1e+08.
        const std::optional<QString> text = std::isfinite(frequency)
                                                ? plainNumber(frequency, std::chars_format::fixed)
                                                : std::nullopt;
        if (!text)
            return std::nullopt;
        texts << *text;
    }
    return texts;
}

// `frequencies` needs at least as many entries as `dbfs`, because both are indexed by the same k.
QString spectrumCsv(const std::vector<float> &dbfs, const QStringList &frequencies)
{
    QString text = u"frequency_hz,power_dbfs\n"_s;
    // Only a starting capacity, 28 characters a row: 1024 bins reserve 28672. Longer rows still
    // fit, at the price of a reallocation.
    text.reserve(qsizetype(dbfs.size()) * 28);
    for (std::size_t k = 0; k < dbfs.size(); ++k)
        // A float's shortest form always fits.
        text += frequencies[qsizetype(k)] + u',' + plainNumber(dbfs[k]).value_or(u"nan"_s) + u'\n';
    return text;
}

// The format, the tuning, the bin frequencies and the output names are all checked before the
// spectrum is computed, so a refusal costs no long run and leaves no output. After that the CSV
// comes first, then the PNG, then the summary. Each failure prints its reason and returns 1.
int runSpectrum(const ConvertOptions &options, const std::function<bool()> &cancelled)
{
    // The samples' format: by the input's SigMF metadata, else by its name.
    const Result<FileFormat> format = sampleFileFormat(options.input);
    if (!format) {
        printError(u"cannot read "_s + options.input + u": "_s + format.error());
        return 1;
    }
    // Metadata is searched only when the rate or the centre is missing, so a command line with
    // both is never troubled by bad metadata.
    const std::optional<Tuning> recorded =
        options.rateHz && options.frequencyHz ? std::nullopt : recordedTuning(options.input);
    // Only a missing rate is fatal; a missing centre becomes 0 Hz below.
    if (!options.rateHz && !recorded) {
        printError(u"the sample rate of "_s + options.input +
                   u" is unknown: give --rate or put its capture-settings file or SigMF "
                   "metadata next to it"_s);
        return 1;
    }
    // Each value is chosen on its own: a rate from the command line can go with a recorded centre.
    // The 0.0 can only be reached for the centre, since an unknown rate has returned above.
    const Tuning tuning{options.rateHz.value_or(recorded ? recorded->sampleRateHz : 0.0),
                        options.frequencyHz.value_or(recorded ? recorded->centreHz : 0.0)};
    const std::optional<QStringList> frequencies =
        binFrequencyTexts(options.bins, tuning.centreHz, tuning.sampleRateHz);
    if (!frequencies) {
        printError(
            u"a sample rate of %1 Hz around %2 Hz gives bin frequencies that cannot be "
            "written as plain numbers; give a rate and a centre frequency a radio can have"_s.arg(
                plainNumber(tuning.sampleRateHz).value_or(QString()),
                plainNumber(tuning.centreHz).value_or(QString())));
        return 1;
    }
    // Both names are checked before either output is written. An empty path means that output was
    // not asked for.
    for (const QString &output : {options.csvPath, options.pngPath})
        if (!output.isEmpty() && isInputFile(options.input, output)) {
            printError(u"will not write over the input file "_s + options.input);
            return 1;
        }

    const bool wantsPng = !options.pngPath.isEmpty();
    FileSpectrumRequest request;
    request.bins = options.bins;
    request.layout = format->layout;
    // Without an image only the average is used, so a single column and row are enough.
    request.columns = wantsPng ? std::max(smallestImageWidth, options.bins) : 1;
    request.rows = wantsPng ? largestImageRows : 1;

    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Spectrum"_s);
    const Result<FileSpectrum> computed = computeFileSpectrum(
        options.input, request, [&bar](double fraction) { bar.update(fraction); }, cancelled);
    bar.finish();
    if (!computed) {
        printError(computed.error());
        return 1;
    }
    const FileSpectrum &spectrum = *computed;
    // The computation can succeed without completing one segment of `bins` samples; the average
    // then has nothing behind it and must not be written.
    if (spectrum.segments == 0) {
        printError(
            options.input +
            u" holds fewer than %1 samples: there is no spectrum to take"_s.arg(options.bins));
        return 1;
    }

    const QByteArray csv = spectrumCsv(spectrum.averageDBFS, *frequencies).toUtf8();
    if (!options.csvPath.isEmpty()) {
        if (const auto failure = writeOutput(options.csvPath, csv)) {
            printError(*failure);
            return 1;
        }
    } else if (!wantsPng) {
        // Standard output gets the CSV only when neither path is given. With a PNG path alone, the
        // CSV is written nowhere.
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
    }
    if (wantsPng) {
        std::vector<float> scratch(spectrum.averageDBFS.size());
        // The colour range is taken from the averaged spectrum, not from the single rows, and is
        // the same for the whole image. `scratch` is working space of the average's length.
        const DecibelRange range = automaticRange(spectrum.averageDBFS, scratch);
        const auto png = waterfallPng(spectrum, range);
        if (const auto *reason = std::get_if<QString>(&png)) {
            printError(u"could not encode the waterfall of "_s + options.input + u": "_s + *reason);
            return 1;
        }
        // A CSV written above stays in place when the PNG fails, although the status is 1.
        if (const auto failure = writeOutput(options.pngPath, std::get<QByteArray>(png))) {
            printError(*failure);
            return 1;
        }
    }
    // The same plan as the spectrum's, which is made already.
    SpectrumEngine engine(options.bins, FftPlanning::reproducible);
    // rbw_hz is the bin spacing times the window's noise bandwidth in bins: 20000000 Hz over 1024
    // bins is 19531.25 Hz, which is then multiplied by noiseBandwidthBins().
    const QString summary =
        u"bins=%1\nsamples=%2\nsegments=%3\nrbw_hz=%4\n"_s.arg(options.bins)
            .arg(spectrum.pairs)
            .arg(spectrum.segments)
            .arg(plainNumber(tuning.sampleRateHz / options.bins * engine.noiseBandwidthBins())
                     .value_or(QString()));
    std::fputs(summary.toLocal8Bit().constData(), stderr);
    return 0;
}
