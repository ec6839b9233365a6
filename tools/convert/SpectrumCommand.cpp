// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert spectrum: the averaged spectrum of a file as CSV, its waterfall as PNG.
#include "SpectrumCommand.h"

#include "PngEncoding.h"
#include "TerminalProgress.h"

#include "conversion/SampleFormats.h"
#include "files/SafeFileWriter.h"
#include "metadata/FileMetadata.h"
#include "spectrum/FileSpectrum.h"
#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/WaterfallColours.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unistd.h>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int smallestImageWidth = 512;
constexpr int largestImageRows = 1000;

void printError(const QString &text)
{
    std::fputs((u"tidewell-convert: "_s + text + u'\n').toLocal8Bit().constData(), stderr);
}

template <typename Number>
QString plainNumber(Number value, std::chars_format format = std::chars_format::general)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, format);
    return QString::fromLatin1(digits, result.ptr - digits);
}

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
    const CaptureSettingsSearch search = findCaptureSettings(input);
    if (search.problem)
        printError(*search.problem);
    if (!search.found)
        return std::nullopt;
    const CaptureMetadata &metadata = search.found->metadata;
    return Tuning{double(metadata.sampleRateHz), double(metadata.centerFrequencyHz)};
}

// Replaces `path` as a whole: the earlier file stays until the new one is complete, and a
// link at that name is replaced rather than written through. A pipe or a device such as
// /dev/stdout is written as a stream.
std::optional<QString> writeOutput(const QString &path, const QByteArray &bytes)
{
    SafeFileWriter writer;
    if (!writer.open(path, SafeFileWriter::Devices::WriteThrough) || !writer.write(bytes) ||
        !writer.commit())
        return writer.errorString();
    return std::nullopt;
}

std::variant<QByteArray, QString> waterfallPng(const FileSpectrum &spectrum, DecibelRange range)
{
    const auto columns = std::size_t(spectrum.columns);
    std::vector<WaterfallPixel> pixels(columns * std::size_t(spectrum.rowCount));
    for (std::size_t row = 0; row < std::size_t(spectrum.rowCount); ++row)
        colourRow(std::span(spectrum.rowsDBFS).subspan(row * columns, columns), range.lowDB,
                  range.highDB, std::span(pixels).subspan(row * columns, columns));
    return encodePng(spectrum.columns, spectrum.rowCount, pixels);
}

} // namespace

QString spectrumCsv(const std::vector<float> &dbfs, double centreHz, double sampleRateHz)
{
    QString text = u"frequency_hz,power_dbfs\n"_s;
    text.reserve(qsizetype(dbfs.size()) * 28);
    const int size = int(dbfs.size());
    for (int k = 0; k < size; ++k)
        text +=
            plainNumber(binFrequencyHz(k, size, centreHz, sampleRateHz), std::chars_format::fixed) +
            u',' + plainNumber(dbfs[std::size_t(k)]) + u'\n';
    return text;
}

int runSpectrum(const ConvertOptions &options, const std::function<bool()> &cancelled)
{
    // The samples' format: by the input's SigMF metadata, else by its name.
    const FileSampleFormat format = transmitFileFormat(options.input);
    if (!format.format) {
        printError(u"cannot read "_s + options.input + u": "_s + format.problem);
        return 1;
    }
    if (*format.format != SampleFormat::C8 && *format.format != SampleFormat::C16) {
        printError(options.input + u" is a "_s + sampleFormatName(*format.format) +
                   u" file; spectrum reads C8 and C16 files"_s);
        return 1;
    }
    const std::optional<Tuning> recorded =
        options.rateHz && options.frequencyHz ? std::nullopt : recordedTuning(options.input);
    if (!options.rateHz && !recorded) {
        printError(u"the sample rate of "_s + options.input +
                   u" is unknown: give --rate or put its capture-settings file or SigMF "
                   "metadata next to it"_s);
        return 1;
    }
    const Tuning tuning{options.rateHz.value_or(recorded ? recorded->sampleRateHz : 0.0),
                        options.frequencyHz.value_or(recorded ? recorded->centreHz : 0.0)};

    const bool wantsPng = !options.pngPath.isEmpty();
    FileSpectrumRequest request;
    request.bins = options.bins;
    request.sixteenBit = *format.format == SampleFormat::C16;
    request.columns = wantsPng ? std::max(smallestImageWidth, options.bins) : 1;
    request.rows = wantsPng ? largestImageRows : 1;

    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Spectrum"_s);
    const FileSpectrum spectrum = computeFileSpectrum(
        options.input, request, [&bar](double fraction) { bar.update(fraction); }, cancelled);
    bar.finish();
    if (spectrum.error) {
        printError(*spectrum.error);
        return 1;
    }
    if (spectrum.segments == 0) {
        printError(
            options.input +
            u" holds fewer than %1 samples: there is no spectrum to take"_s.arg(options.bins));
        return 1;
    }

    const QByteArray csv =
        spectrumCsv(spectrum.averageDBFS, tuning.centreHz, tuning.sampleRateHz).toUtf8();
    if (!options.csvPath.isEmpty()) {
        if (const auto failure = writeOutput(options.csvPath, csv)) {
            printError(*failure);
            return 1;
        }
    } else if (!wantsPng) {
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
    }
    if (wantsPng) {
        std::vector<float> scratch(spectrum.averageDBFS.size());
        const DecibelRange range = automaticRange(spectrum.averageDBFS, scratch);
        const auto png = waterfallPng(spectrum, range);
        if (const auto *reason = std::get_if<QString>(&png)) {
            printError(u"could not encode the waterfall of "_s + options.input + u": "_s + *reason);
            return 1;
        }
        if (const auto failure = writeOutput(options.pngPath, std::get<QByteArray>(png))) {
            printError(*failure);
            return 1;
        }
    }
    SpectrumEngine engine(options.bins);
    const QString summary =
        u"bins=%1\nsamples=%2\nsegments=%3\nrbw_hz=%4\n"_s.arg(options.bins)
            .arg(spectrum.pairs)
            .arg(spectrum.segments)
            .arg(plainNumber(tuning.sampleRateHz / options.bins * engine.noiseBandwidthBins()));
    std::fputs(summary.toLocal8Bit().constData(), stderr);
    return 0;
}
