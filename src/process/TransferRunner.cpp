// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one receive or transmit transfer at a time, writing its output into the log.
#include "process/TransferRunner.h"

#include "process/ChildProcess.h"
#include "process/OutputLog.h"
#include "process/PipeLineReader.h"
#include "process/ProcessEnd.h"

using namespace Qt::StringLiterals;

// The run in progress. The process object is not owned: it outlives a runner that goes
// first, to finish ending its tool.
struct TransferRunner::Run
{
    // Becomes null when the process object deletes itself, so it is checked before each use.
    QPointer<ChildProcess> process;
    // Signals are connected to this member's address, so a Run stays where it was allocated and
    // only the pointer owning it is moved.
    ProcessEnd end;
    qint64 droppedLines = 0;
};

TransferRunner::TransferRunner(OutputLog &log, QObject *parent) : QObject(parent), m_log(log) {}

TransferRunner::~TransferRunner()
{
    // The reader's handlers capture this runner, so the hand-off is closed before anything else is
    // torn down.
    m_handOff.close();
    if (m_run && m_run->process)
        m_run->process->endWithoutOwner(stopWatchdogMilliseconds);
}

qint64 TransferRunner::pid() const
{
    // Gives -1 as soon as the tool has exited, even while the run still waits for the rest of its
    // output and isRunning() is true.
    return m_run && m_run->process && m_run->process->isRunning() ? m_run->process->pid() : -1;
}

// Builds the run in a local pointer and stores it in m_run only once both the process and its
// reader have started. A failure at either step therefore leaves the runner idle, with the reason
// in the log and isRunning() still false.
void TransferRunner::start(const QString &executablePath, const QStringList &arguments,
                           const QString &displayCommand)
{
    if (m_isRunning)
        return;

    auto *process = new ChildProcess;
    m_log.append(u"$ "_s + displayCommand);
    if (auto failure = process->start(executablePath, arguments, ChildProcess::Channels::Merged)) {
        delete process;
        m_log.append(u"Failed to launch: "_s + *failure);
        return;
    }

    auto run = std::make_unique<Run>();
    // Identifies this run to the reader's handlers; the address stays the same when ownership
    // moves to m_run.
    Run *current = run.get();
    run->process = process;
    // The exit goes to ProcessEnd instead of straight to handleEnd(), so that the last output
    // lines are logged before the exit status.
    connect(process, &ChildProcess::finished, &run->end, &ProcessEnd::setExit);
    connect(process, &ChildProcess::finished, process, &QObject::deleteLater);
    connect(process, &ChildProcess::escalating, this, [this](ChildProcess::Escalation step) {
        m_log.append(step == ChildProcess::Escalation::Terminate
                         ? u"Process did not exit after interrupt; terminating."_s
                         : u"Process did not exit after terminate request; killing."_s);
    });
    connect(&run->end, &ProcessEnd::complete, this, &TransferRunner::handleEnd);

    // Lines of a run that has ended (a process it started kept writing) are dropped.
    const auto isCurrent = [this, current] { return m_run.get() == current; };
    const std::optional<QString> readerFailure =
        PipeLineReader::start(process->takeOutput(), m_handOff.sender(),
                              {
                                  .lines =
                                      [this, isCurrent](const QStringList &lines) {
                                          if (!isCurrent())
                                              return;
                                          m_log.append(lines);
                                          Q_EMIT outputLines(lines);
                                      },
                                  .dropped =
                                      [this, isCurrent](qint64 count) {
                                          if (isCurrent())
                                              m_run->droppedLines += count;
                                      },
                                  .error =
                                      [this, isCurrent](const QString &description) {
                                          if (!isCurrent())
                                              return;
                                          m_log.append(u"Error reading output: "_s + description);
                                          // A failed read counts as the end of the output, since
                                          // no more lines will come; otherwise the run would sit
                                          // out the grace period after the exit.
                                          m_run->end.setOutputEnded();
                                      },
                                  .end =
                                      [this, isCurrent] {
                                          if (isCurrent())
                                              m_run->end.setOutputEnded();
                                      },
                              });
    if (readerFailure) {
        // Nothing may run that nobody reads or stops.
        process->kill();
        // The local run is destroyed on return and its connections with it, so handleEnd() is not
        // called for this process, which is left to finish and delete itself.
        process->endWithoutOwner(0);
        m_log.append(u"Failed to launch: "_s + *readerFailure);
        return;
    }
    // From here on the handlers recognise the run as current.
    m_run = std::move(run);
    setRunning(true);
}

// Only requests the end: the run stays in m_run, and isRunning() stays true, until handleEnd() is
// reached through ProcessEnd.
void TransferRunner::stop()
{
    if (m_run && m_run->process)
        m_run->process->end(stopWatchdogMilliseconds);
}

// Emptying m_run first makes isCurrent() false for handlers still to come, so late lines do not
// land after the exit status. It also frees the place for a new run, which a slot on
// isRunningChanged may start before this call returns.
void TransferRunner::handleEnd(ProcessExit exit, bool outputLeftOpen)
{
    // Keeps the run (and the sender of this signal) until this call returns.
    const std::unique_ptr<Run> run = std::move(m_run);
    // The count adds up over the whole run: drops of 300 and then 50 lines give one message with
    // 350.
    if (run->droppedLines > 0)
        m_log.append(u"Output came faster than it could be shown: "_s +
                     QString::number(run->droppedLines) + u" lines were left out."_s);
    if (outputLeftOpen)
        m_log.append(u"Stopped reading output: the tool has exited, but a process it started "
                     u"still holds its output open."_s);
    switch (exit.reason) {
    case ProcessExit::Reason::Exited:
        m_log.append(u"Exited with status "_s + QString::number(exit.status) + u'.');
        break;
    case ProcessExit::Reason::Signalled:
        m_log.append(u"Terminated by signal "_s + QString::number(exit.status) + u'.');
        break;
    case ProcessExit::Reason::Other:
        m_log.append(u"Exited."_s);
        break;
    }
    // The runner still counts as running during this signal, so a start() made directly from a
    // slot on it does nothing.
    Q_EMIT ended(exit);
    setRunning(false);
}

void TransferRunner::setRunning(bool running)
{
    if (m_isRunning == running)
        return;
    // Set before the signal, so a slot that calls start() on false gets past the check there.
    m_isRunning = running;
    Q_EMIT isRunningChanged(running);
}
