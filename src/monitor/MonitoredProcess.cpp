// SPDX-License-Identifier: GPL-3.0-or-later
// One launched monitoring process with its own termination request and exit waiters.
#include "monitor/MonitoredProcess.h"

#include <QCoreApplication>

MonitoredProcess::MonitoredProcess(qint64 generation, int watchdogMilliseconds, QObject *parent)
    : QObject(parent), m_process(new ChildProcess(this)), m_generation(generation)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(watchdogMilliseconds);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_process->isRunning())
            m_process->terminate();
    });
    connect(m_process, &ChildProcess::finished, this, &MonitoredProcess::handleFinished);
}

void MonitoredProcess::requestTermination()
{
    if (m_isTerminating)
        return;
    m_isTerminating = true;
    if (!m_process->isRunning())
        return;
    m_process->interrupt();
    m_watchdog.start();
}

void MonitoredProcess::addExitWaiter(std::function<void()> waiter)
{
    m_exitWaiters.push_back(std::move(waiter));
}

std::vector<std::function<void()>> MonitoredProcess::takeExitWaiters()
{
    return std::exchange(m_exitWaiters, {});
}

void MonitoredProcess::abandon()
{
    m_isAbandoned = true;
    m_exitWaiters.clear();
    // Parented to the application, so it is freed at the latest when the application is.
    setParent(QCoreApplication::instance());
    requestTermination();
    if (!m_process->isRunning())
        deleteLater();
}

void MonitoredProcess::handleFinished()
{
    m_watchdog.stop();
    if (m_isAbandoned)
        deleteLater();
}
