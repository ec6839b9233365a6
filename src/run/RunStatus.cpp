// SPDX-License-Identifier: GPL-3.0-or-later
// How the run in progress is going, measured twice a second from the file and the clock,
// the disk guard that stops a recording before the disk fills, and the summary at its end.
#include "run/RunStatus.h"

#include "metadata/SampleFileFormat.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/DiskGuard.h"
#include "run/RunFormat.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The rate is taken over the last few looks, so that one late write does not swing it.
constexpr double rateWindowSeconds = 2.5;
// Looks closer together than this give no rate. The look taken in begin() and the first timer tick
// are about 0.5 s apart, so a rate first appears at that tick, while an extra refresh() right
// after a start does not divide by a tiny span.
constexpr double shortestRateSpanSeconds = 0.4;

// Follows symbolic links, so a link to a file has that file's size. A missing path, a folder, a
// device and a pipe all give none, and callers must tell these apart themselves.
std::optional<qint64> regularFileSize(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_size);
}

// None unless the rate is a positive count of hertz, so callers can divide by the result without a
// test of their own.
std::optional<double> sampleRateHz(const TransferSettings &settings)
{
    const std::optional<qint64> rate = hertz(settings.sampleRateMHz);
    if (!rate || *rate <= 0)
        return std::nullopt;
    return double(*rate);
}

// Seconds that the sample limit lasts at the rate the tool plays; none without a limit.
std::optional<double> limitSeconds(const TransferSettings &settings)
{
    const std::optional<double> rate = sampleRateHz(settings);
    if (!settings.limitSamples || !rate)
        return std::nullopt;
    // The limit counts samples as played, after upsampling: 4,000,000 samples at 1 MHz with a
    // factor of 2 go out at 2,000,000 a second and last 2 s.
    return double(settings.sampleCount) / (*rate * double(playbackUpsamplingFactor(settings)));
}

// Free space on the disk a capture fills; none for a device or a pipe, which fill none.
std::optional<qint64> captureDiskFree(const QString &capture)
{
    // A path that does not exist yet passes this test, since the tool may still create the
    // capture; its folder is then asked for the free space.
    if (!regularFileSize(capture) && QFileInfo::exists(capture))
        return std::nullopt;
    return freeBytes(QFileInfo(capture).absolutePath());
}

} // namespace

// Neither the sample limit nor upsampling enters here: upsampling multiplies the samples and the
// rate alike, so the duration stays the same.
std::optional<double> transmitFileSeconds(const TransferSettings &settings)
{
    const std::optional<qint64> size = regularFileSize(settings.filePath);
    const std::optional<double> rate = sampleRateHz(settings);
    if (!size || !rate)
        return std::nullopt;
    const Result<FileFormat> format = sampleFileFormat(settings.filePath);
    if (!format)
        return std::nullopt;
    return double(format->layout.sampleCount(*size)) / *rate;
}

std::optional<double> transmitLimitSeconds(const TransferSettings &settings)
{
    return limitSeconds(settings);
}

// A limit shortens the pass only when the file is played once. A 10 s file with a 4 s limit gives
// 4 s, but 10 s when repeating, because the limit then runs across passes.
std::optional<double> transmitAirTimeSeconds(const TransferSettings &settings)
{
    const std::optional<double> file = transmitFileSeconds(settings);
    if (!file)
        return std::nullopt;
    const double seconds = *file;
    const std::optional<double> limit = limitSeconds(settings);
    return limit && !settings.repeatTransmit ? std::min(seconds, *limit) : seconds;
}

// Only a reference to the log is kept, so the log must outlive this object. The runner is used
// just for its two signals: lines are gathered as they come, and the end closes the run.
RunStatus::RunStatus(const TransferRunner &runner, OutputLog &log, QObject *parent)
    : QObject(parent), m_log(log)
{
    m_timer.setInterval(updateIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &RunStatus::refresh);

    // The runner reports the end once the tool has exited and its output was read.
    connect(&runner, &TransferRunner::outputLines, this, &RunStatus::noteLines);
    connect(&runner, &TransferRunner::ended, this, &RunStatus::noteEnd);
}

// The first reason to stop stands. A request that comes after the disk guard has acted does not
// replace its reason, and one that comes after the exit changes nothing.
void RunStatus::noteStopRequest()
{
    if (m_run && !m_run->exited && m_run->stop == StopReason::None)
        m_run->stop = StopReason::Request;
}

void RunStatus::begin(const ActiveRun &run, const TransferSettings &launched)
{
    // A run still tracked here gets its summary first, with the clock read now and no exit known;
    // otherwise its record would be overwritten.
    if (m_run)
        finish();
    Tracking tracking;
    tracking.run = run;
    tracking.launched = launched;
    tracking.clock.start();
    tracking.rateHz = sampleRateHz(launched).value_or(0.0);
    if (run.mode == TransferMode::Transmit) {
        // The settings given to the tool may name another file than the user's, so the air time is
        // worked out on a copy that points at the user's file.
        TransferSettings userFile = launched;
        userFile.filePath = run.filePath;
        tracking.airTimeSeconds = transmitAirTimeSeconds(userFile);
    }
    m_run = std::move(tracking);
    m_timer.start();
    Q_EMIT activeChanged();
    // The first look starts the rate window at once instead of half a second later. It also runs
    // the disk guard, so stopNeeded() can be emitted before begin() returns.
    refresh();
}

void RunStatus::noteLines(const QStringList &lines)
{
    if (!m_run)
        return;
    for (const QString &line : lines) {
        m_run->toolLines.append(line);
        // Drops are added up before old lines are trimmed, so the total also covers lines that are
        // no longer kept.
        m_run->dropped += reportedDrops(line);
    }
    // The oldest lines go first: 195 kept lines and 10 new ones make 205, and the first 5 are
    // removed.
    if (m_run->toolLines.size() > keptToolLines)
        m_run->toolLines.remove(0, m_run->toolLines.size() - keptToolLines);
}

void RunStatus::noteEnd(const ProcessExit &exit)
{
    if (!m_run || m_run->exited)
        return;
    m_run->exit = exit;
    // The time is fixed before the last measurement, so the final figures and the summary show the
    // same duration.
    m_run->exitSeconds = double(m_run->clock.nsecsElapsed()) / 1e9;
    m_run->exited = true;
    m_timer.stop();
    // This has to come before finish(), which empties m_run, and measure() needs it. The pass
    // count measured here is also the one that the summary reports.
    setFigures(measure());
    finish();
}

void RunStatus::finish()
{
    m_timer.stop();
    if (!m_run)
        return;
    // The record is moved out and m_run emptied before any signal, so isActive() is already false
    // in the slots, and a slot that calls begin() does not finish this run twice.
    const Tracking tracking = std::move(*m_run);
    m_run.reset();

    RunOutcome outcome;
    outcome.mode = tracking.run.mode;
    outcome.path = tracking.run.filePath;
    outcome.elapsedSeconds =
        tracking.exited ? tracking.exitSeconds : double(tracking.clock.nsecsElapsed()) / 1e9;
    outcome.sampleRateHz = tracking.rateHz;
    outcome.stop = tracking.stop;
    outcome.exit = tracking.exit;
    outcome.dropped = tracking.dropped;
    outcome.toolLines = tracking.toolLines;
    if (outcome.mode == TransferMode::Receive) {
        const std::optional<qint64> size = regularFileSize(outcome.path);
        const bool recorded = tracking.run.recorded();
        // A file the run never wrote counts as 0 bytes, however large an earlier capture at the
        // same path is.
        outcome.bytes = recorded ? size.value_or(0) : 0;
        // A capture the tool never created is a file that got nothing, not a device.
        outcome.captureIsFile = size.has_value() || !QFileInfo::exists(outcome.path);
        outcome.earlierCaptureKept = !recorded && size.value_or(0) > 0;
        // What reached a device or a pipe cannot be measured against the limit.
        if (outcome.captureIsFile)
            outcome.expectedBytes = expectedCaptureBytes(tracking.launched);
        // Read again after the end, because runFailed() judges a full disk by this value and not
        // by the last look.
        outcome.freeBytesAfter = captureDiskFree(outcome.path);
    } else {
        outcome.passes = m_figures.pass;
        outcome.airTimeSeconds = tracking.airTimeSeconds;
    }
    m_summary = summarizeRun(outcome);
    m_log.append(m_summary->text);
    Q_EMIT activeChanged();
    Q_EMIT summaryChanged();
}

void RunStatus::refresh()
{
    if (!m_run || m_run->exited)
        return;
    // The figures come first because guardDisk() decides on the free space stored in them.
    setFigures(measure());
    guardDisk();
}

RunFigures RunStatus::measure()
{
    Tracking &tracking = *m_run;
    const double seconds =
        tracking.exited ? tracking.exitSeconds : double(tracking.clock.nsecsElapsed()) / 1e9;
    RunFigures figures = tracking.run.mode == TransferMode::Receive
                             ? measureReceive(tracking, seconds)
                             : measureTransmit(tracking, seconds);
    figures.mode = tracking.run.mode;
    figures.elapsedSeconds = seconds;
    figures.dropped = tracking.dropped;
    return figures;
}

RunFigures RunStatus::measureReceive(Tracking &tracking, double seconds) const
{
    RunFigures figures;
    // An earlier capture counts for nothing until the tool has written it.
    figures.bytesWritten =
        tracking.run.recorded() ? regularFileSize(tracking.run.filePath).value_or(0) : 0;
    figures.freeBytes = captureDiskFree(tracking.run.filePath);

    auto &looks = tracking.looks;
    looks.emplace_back(seconds, figures.bytesWritten);
    // Drops the oldest look while the next one is already old enough to span the window. With
    // looks every 0.5 s, at 3.0 s the look at 0 goes, since the one at 0.5 s is 2.5 s old, and the
    // span is then 2.5 s.
    while (looks.size() > 2 && seconds - looks[1].first >= rateWindowSeconds)
        looks.pop_front();
    const double span = seconds - looks.front().first;
    if (span >= shortestRateSpanSeconds)
        figures.bytesPerSecond = double(figures.bytesWritten - looks.front().second) / span;

    const std::optional<qint64> expected = expectedCaptureBytes(tracking.launched);
    if (expected && *expected > 0)
        figures.progress = std::clamp(double(figures.bytesWritten) / double(*expected), 0.0, 1.0);
    // Without growth there is no estimate. Otherwise the nearer end counts: 60 MB to the limit and
    // 1 GB above the reserve at 20 MB/s are 3 s and 50 s, so 3 s are left.
    if (figures.bytesPerSecond && *figures.bytesPerSecond > 0) {
        std::optional<double> left;
        if (figures.freeBytes)
            left = double(std::max<qint64>(0, *figures.freeBytes - reserveBytes(tracking.rateHz))) /
                   *figures.bytesPerSecond;
        if (expected) {
            const double toLimit = double(std::max<qint64>(0, *expected - figures.bytesWritten)) /
                                   *figures.bytesPerSecond;
            left = left ? std::min(*left, toLimit) : toLimit;
        }
        figures.secondsLeft = left;
    }
    return figures;
}

// Position and progress are worked out from the clock alone, not reported by the tool. Without a
// positive air time the position stays 0 and there is no progress.
RunFigures RunStatus::measureTransmit(const Tracking &tracking, double seconds) const
{
    RunFigures figures;
    figures.airTimeSeconds = tracking.airTimeSeconds;
    figures.repeating = tracking.launched.repeatTransmit;
    const std::optional<double> limit = limitSeconds(tracking.launched);
    if (const std::optional<double> airTime = tracking.airTimeSeconds; airTime && *airTime > 0) {
        // The clock runs on until the tool exits, so the time played is capped at the limit.
        const double played = limit ? std::min(seconds, *limit) : seconds;
        if (figures.repeating) {
            // The end of one pass is not yet the start of the next.
            figures.pass = std::max<qint64>(1, qint64(std::ceil(played / *airTime)));
            // For a 10 s file, 25 s played is pass 3 at 5 s, and exactly 20 s is pass 2 at 10 s.
            figures.positionSeconds = played - double(figures.pass - 1) * *airTime;
        } else {
            figures.positionSeconds = std::min(played, *airTime);
        }
        const std::optional<double> total =
            figures.repeating ? limit : std::optional<double>(*airTime);
        // Repeating a 10 s file, 25 s played is 0.625 of a 40 s limit; without a limit it shows
        // the current pass, here 0.5.
        figures.progress = total && *total > 0 ? std::min(1.0, played / *total)
                                               : figures.positionSeconds / *airTime;
    }
    return figures;
}

void RunStatus::guardDisk()
{
    Tracking &tracking = *m_run;
    if (tracking.run.mode != TransferMode::Receive || tracking.stop != StopReason::None ||
        !m_figures.freeBytes)
        return;
    const qint64 reserve = reserveBytes(tracking.rateHz);
    if (*m_figures.freeBytes >= reserve)
        return;
    // Set before the signal, so later looks return early and the stop is logged and asked for
    // once.
    tracking.stop = StopReason::DiskGuard;
    m_log.append(
        QCoreApplication::translate("RunStatus", "Stopping the recording: ") +
        QFileInfo(tracking.run.filePath).absolutePath() +
        QCoreApplication::translate("RunStatus", " has ") +
        formatBytes(double(*m_figures.freeBytes)) +
        QCoreApplication::translate("RunStatus", " free, less than the reserve of ") +
        formatBytes(double(reserve)) +
        QCoreApplication::translate("RunStatus", ". The capture and its settings file are kept."));
    // Emitted last, because a slot may end the run and empty m_run, which tracking refers to.
    Q_EMIT stopNeeded();
}

// Listeners are told only of a real change. The figures of a finished run stay in place until the
// next run is measured.
void RunStatus::setFigures(const RunFigures &figures)
{
    if (m_figures == figures)
        return;
    m_figures = figures;
    Q_EMIT figuresChanged();
}
