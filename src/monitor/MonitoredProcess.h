// SPDX-License-Identifier: GPL-3.0-or-later
// One launched monitoring process with its own termination request and exit waiters.
#pragma once

#include "process/ChildProcess.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

// Each launch keeps its termination state to itself, so the exit of one process resumes
// exactly the callers that waited for it, and a later launch starts with none of it.
class MonitoredProcess : public QObject
{
    Q_OBJECT

public:
    MonitoredProcess(qint64 generation, int watchdogMilliseconds, QObject *parent);

    ChildProcess &process() { return *m_process; }
    qint64 generation() const { return m_generation; }

    // A termination was requested and the exit has not been handled yet.
    bool isTerminating() const { return m_isTerminating; }
    // Interrupts the process the first time, and terminates it once if it is still
    // running after the watchdog delay. Harmless once it has exited.
    void requestTermination();

    void addExitWaiter(std::function<void()> waiter);
    std::vector<std::function<void()>> takeExitWaiters();

    // The exit is handled once the process has ended and its error stream has been read
    // to the end, so the last line it wrote is known.
    void setExit(ProcessExit exit) { m_exit = exit; }
    const std::optional<ProcessExit> &exit() const { return m_exit; }
    void setErrorStreamEnded() { m_errorStreamEnded = true; }
    bool errorStreamEnded() const { return m_errorStreamEnded; }
    bool markHandled() { return !std::exchange(m_handled, true); }

    // For the monitor going away: the termination goes on without it, and this object
    // deletes itself once the process has exited.
    void abandon();

private:
    void handleFinished();

    ChildProcess *m_process = nullptr;
    QTimer m_watchdog;
    qint64 m_generation = 0;
    bool m_isTerminating = false;
    bool m_isAbandoned = false;
    bool m_errorStreamEnded = false;
    bool m_handled = false;
    std::optional<ProcessExit> m_exit;
    std::vector<std::function<void()>> m_exitWaiters;
};
