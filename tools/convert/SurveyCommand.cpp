// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert survey: a saved hackrf_sweep output as the survey's picture and peak list.
#include "SurveyCommand.h"

#include "PngEncoding.h"
#include "SameFile.h"
#include "TerminalProgress.h"

#include "files/SafeFileWriter.h"
#include "survey/SurveyPicture.h"
#include "survey/SweepFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

void printError(const QString &text)
{
    std::fputs((u"tidewell-convert: "_s + text + u'\n').toLocal8Bit().constData(), stderr);
}

// Without a format argument std::to_chars picks the shorter of fixed and scientific notation. A
// double then needs at most 24 characters, so 64 are enough and the error code is not looked at.
QString plainNumber(double value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return QString::fromLatin1(digits, result.ptr - digits);
}

// Replaces `path` as a whole, or writes a pipe or device such as /dev/stdout as a stream.
std::optional<QString> writeOutput(const QString &path, const QByteArray &bytes)
{
    SafeFileWriter writer;
    // A failed step skips those after it, so commit() only follows a complete write.
    if (!writer.open(path, SafeFileWriter::Devices::WriteThrough) || !writer.write(bytes) ||
        !writer.commit())
        return writer.errorString();
    return std::nullopt;
}

} // namespace

// The outputs are compared with the input before anything is read. The sweep file is then read
// into a model, from which the peak list, the picture and the summary are all taken, in that
// order.
int runSurvey(const ConvertOptions &options, const std::function<bool()> &cancelled)
{
    for (const QString &output : {options.pngPath, options.peaksPath}) {
        if (!output.isEmpty() && isInputFile(options.input, output)) {
            printError(u"will not write over the input file "_s + options.input);
            return 1;
        }
    }
    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Survey"_s);
    Result<SweepFileSurvey> read = readSweepFile(
        options.input, [&bar](double fraction) { bar.update(fraction); }, cancelled);
    bar.finish();
    if (!read) {
        printError(read.error());
        return 1;
    }
    // A problem reported beside a successful read is a warning: the survey goes on with the model
    // that was read and can still return 0.
    if (!read->problem.isEmpty())
        printError(options.input + u": "_s + read->problem);
    // A reference into `read`, which therefore has to stay alive and unchanged until the summary
    // is made.
    const SurveyModel &model = *read->model;

    const QByteArray peaks = surveyPeakList(model);
    if (!options.peaksPath.isEmpty()) {
        if (const auto failure = writeOutput(options.peaksPath, peaks)) {
            printError(*failure);
            return 1;
        }
    } else if (options.pngPath.isEmpty()) {
        // The list goes to standard output only when no output path is given; with a picture path
        // alone it is not written.
        std::fwrite(peaks.constData(), 1, std::size_t(peaks.size()), stdout);
    }
    if (!options.pngPath.isEmpty()) {
        const SurveyPicture picture = drawSurveyPicture(model, options.pictureWidth);
        const auto png = encodePng(picture.width, picture.height, picture.pixels);
        if (const auto *reason = std::get_if<QString>(&png)) {
            printError(u"could not encode the picture of "_s + options.input + u": "_s + *reason);
            return 1;
        }
        // The peak list is already written by now and remains if the picture fails.
        if (const auto failure = writeOutput(options.pngPath, std::get<QByteArray>(png))) {
            printError(*failure);
            return 1;
        }
    }
    const SurveyBand &band = model.band();
    // The upper edge is rounded to a whole hertz, while the bin width keeps its fraction. The
    // signal count is the size of the list returned for a request of mostSignals.
    const QString summary =
        u"format=%1\nslices=%2\nsweeps=%3\nlow_hz=%4\nhigh_hz=%5\nbin_hz=%6\nsignals=%7\n"_s
            .arg(read->format == SweepFormat::Binary ? u"binary"_s : u"text"_s)
            .arg(read->slices)
            .arg(model.completedSweeps())
            .arg(band.lowHz)
            .arg(qint64(std::llround(band.highHz())))
            .arg(plainNumber(band.binHz))
            .arg(model.signals().strongest(SignalTracker::mostSignals).size());
    // Standard error, so that a peak list on standard output can be piped on without the summary
    // in it.
    std::fputs(summary.toLocal8Bit().constData(), stderr);
    return 0;
}
