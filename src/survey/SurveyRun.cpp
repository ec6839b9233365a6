// SPDX-License-Identifier: GPL-3.0-or-later
// One survey at a time: hackrf_sweep run through the launcher.
#include "survey/SurveyRun.h"

#include "process/FailureHints.h"
#include "process/OutputLog.h"
#include "survey/SweepCommand.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {
// Enough of the tool's messages to find why it failed; its usage text is about 20 lines.
constexpr qsizetype keptLines = 200;
} // namespace

// The stall is tested first, so that it gets this advice whatever the general hints would say.
QString sweepFailureHint(const QStringList &lines)
{
    if (recognisedCause(lines) == FailureCause::Stall)
        return QCoreApplication::translate(
            "SurveyRun",
            "The HackRF delivered no data for a second. Check the cable and the USB port "
            "(no unpowered hub), and that no other program uses the radio.");
    return failureHint(lines).value_or(
        QCoreApplication::translate("SurveyRun", "The sweep ended without saying why."));
}

// The log is kept by reference, so it must outlive this object.
SurveyRun::SurveyRun(OutputLog &log, std::shared_ptr<const SpectrumControls> controls,
                     QObject *parent)
    : QObject(parent), m_log(log), m_controls(std::move(controls))
{
}

SurveyRun::~SurveyRun() = default;

// Returns false in two cases: a survey is already running, and nothing is changed; or the launch
// failed, and `m_failure` says why. `m_run` is set only after a successful launch, so a failed one
// leaves the way open for another try and emits no isRunningChanged().
bool SurveyRun::start(const QString &toolPath, const SweepSettings &settings,
                      const QString &serialNumber)
{
    if (m_run)
        return false;
    m_log.append(u"$ "_s + sweepDisplayCommand(settings, toolPath, serialNumber));
    m_lines.clear();
    m_failure.clear();
    m_stopRequested = false;
    // Each start takes a new number, which the feed's callback captures. If survey 4 has begun
    // when a snapshot of survey 3 arrives, 3 no longer matches and the snapshot is ignored.
    const quint64 generation = ++m_generation;
    const SurveyBand band = surveyBand(settings);
    // The model compares this for equality with a slice's low edge, so it must be in whole hertz:
    // 88 MHz becomes 88,000,000. value(0) gives a default range for an empty list, where indexing
    // would be out of bounds.
    const qint64 sweepStartHz = settings.ranges.value(0).lowMHz * 1'000'000;
    m_feed = std::make_shared<SurveyFeed>(
        band, sweepStartHz, m_controls,
        [sender = m_handOff.sender(), this,
         generation](std::shared_ptr<const SurveySnapshot> snapshot) {
            // The feed publishes on the stream's thread, so the members are touched only in the
            // posted function. It may run after the tool has ended, hence the test of `m_run`
            // before ending it.
            sender.post([this, generation, snapshot = std::move(snapshot)] {
                // A snapshot of an earlier survey, still on its way, is dropped.
                if (generation != m_generation)
                    return;
                m_snapshot = snapshot;
                // Output that is no sweep would only be ignored from here on: the tool ends.
                if (!snapshot->problem.isEmpty() && m_run && !m_run->isEnding())
                    m_run->end();
                Q_EMIT snapshotChanged();
            });
        });

    ToolRun::Handle run = ToolRun::create();
    // Connected before the start, so that even a tool that ends at once is not missed.
    connect(run.get(), &ToolRun::finished, this, &SurveyRun::handleEnd);
    const Result<void> started = run->start({
        .program = toolPath,
        .arguments = sweepArguments(settings, serialNumber),
        .output = StreamSinks{m_feed},
        .error = ToolRun::Lines{.lines =
                                    [this](const QStringList &lines) {
                                        m_log.append(lines);
                                        m_lines << lines;
                                        // Drops the oldest lines, as the cause of a failure tends
                                        // to come last: of 230 lines, the first 30 go.
                                        if (m_lines.size() > keptLines)
                                            m_lines.remove(0, m_lines.size() - keptLines);
                                    },
                                .dropped = {},
                                .failed =
                                    [this](const QString &description) {
                                        m_log.append(QCoreApplication::translate(
                                                         "SurveyRun", "Error reading output: ") +
                                                     description);
                                    }},
        .name = QCoreApplication::translate("SurveyRun", "Sweep process"),
        .log = &m_log,
    });
    if (!started) {
        m_failure =
            QCoreApplication::translate("SurveyRun", "Failed to launch: ") + started.error();
        m_log.append(m_failure);
        return false;
    }
    // The run is stored before the signal, so a slot that calls stop() finds it.
    m_run = std::move(run);
    Q_EMIT isRunningChanged(true);
    return true;
}

void SurveyRun::stop()
{
    if (!m_run)
        return;
    // Set before the run is told to end, because handleEnd() reads it to tell a requested stop
    // from a crash.
    m_stopRequested = true;
    m_run->end();
}

void SurveyRun::handleEnd(ProcessExit exit, bool outputLeftOpen)
{
    if (outputLeftOpen)
        m_log.append(QCoreApplication::translate(
            "SurveyRun", "Stopped reading output: the tool has exited, but a process it started "
                         "still holds its output open."));
    m_log.append(exitLine(exit));
    // The order of the tests below matters. A problem in the output comes first, since the
    // snapshot callback then ends the tool itself and its exit would hide the real cause. Next
    // comes a bad exit: death by signal after stop() is accepted, but status 1 after stop() is
    // still a failure. Last, a clean exit without a single slice is a failure unless a stop was
    // asked for.
    const bool clean = exit.reason == ProcessExit::Reason::Exited && exit.status == 0;
    // Stopped by the user, a tool that needed more than SIGINT is no failure either.
    if (m_snapshot && !m_snapshot->problem.isEmpty())
        m_failure = m_snapshot->problem;
    else if (!clean && !(m_stopRequested && exit.reason == ProcessExit::Reason::Signalled))
        m_failure = sweepFailureHint(m_lines);
    else if (!m_stopRequested && (!m_snapshot || m_snapshot->slices == 0))
        m_failure = QCoreApplication::translate("SurveyRun",
                                                "The sweep tool ended before it sent any sweep.");
    if (!m_failure.isEmpty())
        m_log.append(QCoreApplication::translate("SurveyRun", "Survey failed: ") + m_failure);
    // `m_run` is still set while ended() is handled, so a slot calling start() there gets false.
    // It is cleared before isRunningChanged(false), from which a new survey can be started.
    Q_EMIT ended(exit);
    m_run.reset();
    Q_EMIT isRunningChanged(false);
}
