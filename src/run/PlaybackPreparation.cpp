// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a transmit file into the temporary C8 file that the tool plays in its place.
#include "run/PlaybackPreparation.h"

#include "conversion/SampleFormats.h"
#include "files/TemporaryFolder.h"
#include "process/OutputLog.h"
#include "run/RunFormat.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A peak under 1/16 of full scale (16-bit: under 2048) becomes an 8-bit peak under 8.
constexpr double weakPeak = 0.0625;

// Joins the steps that apply, in a fixed order, for the log line. C16 samples behind a 44-byte
// header with a factor of 4 give "leaving out a header of 44 bytes, converting to C8, upsampling
// ×4", followed by the rate if one is given. Plain C8 with no extra bytes and a factor of 1 gives
// an empty text.
QString preparationSteps(const SampleLayout &layout, qint64 factor,
                         std::optional<double> outputRateMHz)
{
    const SampleFormat format = layout.format;
    QStringList steps;
    if (layout.headerBytes > 0)
        steps << QCoreApplication::translate("PlaybackPreparation", "leaving out a header of ") +
                     QLocale().toString(layout.headerBytes) +
                     QCoreApplication::translate("PlaybackPreparation", " bytes");
    if (layout.trailingBytes > 0)
        steps << QCoreApplication::translate("PlaybackPreparation", "leaving out ") +
                     QLocale().toString(layout.trailingBytes) +
                     QCoreApplication::translate("PlaybackPreparation", " trailing bytes");
    if (format == SampleFormat::C16)
        steps << QCoreApplication::translate("PlaybackPreparation", "converting to C8");
    else if (format != SampleFormat::C8)
        steps << QCoreApplication::translate("PlaybackPreparation", "converting ") +
                     sampleFormatName(format) +
                     QCoreApplication::translate("PlaybackPreparation", " to C8");
    // The output rate is named only as part of this step, so it goes unmentioned when the factor
    // is 1.
    if (factor > 1) {
        QString step = QCoreApplication::translate("PlaybackPreparation", "upsampling ×") +
                       QString::number(factor);
        if (outputRateMHz)
            step += QCoreApplication::translate("PlaybackPreparation", " to ") +
                    localizedMegahertz(*outputRateMHz) +
                    QCoreApplication::translate("PlaybackPreparation", " MHz");
        steps << step;
    }
    return steps.join(u", "_s);
}

QString localizedPercentage(double fraction, int decimals = 1)
{
    // Takes a fraction, not a percentage: 0.0234 becomes 2.3 with the default single decimal.
    const QLocale locale;
    return locale.toString(fraction * 100.0, 'f', decimals) + locale.percent();
}

// More clipping than a trace distorts what goes on air; below this it is not worth a word.
constexpr double noticeableClipShare = 0.001;

// Needs a successful outcome, since it reads the result without checking.
double clippedShare(const ConversionOutcome &outcome)
{
    // Each sample holds two values, and either can clip: 3,000 clipped values in 1,000,000 samples
    // are 0.0015, above the 0.001 that earns a warning. An empty conversion counts as 0 instead of
    // dividing by zero.
    const double values = 2.0 * double(outcome->samples);
    return values > 0 ? double(outcome->clippedValues) / values : 0.0;
}

} // namespace

// Checks the folder at once, then leaves the conversion to a step whose finished handler reports
// the result. Each path through that handler calls `done` exactly once. When the folder is not
// fit, `done` runs before this function returns, so a caller must be ready for the callback before
// it has the return value.
ConversionStep *prepareForPlayback(const QString &source, const SampleLayout &layout, qint64 factor,
                                   std::optional<double> outputRateMHz, OutputLog &log,
                                   QObject *parent,
                                   std::function<void(std::optional<QString> playbackFile)> done)
{
    const SampleFormat format = layout.format;
    const QString name = QFileInfo(source).fileName();
    const QString failure =
        QCoreApplication::translate("PlaybackPreparation", "Could not prepare ") + name +
        QCoreApplication::translate("PlaybackPreparation", " for playback: ");
    // Wider samples scaled down to 8 bits may end up weak.
    const bool mayBeWeak = format == SampleFormat::C16 || format == SampleFormat::CF32;

    const Result<QString> folder = processTemporaryFolder();
    if (!folder) {
        log.append(failure + folder.error());
        done(std::nullopt);
        return nullptr;
    }
    // The converted samples go into the process's temporary folder, under a name made from the
    // source.
    const QString destination = playbackFileIn(*folder, source);

    log.append(QCoreApplication::translate("PlaybackPreparation", "Preparing ") + name +
               QCoreApplication::translate("PlaybackPreparation", " for playback: ") +
               preparationSteps(layout, factor, outputRateMHz) + u"\u2026"_s);

    auto *step = new ConversionStep(parent);
    // Connected before start(), so the end of the step cannot be missed. `parent` is the context
    // object, so the handler no longer runs once it is destroyed. `log` is captured by reference
    // and must live as long as the handler can run; the rest is copied because the handler may run
    // after this function has returned.
    QObject::connect(
        step, &ConversionStep::finished, parent,
        [&log, name, failure, format, mayBeWeak, factor, destination,
         done](const ConversionOutcome &outcome) {
            // A cancelled step also carries a failure, so this test must come before the general
            // one, or a stop would be logged as an error.
            if (wasCancelled(outcome)) {
                log.append(
                    QCoreApplication::translate("PlaybackPreparation", "Stopped preparing ") +
                    name + QCoreApplication::translate("PlaybackPreparation", " for playback."));
                done(std::nullopt);
                return;
            }
            if (!outcome.ok()) {
                log.append(failure + failureDescription(outcome));
                done(std::nullopt);
                return;
            }
            // The outcome counts source samples, so the length of the prepared file is that count
            // times the factor: 500,000 samples at a factor of 4 are reported as 2,000,000.
            log.append(QCoreApplication::translate("PlaybackPreparation", "Prepared ") +
                       QString::number(outcome->samples * factor) +
                       QCoreApplication::translate("PlaybackPreparation", " samples from ") +
                       QString::number(outcome->samples) + u"."_s);
            // Neither this warning nor the next stops the playback: the file is still handed to
            // `done`.
            if (const double share = clippedShare(outcome); share > noticeableClipShare)
                log.append(QCoreApplication::translate("PlaybackPreparation", "Warning: ") +
                           localizedPercentage(share, 2) +
                           QCoreApplication::translate(
                               "PlaybackPreparation",
                               " of the values were clipped to the 8-bit range, so the "
                               "transmitted signal is distorted."));
            // The peak is a fraction of full scale. A peak of 0.05 is reported as 5.0 percent and
            // would be about 6 of 128 steps in 8 bits; exactly 0.0625 gives no warning.
            if (mayBeWeak && outcome->peak < weakPeak)
                log.append(
                    QCoreApplication::translate("PlaybackPreparation", "Warning: the ") +
                    sampleFormatName(format) +
                    QCoreApplication::translate("PlaybackPreparation", " file peaks at only ") +
                    localizedPercentage(outcome->peak) +
                    QCoreApplication::translate(
                        "PlaybackPreparation",
                        " of full scale, so the 8-bit copy will be weak or mostly zeros."));
            done(destination);
        });
    // Everything is captured by value because the job can outlast this call and its arguments.
    step->start([source, destination, layout, factor](const ProgressCallback &progress,
                                                      const CancelCheck &cancelled) {
        ConversionOutcome outcome = convertForPlayback(
            source, destination, layout, factor, progress, cancelled, SourceRule::RegularFileOnly);
        // Finished just as it was stopped: nobody will play or delete it.
        if (outcome.ok() && cancelled()) {
            QFile::remove(destination);
            // The success is turned into a cancellation, flagged by `true`, so that the finished
            // handler takes its first branch and does not hand out the path of a file just
            // deleted.
            return ConversionOutcome(Failure(ConversionFailure{cancellationDescription(), true}));
        }
        return outcome;
    });
    return step;
}
