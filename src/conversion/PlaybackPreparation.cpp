// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a transmit file into the temporary C8 file that the tool plays in its place.
#include "conversion/PlaybackPreparation.h"

#include "HandOff.h"
#include "conversion/SampleFormats.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A peak under 1/16 of full scale (16-bit: under 2048) becomes an 8-bit peak under 8.
constexpr double weakPeak = 0.0625;

// The application object outlives every job (it waits for the global pool when it goes),
// so it is the one safe receiver for work handed back from a job thread; `owner` is only
// tested there, on the main thread.
template <typename Function>
void onMainThread(const QPointer<QObject> &owner, Function &&function,
                  std::function<void()> ifGone = {})
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        handedOff([owner, function = std::forward<Function>(function), ifGone]() mutable {
            if (owner)
                function();
            else if (ifGone)
                ifGone();
        }),
        Qt::QueuedConnection);
}

QString temporaryDirectory()
{
    // tempPath() is empty when TMPDIR names a folder that does not exist yet.
    const QString existing = QDir::tempPath();
    if (!existing.isEmpty())
        return existing;
    const QString configured = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(configured.isEmpty() ? u"/tmp"_s : configured);
}

// Joins the steps that apply. C16 at factor 4 with a rate of 8 gives "converting to C8, upsampling
// ×4 to 8 MHz"; C8 at factor 1 gives an empty string.
QString preparationSteps(SampleFormat format, qint64 factor, std::optional<double> outputRateMHz)
{
    QStringList steps;
    if (format == SampleFormat::C16)
        steps << u"converting to C8"_s;
    else if (format != SampleFormat::C8)
        steps << u"converting "_s + sampleFormatName(format) + u" to C8"_s;
    if (factor > 1) {
        QString step = u"upsampling \u00D7"_s + QString::number(factor);
        if (outputRateMHz)
            step += u" to "_s + localizedMegahertz(*outputRateMHz) + u" MHz"_s;
        steps << step;
    }
    return steps.join(u", "_s);
}

QString localizedPercentage(double fraction)
{
    const QLocale locale;
    return locale.toString(fraction * 100.0, 'f', 1) + locale.percent();
}

} // namespace

void runConversionStep(const ConversionReporter &reporter, ConversionJob job,
                       std::function<void(const ConversionOutcome &)> done,
                       std::function<void(const ConversionOutcome &)> dropped)
{
    const QPointer<QObject> owner = reporter.owner;
    const std::function<void(double)> report = reporter.reportProgress;
    // The future is not kept: the outcome comes back through the event queue, after every
    // progress report of the job, so no report can follow the step's clearing of it.
    (void)QtConcurrent::run(handedOff([owner, report, job = std::move(job), done = std::move(done),
                                       dropped = std::move(dropped)] {
        const ProgressCallback progress = [owner, report](double fraction) {
            if (report)
                onMainThread(owner, [report, fraction] { report(fraction); });
        };
        // isNull() reads only this copy and an atomic count, so it is safe on this thread.
        const CancelCheck cancelled = [owner] { return owner.isNull(); };
        const ConversionOutcome outcome = job(progress, cancelled);
        onMainThread(
            owner, [done, outcome] { done(outcome); },
            [dropped, outcome] {
                if (dropped)
                    dropped(outcome);
            });
    }));
}

QString localizedMegahertz(double megahertz)
{
    // 'g' would switch to an exponent from 100000 on; 'f' keeps the locale's grouping.
    return QLocale().toString(megahertz, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> playbackRateMHz(const TransferSettings &settings)
{
    const std::optional<qint64> rateHz = hertz(settings.sampleRateMHz);
    if (!rateHz)
        return std::nullopt;
    qint64 playedHz = 0;
    // qMulOverflow returns true when the product does not fit, and then there is no rate to show.
    // Otherwise 500000 Hz at factor 4 gives 2000000 Hz, returned as 2.0.
    if (qMulOverflow(*rateHz, playbackUpsamplingFactor(settings), &playedHz))
        return std::nullopt;
    return double(playedHz) / 1'000'000.0;
}

QString withoutLastExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString temporaryPlaybackFolder()
{
    return temporaryDirectory() + u"/Tidewell"_s;
}

QString temporaryPlaybackFile(const QString &source)
{
    return temporaryPlaybackFolder() + u'/' + withoutLastExtension(QFileInfo(source).fileName()) +
           u".c8"_s;
}

std::optional<QString> makePrivateFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    // The temporary directory is shared: whatever stands at this path may have been put
    // there by somebody else, so it is used only when it is provably ours alone.
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return qt_error_string(errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return u"the folder "_s + folder + u" is not a private folder of this user"_s;
    return std::nullopt;
}

void prepareForPlayback(const QString &source, qint64 factor, std::optional<double> outputRateMHz,
                        const ConversionReporter &reporter,
                        std::function<void(std::optional<QString> playbackFile)> done)
{
    prepareForPlayback(source, sampleFormatByExtension(source), factor, outputRateMHz, reporter,
                       std::move(done));
}

void prepareForPlayback(const QString &source, SampleFormat format, qint64 factor,
                        std::optional<double> outputRateMHz, const ConversionReporter &reporter,
                        std::function<void(std::optional<QString> playbackFile)> done)
{
    const QString name = QFileInfo(source).fileName();
    const QString failure = u"Could not prepare "_s + name + u" for playback: "_s;
    // Wider samples scaled down to 8 bits may end up weak.
    const bool mayBeWeak = format == SampleFormat::C16 || format == SampleFormat::CF32;

    if (const std::optional<QString> reason = makePrivateFolder(temporaryPlaybackFolder())) {
        reporter.log(failure + *reason);
        done(std::nullopt);
        return;
    }
    const QString destination = temporaryPlaybackFile(source);

    reporter.log(u"Preparing "_s + name + u" for playback: "_s +
                 preparationSteps(format, factor, outputRateMHz) + u"\u2026"_s);
    reporter.setProgress(0.0);

    runConversionStep(
        reporter,
        [source, destination, format, factor](const ProgressCallback &progress,
                                              const CancelCheck &cancelled) {
            return convertForPlayback(source, destination, format, factor, progress, cancelled);
        },
        [reporter, failure, format, mayBeWeak, factor, destination,
         done](const ConversionOutcome &outcome) {
            reporter.setProgress(std::nullopt);
            if (!outcome.succeeded()) {
                reporter.log(failure + *outcome.error);
                done(std::nullopt);
                return;
            }
            reporter.log(u"Prepared "_s + QString::number(outcome.samples * factor) +
                         u" samples from "_s + QString::number(outcome.samples) + u"."_s);
            if (mayBeWeak && outcome.peak < weakPeak)
                reporter.log(u"Warning: the "_s + sampleFormatName(format) +
                             u" file peaks at only "_s +
                             localizedPercentage(outcome.peak) +
                             u" of full scale, so the 8-bit copy will be weak or mostly zeros."_s);
            done(destination);
        },
        [destination](const ConversionOutcome &outcome) {
            // Nobody will play or delete it any more.
            if (outcome.succeeded())
                QFile::remove(destination);
        });
}
