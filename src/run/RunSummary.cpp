// SPDX-License-Identifier: GPL-3.0-or-later
// The one line that tells how a run went, from the facts gathered while it ran.
#include "run/RunSummary.h"

#include "process/FailureHints.h"
#include "run/DiskGuard.h"
#include "run/RunFormat.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// An exit that was not learnt is not held against the run. A signal or an end of another kind
// counts as bad whatever the status number.
bool exitedBadly(const RunOutcome &outcome)
{
    return outcome.exit &&
           !(outcome.exit->reason == ProcessExit::Reason::Exited && outcome.exit->status == 0);
}

// Free space that could not be measured never counts as a full disk, and a transmit, which records
// nothing, is not judged by it.
bool diskFull(const RunOutcome &outcome)
{
    return outcome.mode == TransferMode::Receive && outcome.freeBytesAfter &&
           *outcome.freeBytesAfter < fullDiskBytes;
}

// Without a sample limit there is nothing to fall short of; a capture of exactly the expected size
// is complete.
bool shortCapture(const RunOutcome &outcome)
{
    return outcome.mode == TransferMode::Receive && outcome.expectedBytes &&
           outcome.bytes < *outcome.expectedBytes;
}

double captureSeconds(const RunOutcome &outcome, qint64 bytes)
{
    return outcome.sampleRateHz > 0 ? double(bytes) / 2.0 / outcome.sampleRateHz : 0.0;
}

QString exitDescription(const ProcessExit &exit)
{
    switch (exit.reason) {
    case ProcessExit::Reason::Exited:
        return QCoreApplication::translate("RunSummary", "The tool exited with status ") +
               QString::number(exit.status) + u'.';
    // For this reason the status field is read as the number of the signal.
    case ProcessExit::Reason::Signalled:
        return QCoreApplication::translate("RunSummary", "The tool was ended by signal ") +
               QString::number(exit.status) + u'.';
    case ProcessExit::Reason::Other:
        break;
    }
    return QCoreApplication::translate("RunSummary", "The tool ended.");
}

// Why the run failed: the tool's own words first, then what was measured.
QString failureReason(const RunOutcome &outcome)
{
    if (const std::optional<FailureCause> cause = recognisedCause(outcome.toolLines))
        return causeHint(*cause);
    // Tested before the exit status, so that a tool that ended badly on a full disk is explained
    // by the disk and not by its last line.
    if (diskFull(outcome))
        return QCoreApplication::translate("RunSummary", "The disk is full (") +
               formatBytes(double(*outcome.freeBytesAfter)) +
               QCoreApplication::translate("RunSummary", " free).");
    if (exitedBadly(outcome)) {
        // The last line is quoted only after a bad exit; after a good one it need not have
        // anything to do with the failure.
        if (const std::optional<QString> line = lastToolLine(outcome.toolLines))
            return QCoreApplication::translate("RunSummary", "The tool said: ") + *line;
        return exitDescription(*outcome.exit);
    }
    // Reached when the exit was good or not learnt, so what failed the run is a capture that is
    // short or empty.
    return QCoreApplication::translate("RunSummary", "The tool ended early.");
}

// Starts with a space and is empty when nothing was dropped, so it can be added after any finished
// sentence.
QString dropsSentence(qint64 dropped)
{
    if (dropped <= 0)
        return {};
    return QCoreApplication::translate("RunSummary", " The tool reported ") +
           QLocale().toString(dropped) +
           (dropped == 1
                ? QCoreApplication::translate("RunSummary", " dropped frame or overrun.")
                : QCoreApplication::translate("RunSummary", " dropped frames or overruns."));
}

// The duration follows from the bytes in the file and not from the clock, which also counts the
// tool's start and end. 24,000,000 bytes at 2 MHz read as "6.0 s, 24.0 MB" in an English locale.
QString recordedFacts(const RunOutcome &outcome)
{
    return formatDuration(captureSeconds(outcome, outcome.bytes)) + u", "_s +
           formatBytes(double(outcome.bytes));
}

// The cases go from the most special to the plainest, and each relies on those before it having
// returned: a device or pipe, an earlier capture left in place, a failure with no bytes, a failure
// with some, and a good recording. Dropped frames set the warning only where the run did not fail.
RunSummary receiveSummary(const RunOutcome &outcome)
{
    // A device or a pipe: nothing to measure, the clock tells how long it ran.
    if (!outcome.captureIsFile)
        return runFailed(outcome)
                   ? RunSummary{QCoreApplication::translate("RunSummary",
                                                            "Recording failed after ") +
                                    formatDuration(outcome.elapsedSeconds) + u": "_s +
                                    failureReason(outcome) + dropsSentence(outcome.dropped),
                                true}
                   : RunSummary{QCoreApplication::translate("RunSummary", "Recorded ") +
                                    formatDuration(outcome.elapsedSeconds) +
                                    QCoreApplication::translate("RunSummary", " to ") +
                                    outcome.path + u'.' + dropsSentence(outcome.dropped),
                                false, outcome.dropped > 0};
    // Comes before the empty capture below: this run also has 0 bytes, but its file is not empty,
    // and the user should learn that the older recording is still there.
    if (outcome.earlierCaptureKept) {
        const QString kept = outcome.path + QCoreApplication::translate(
                                                "RunSummary", " still holds the earlier capture.");
        if (runFailed(outcome))
            return {QCoreApplication::translate("RunSummary",
                                                "Recording failed, nothing was recorded: ") +
                        kept + u' ' + failureReason(outcome) + dropsSentence(outcome.dropped),
                    true};
        // Only a stopped run gets here, because one that ended by itself without recording a byte
        // has failed.
        return {QCoreApplication::translate("RunSummary", "Nothing was recorded: ") + kept +
                    dropsSentence(outcome.dropped),
                false, outcome.dropped > 0};
    }
    if (runFailed(outcome) && outcome.bytes == 0)
        return {QCoreApplication::translate("RunSummary", "Recording failed, nothing reached ") +
                    outcome.path + u". "_s + failureReason(outcome) +
                    dropsSentence(outcome.dropped),
                true};
    if (runFailed(outcome)) {
        QString text = QCoreApplication::translate("RunSummary", "Recording failed after ") +
                       formatDuration(outcome.elapsedSeconds) + u": "_s + outcome.path +
                       QCoreApplication::translate("RunSummary", " holds ") +
                       recordedFacts(outcome);
        // With a 10 s limit the sentence runs: "Recording failed after 6.2 s: a.c8 holds 6.0 s,
        // 24.0 MB of the 10.0 s asked for."
        if (outcome.expectedBytes)
            text += QCoreApplication::translate("RunSummary", " of the ") +
                    formatDuration(captureSeconds(outcome, *outcome.expectedBytes)) +
                    QCoreApplication::translate("RunSummary", " asked for");
        return {text + u". "_s + failureReason(outcome) + dropsSentence(outcome.dropped), true};
    }
    QString text = QCoreApplication::translate("RunSummary", "Recorded ") + recordedFacts(outcome) +
                   QCoreApplication::translate("RunSummary", " to ") + outcome.path;
    // A stop by the guard is explained whether or not a limit was set. A stop by the user is
    // mentioned only when it cut the capture short, and shortCapture() then also ensures that
    // expectedBytes is set.
    if (outcome.stop == StopReason::DiskGuard)
        text +=
            QCoreApplication::translate("RunSummary", ", stopped because the disk is nearly full");
    else if (outcome.stop == StopReason::Request && shortCapture(outcome))
        text += QCoreApplication::translate("RunSummary", ", stopped before the ") +
                formatDuration(captureSeconds(outcome, *outcome.expectedBytes)) +
                QCoreApplication::translate("RunSummary", " asked for");
    return {text + u'.' + dropsSentence(outcome.dropped), false, outcome.dropped > 0};
}

RunSummary transmitSummary(const RunOutcome &outcome)
{
    if (runFailed(outcome))
        return {QCoreApplication::translate("RunSummary", "Transmit failed after ") +
                    formatDuration(outcome.elapsedSeconds) + u": "_s + failureReason(outcome) +
                    dropsSentence(outcome.dropped),
                true};
    // This is the time from launch to exit, unlike the recorded time, which is taken from the
    // bytes.
    QString text = QCoreApplication::translate("RunSummary", "Transmitted ") +
                   formatDuration(outcome.elapsedSeconds);
    // Stopped within one pass: how much of the file went out.
    const bool stoppedEarly = outcome.stop == StopReason::Request;
    // After 4 s of a 10 s file this gives "Transmitted 4.0 s of 10.0 s from a.c8, stopped." With
    // more passes the length of one would not be the whole, so the number of passes is given
    // instead.
    if (stoppedEarly && outcome.passes <= 1 && outcome.airTimeSeconds)
        text += QCoreApplication::translate("RunSummary", " of ") +
                formatDuration(*outcome.airTimeSeconds);
    text += QCoreApplication::translate("RunSummary", " from ") + outcome.path;
    if (outcome.passes > 1)
        text += u" ("_s + QLocale().toString(outcome.passes) +
                QCoreApplication::translate("RunSummary", " passes)");
    if (stoppedEarly)
        text += QCoreApplication::translate("RunSummary", ", stopped");
    return {text + u'.' + dropsSentence(outcome.dropped), false, outcome.dropped > 0};
}

} // namespace

bool runFailed(const RunOutcome &outcome)
{
    // A stop that was asked for ends the tool before its time, so a bad status, a short capture or
    // an empty one is then no failure.
    if (outcome.stop != StopReason::None)
        return false;
    // A recording that ended by itself with not one byte in its file recorded nothing,
    // whatever the tool's status.
    const bool nothingRecorded =
        outcome.mode == TransferMode::Receive && outcome.captureIsFile && outcome.bytes == 0;
    // Any one of these is enough, even after exit status 0. For a transmit only the first can
    // hold, since the others test for a recording.
    return exitedBadly(outcome) || shortCapture(outcome) || diskFull(outcome) || nothingRecorded;
}

// The mode and the path are filled in here, so the functions for each mode set only the text and
// the two flags.
RunSummary summarizeRun(const RunOutcome &outcome)
{
    RunSummary summary =
        outcome.mode == TransferMode::Receive ? receiveSummary(outcome) : transmitSummary(outcome);
    summary.mode = outcome.mode;
    summary.path = outcome.path;
    return summary;
}

qint64 reportedDrops(const QString &line)
{
    static const QRegularExpression dropped(u"dropped frames: \\[(\\d+)\\]"_s);
    static const QRegularExpression overruns(u"\\b(\\d+) (?:overruns|underruns)\\b"_s);
    // The bracketed form is tried first and the first match ends the search, so a line adds one
    // number at most: "dropped frames: [3]" gives 3. A number too large for 64 bits gives 0.
    for (const QRegularExpression *pattern : {&dropped, &overruns})
        if (const QRegularExpressionMatch match = pattern->match(line); match.hasMatch())
            return match.captured(1).toLongLong();
    return 0;
}
