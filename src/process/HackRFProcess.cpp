// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one receive or transmit transfer at a time and keeps its output log.
#include "process/HackRFProcess.h"

#include "process/ChildProcess.h"
#include "process/PipeLineReader.h"

#include <QTimer>

using namespace Qt::StringLiterals;

// Launches one tool at a time through ChildProcess, logs its merged output line by line and
// reports its exit. start() hands the output to PipeLineReader and the exit to handleExit(), which
// makes the runner ready for another start. The end of the output and the exit arrive separately,
// so no order between outputEnded and exited may be assumed. stop() and shutdown() share
// interruptAndWatch() and differ only in whether the delayed terminate still happens once the
// runner is gone.
HackRFProcess::HackRFProcess(QObject *parent) : QObject(parent) {}

// A recording left running fills the disk and an open radio blocks the next start, so
// a transfer does not outlive its runner unattended.
HackRFProcess::~HackRFProcess()
{
    shutdown();
}

void HackRFProcess::start(const QString &executablePath, const QStringList &arguments,
                          const QString &displayCommand)
{
    if (m_isRunning)
        return;

    auto *process = new ChildProcess;
    connect(process, &ChildProcess::finished, this,
            [this, process](ProcessExit exit) { handleExit(process, exit); });
    // Involves no runner, so the process object is freed after its exit even when the runner was
    // destroyed first.
    connect(process, &ChildProcess::finished, process, &QObject::deleteLater);

    appendLog(u"$ "_s + displayCommand);
    // m_process and m_isRunning are still untouched here, so a failed launch leaves the runner
    // idle and emits no isRunningChanged.
    if (auto failure = process->start(executablePath, arguments, ChildProcess::Channels::Merged)) {
        delete process;
        appendLog(u"Failed to launch: "_s + *failure);
        return;
    }

    m_process = process;
    setRunning(true);
    PipeLineReader::start(process->takeOutput(), this,
                          {
                              .lines =
                                  [this](const QStringList &lines) {
                                      for (const QString &line : lines)
                                          appendLog(line);
                                      Q_EMIT outputLines(lines);
                                  },
                              .error =
                                  [this](const QString &description) {
                                      appendLog(u"Error reading output: "_s + description);
                                      Q_EMIT outputEnded();
                                  },
                              .end = [this] { Q_EMIT outputEnded(); },
                          });
}

void HackRFProcess::stop()
{
    interruptAndWatch(Watchdog::WhileRunnerExists);
}

void HackRFProcess::shutdown()
{
    interruptAndWatch(Watchdog::EvenWithoutRunner);
}

void HackRFProcess::interruptAndWatch(Watchdog watchdog)
{
    if (!m_process || !m_process->isRunning())
        return;
    m_process->interrupt();

    // The process object is the timer's context: it lives until the exit has been
    // handled, and after that there is nothing left to terminate.
    ChildProcess *process = m_process;
    QTimer::singleShot(stopWatchdogMilliseconds, Qt::PreciseTimer, process,
                       [runner = QPointer<HackRFProcess>(this), process, watchdog] {
                           if (!process->isRunning())
                               return;
                           // The runner steps in only for the process it still holds; handleExit()
                           // clears m_process, so a later run is not confused with this one.
                           if (runner && runner->m_process == process) {
                               runner->appendLog(
                                   u"Process did not exit after interrupt; terminating."_s);
                               process->terminate();
                           } else if (!runner && watchdog == Watchdog::EvenWithoutRunner) {
                               // Example: stop() at 0 s and the runner destroyed at 1 s leave two
                               // timers. The one from stop() fires at 3 s and does nothing, the
                               // one from the destructor's shutdown() terminates at 4 s.
                               process->terminate();
                           }
                       });
}

void HackRFProcess::appendLog(const QString &line)
{
    m_logLines.append(line);
    Q_EMIT lineAppended(line);
    Q_EMIT logLinesChanged();

    // Trimming comes after lineAppended, so a view that updates in place briefly holds one line
    // more than maxLogLines: at 2001 lines, one is removed from the front.
    if (m_logLines.size() > maxLogLines) {
        const auto removed = m_logLines.size() - maxLogLines;
        m_logLines.remove(0, removed);
        Q_EMIT linesTrimmed(static_cast<int>(removed));
        Q_EMIT logLinesChanged();
    }
}

void HackRFProcess::clearLog()
{
    if (m_logLines.isEmpty())
        return;
    m_logLines.clear();
    Q_EMIT logCleared();
    Q_EMIT logLinesChanged();
}

void HackRFProcess::handleExit(ChildProcess *process, const ProcessExit &exit)
{
    switch (exit.reason) {
    case ProcessExit::Reason::Exited:
        appendLog(u"Exited with status "_s + QString::number(exit.status) + u'.');
        break;
    case ProcessExit::Reason::Signalled:
        appendLog(u"Terminated by signal "_s + QString::number(exit.status) + u'.');
        break;
    case ProcessExit::Reason::Other:
        appendLog(u"Exited."_s);
        break;
    }
    if (m_process == process)
        m_process = nullptr;
    // m_isRunning is still true during this signal, so a start() called directly from a slot on it
    // is ignored; isRunningChanged is the signal to restart from.
    Q_EMIT exited(exit);
    setRunning(false);
}

void HackRFProcess::setRunning(bool running)
{
    if (m_isRunning == running)
        return;
    m_isRunning = running;
    Q_EMIT isRunningChanged(running);
}
