// SPDX-License-Identifier: GPL-3.0-or-later
// The one line that tells how a run went, from the facts gathered while it ran.
#include "run/RunSummary.h"

#include "process/FailureHints.h"
#include "run/DiskGuard.h"
#include "run/RunFormat.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool exitedBadly(const RunOutcome &outcome)
{
    return outcome.exit &&
           !(outcome.exit->reason == ProcessExit::Reason::Exited && outcome.exit->status == 0);
}

bool diskFull(const RunOutcome &outcome)
{
    return outcome.mode == TransferMode::Receive && outcome.freeBytesAfter &&
           *outcome.freeBytesAfter < fullDiskBytes;
}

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
        return u"The tool exited with status "_s + QString::number(exit.status) + u'.';
    case ProcessExit::Reason::Signalled:
        return u"The tool was ended by signal "_s + QString::number(exit.status) + u'.';
    case ProcessExit::Reason::Other:
        break;
    }
    return u"The tool ended."_s;
}

// Why the run failed: the tool's own words first, then what was measured.
QString failureReason(const RunOutcome &outcome)
{
    if (const std::optional<FailureCause> cause = recognisedCause(outcome.toolLines))
        return causeHint(*cause);
    if (diskFull(outcome))
        return u"The disk is full ("_s + formatBytes(double(*outcome.freeBytesAfter)) +
               u" free)."_s;
    if (exitedBadly(outcome)) {
        if (const std::optional<QString> line = lastToolLine(outcome.toolLines))
            return u"The tool said: "_s + *line;
        return exitDescription(*outcome.exit);
    }
    return u"The tool ended early."_s;
}

QString dropsSentence(qint64 dropped)
{
    if (dropped <= 0)
        return {};
    return u" The tool reported "_s + QLocale().toString(dropped) +
           (dropped == 1 ? u" dropped frame or overrun."_s : u" dropped frames or overruns."_s);
}

QString recordedFacts(const RunOutcome &outcome)
{
    return formatDuration(captureSeconds(outcome, outcome.bytes)) + u", "_s +
           formatBytes(double(outcome.bytes));
}

RunSummary receiveSummary(const RunOutcome &outcome)
{
    // A device or a pipe: nothing to measure, the clock tells how long it ran.
    if (!outcome.captureIsFile)
        return runFailed(outcome)
                   ? RunSummary{u"Recording failed after "_s +
                                    formatDuration(outcome.elapsedSeconds) + u": "_s +
                                    failureReason(outcome) + dropsSentence(outcome.dropped),
                                true}
                   : RunSummary{u"Recorded "_s + formatDuration(outcome.elapsedSeconds) +
                                    u" to "_s + outcome.path + u'.' +
                                    dropsSentence(outcome.dropped),
                                false, outcome.dropped > 0};
    if (outcome.earlierCaptureKept) {
        const QString kept = outcome.path + u" still holds the earlier capture."_s;
        if (runFailed(outcome))
            return {u"Recording failed, nothing was recorded: "_s + kept + u' ' +
                        failureReason(outcome) + dropsSentence(outcome.dropped),
                    true};
        return {u"Nothing was recorded: "_s + kept + dropsSentence(outcome.dropped), false,
                outcome.dropped > 0};
    }
    if (runFailed(outcome) && outcome.bytes == 0)
        return {u"Recording failed, nothing reached "_s + outcome.path + u". "_s +
                    failureReason(outcome) + dropsSentence(outcome.dropped),
                true};
    if (runFailed(outcome)) {
        QString text = u"Recording failed after "_s + formatDuration(outcome.elapsedSeconds) +
                       u": "_s + outcome.path + u" holds "_s + recordedFacts(outcome);
        if (outcome.expectedBytes)
            text += u" of the "_s +
                    formatDuration(captureSeconds(outcome, *outcome.expectedBytes)) +
                    u" asked for"_s;
        return {text + u". "_s + failureReason(outcome) + dropsSentence(outcome.dropped), true};
    }
    QString text = u"Recorded "_s + recordedFacts(outcome) + u" to "_s + outcome.path;
    if (outcome.stop == StopReason::DiskGuard)
        text += u", stopped because the disk is nearly full"_s;
    else if (outcome.stop == StopReason::Request && shortCapture(outcome))
        text += u", stopped before the "_s +
                formatDuration(captureSeconds(outcome, *outcome.expectedBytes)) + u" asked for"_s;
    return {text + u'.' + dropsSentence(outcome.dropped), false, outcome.dropped > 0};
}

RunSummary transmitSummary(const RunOutcome &outcome)
{
    if (runFailed(outcome))
        return {u"Transmit failed after "_s + formatDuration(outcome.elapsedSeconds) + u": "_s +
                    failureReason(outcome) + dropsSentence(outcome.dropped),
                true};
    QString text = u"Transmitted "_s + formatDuration(outcome.elapsedSeconds);
    // Stopped within one pass: how much of the file went out.
    const bool stoppedEarly = outcome.stop == StopReason::Request;
    if (stoppedEarly && outcome.passes <= 1 && outcome.airTimeSeconds)
        text += u" of "_s + formatDuration(*outcome.airTimeSeconds);
    text += u" from "_s + outcome.path;
    if (outcome.passes > 1)
        text += u" ("_s + QLocale().toString(outcome.passes) + u" passes)"_s;
    if (stoppedEarly)
        text += u", stopped"_s;
    return {text + u'.' + dropsSentence(outcome.dropped), false, outcome.dropped > 0};
}

} // namespace

bool runFailed(const RunOutcome &outcome)
{
    if (outcome.stop != StopReason::None)
        return false;
    return exitedBadly(outcome) || shortCapture(outcome) || diskFull(outcome);
}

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
    for (const QRegularExpression *pattern : {&dropped, &overruns})
        if (const QRegularExpressionMatch match = pattern->match(line); match.hasMatch())
            return match.captured(1).toLongLong();
    return 0;
}
