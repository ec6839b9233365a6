// SPDX-License-Identifier: GPL-3.0-or-later
// One run of an outside tool, from its launch to its end: how every tool Tidewell starts
// is run, read and ended, whatever it is for; and the tools still running, which quitting
// ends and waits for.
#include "process/ToolRun.h"

#include "Diagnostics.h"
#include "process/OutputLog.h"
#include "process/PipeLineReader.h"

#include <QCoreApplication>
#include <algorithm>

using namespace Qt::StringLiterals;

// Launches a tool, reads its streams, ends it step by step if asked, and keeps the list of runs
// whose tool has not exited. start() spawns the process before it attaches the readers; their end
// is counted in streamEnded(), the exit comes through handleExit(), and m_end joins the two into
// finished(). end() and escalate() share m_nextStep and one timer. m_silent decides what still
// reaches the owner, and m_ownerGone who deletes the run.
void ToolRun::Release::operator()(ToolRun *run) const
{
    run->releaseByOwner();
}

ToolRun::Handle ToolRun::create()
{
    return Handle(new ToolRun);
}

ToolRun::~ToolRun()
{
    // The reader callbacks carry a bare `this`, so the way back to this object is closed before
    // anything else.
    m_handOff.close();
    RunningTools::instance().remove(this);
}

Result<void> ToolRun::start(Setup setup)
{
    // A failed spawn sets m_silent, so a run that could not launch is refused a second try as
    // well.
    if (m_process.pid() != -1 || m_silent)
        return Failure(QCoreApplication::translate("ToolRun", "The tool was already started."));
    m_name = setup.name.isEmpty() ? QCoreApplication::translate("ToolRun", "Process") : setup.name;
    m_log = setup.log;
    m_terminateAfterMilliseconds = setup.terminateAfterMilliseconds;
    m_escalation.setSingleShot(true);
    m_escalation.setTimerType(Qt::PreciseTimer);
    connect(&m_escalation, &QTimer::timeout, this, &ToolRun::escalate);

    const auto channels =
        setup.error ? ChildProcess::Channels::Separate : ChildProcess::Channels::Merged;
    if (Result<void> spawned = m_process.start(setup.program, setup.arguments, channels);
        !spawned) {
        m_silent = true;
        return spawned;
    }
    RunningTools::instance().add(this);
    connect(&m_process, &ChildProcess::finished, this, &ToolRun::handleExit);
    connect(&m_end, &ProcessEnd::complete, this, [this](ProcessExit exit, bool outputLeftOpen) {
        if (m_silent)
            return;
        // A slot may drop the handle here. The open OwnerCall makes releaseByOwner() put off the
        // deletion, so this frame still has its object when the signal returns.
        const OwnerCall call(*this);
        Q_EMIT finished(exit, outputLeftOpen);
    });

    // With a separate standard error the count goes 2, 1, 0, and only the last reader to end
    // reports the output as ended.
    m_openStreams = setup.error ? 2 : 1;
    Result<void> reading =
        startReader(m_process.takeOutput(), std::move(setup.output), &m_outputLines);
    if (reading && setup.error)
        reading = startReader(m_process.takeError(), std::move(*setup.error), &m_errorLines);
    if (!reading) {
        // Nothing may run that nobody reads or stops. The run stays until the exit has been
        // handled, so that the tool is reaped and counted until then.
        m_silent = true;
        // Marked as ending so that dropping the handle now does not start the interrupt sequence
        // for a tool that is already being killed.
        m_isEnding = true;
        m_process.kill();
    }
    return reading;
}

Result<void> ToolRun::startReader(UniqueFd fd, Output output, Lines *receivers)
{
    if (auto *sinks = std::get_if<StreamSinks>(&output)) {
        // This callback runs on the reader's thread, so it only posts; m_openStreams is changed on
        // the main thread alone and needs no lock.
        return StreamReader::start(
            std::move(fd), std::move(*sinks),
            [sender = m_handOff.sender(), this] { sender.post([this] { streamEnded(); }); });
    }
    *receivers = std::get<Lines>(std::move(output));
    // Nothing reaches an owner that has let the run go (or a run that failed to start).
    const auto deliver = [this](const auto &receiver, const auto &...arguments) {
        if (m_silent || !receiver)
            return;
        const OwnerCall call(*this);
        receiver(arguments...);
    };
    return PipeLineReader::start(
        std::move(fd), m_handOff.sender(),
        {
            .lines = [deliver,
                      receivers](const QStringList &lines) { deliver(receivers->lines, lines); },
            .dropped = [deliver, receivers](qint64 count) { deliver(receivers->dropped, count); },
            .error =
                [this, deliver, receivers](const QString &description) {
                    deliver(receivers->failed, description);
                    // Still valid if the receiver just let the run go, because a deletion asked
                    // for during deliver() is deferred.
                    streamEnded();
                },
            .end = [this] { streamEnded(); },
        });
}

void ToolRun::streamEnded()
{
    if (--m_openStreams == 0)
        m_end.setOutputEnded();
}

void ToolRun::end()
{
    if (!isRunning())
        return;
    m_isEnding = true;
    m_process.interrupt();
    // A pending step means the timer is already counting. Restarting it would let repeated calls
    // push SIGTERM back each time.
    if (m_nextStep)
        return;
    m_nextStep = Step::Terminate;
    m_escalation.start(m_terminateAfterMilliseconds);
}

void ToolRun::escalate()
{
    if (!isRunning() || !m_nextStep)
        return;
    // With the default delays SIGTERM goes out 3000 ms after the first interrupt and SIGKILL at
    // 6000 ms; then m_nextStep is empty and the single-shot timer is not started again.
    if (*m_nextStep == Step::Terminate) {
        logStep(m_name + QCoreApplication::translate(
                             "ToolRun", " did not exit after interrupt; terminating."));
        m_process.terminate();
        m_nextStep = Step::Kill;
        m_escalation.start(killAfterMilliseconds);
    } else {
        logStep(m_name + QCoreApplication::translate(
                             "ToolRun", " did not exit after terminate request; killing."));
        m_process.kill();
        m_nextStep.reset();
    }
}

void ToolRun::logStep(const QString &what)
{
    if (m_log) {
        const OwnerCall call(*this);
        m_log->append(what);
    } else
        qCInfo(lcTidewell).noquote() << what << "(pid" << m_process.pid() << ')';
}

void ToolRun::handleExit(ProcessExit exit)
{
    // Stopped first, so that no later step is logged or signalled for a tool that has exited.
    m_escalation.stop();
    m_nextStep.reset();
    RunningTools::instance().remove(this);
    if (m_ownerGone) {
        // This runs inside a signal of m_process, a member of the run, so deleting the run
        // directly would destroy the sender in the middle of its emission.
        deleteLater();
        return;
    }
    m_end.setExit(exit);
}

void ToolRun::releaseByOwner()
{
    m_ownerGone = true;
    m_silent = true;
    // The owner's log may go with it; the remaining steps of the sequence then reach the
    // diagnostics through logStep().
    m_log = nullptr;
    if (!isRunning()) {
        // Within a call into the owner (it let go in its finished() slot), this run's
        // frames are still on the stack.
        if (m_ownerCalls > 0)
            deleteLater();
        else
            delete this;
        return;
    }
    // A sequence under way simply carries on. In both cases handleExit() deletes the run later.
    if (!m_isEnding)
        end();
}

RunningTools &RunningTools::instance()
{
    static RunningTools *const tools = new RunningTools; // outlives every run
    return *tools;
}

void RunningTools::endAll()
{
    // Iterates over a copy, so a change to m_runs during the loop cannot invalidate its iterators.
    const std::vector<ToolRun *> runs = m_runs;
    for (ToolRun *run : runs) {
        if (!run->isEnding())
            run->end();
    }
}

void RunningTools::add(ToolRun *run)
{
    m_runs.push_back(run);
    Q_EMIT countChanged(count());
}

void RunningTools::remove(ToolRun *run)
{
    const auto found = std::find(m_runs.begin(), m_runs.end(), run);
    // Both handleExit() and the destructor call this; the second call finds nothing and emits no
    // count change.
    if (found == m_runs.end())
        return;
    m_runs.erase(found);
    Q_EMIT countChanged(count());
}
