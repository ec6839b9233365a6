// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#include "monitor/SignalMonitor.h"

#include "monitor/LevelReader.h"
#include "monitor/MainThreadTarget.h"
#include "monitor/MonitoredProcess.h"
#include "process/PipeLineReader.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// When a process has exited but its error stream is still open (a descendant holds
// it), its exit is handled anyway after this long.
constexpr int errorStreamGraceMilliseconds = 1000;

QString trimSpacesAndTabs(const QString &line)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

} // namespace

struct SignalMonitor::RestartTask
{
    QTimer timer;
    bool cancelled = false;
};

SignalMonitor::SignalMonitor(QObject *parent)
    : QObject(parent), m_target(std::make_shared<MainThreadTarget>(this))
{
}

SignalMonitor::~SignalMonitor()
{
    m_target->detach();
    cancelRestart();
    for (MonitoredProcess *process : std::as_const(m_processes))
        process->abandon();
}

bool SignalMonitor::isMonitoring() const
{
    return m_isMonitoring;
}

std::optional<SignalLevel> SignalMonitor::level() const
{
    return m_level;
}

std::optional<double> SignalMonitor::peakHoldDBFS() const
{
    return m_peakHoldDBFS;
}

std::optional<QString> SignalMonitor::errorMessage() const
{
    return m_errorMessage;
}

std::optional<LevelStatus> SignalMonitor::levelStatus() const
{
    return ::levelStatus(m_level, m_peakHoldDBFS);
}

qint64 SignalMonitor::generation() const
{
    return m_generation;
}

void SignalMonitor::start(const QString &executablePath, const QStringList &arguments)
{
    if (m_isMonitoring)
        return;
    m_executablePath = executablePath;
    m_arguments = arguments;
    setMonitoring(true);
    setErrorMessage(std::nullopt);
    launch();
}

void SignalMonitor::updateCommand(const QString &executablePath, const QStringList &arguments)
{
    if (!m_isMonitoring)
        return;
    if (m_arguments == arguments && m_executablePath == executablePath)
        return;
    m_executablePath = executablePath;
    m_arguments = arguments;
    cancelRestart();
    auto task = std::make_shared<RestartTask>();
    task->timer.setSingleShot(true);
    connect(&task->timer, &QTimer::timeout, this,
            [this, weakTask = std::weak_ptr(task)] { restartAfterDelay(weakTask.lock()); });
    task->timer.start(restartDelayMilliseconds);
    m_restartTask = std::move(task);
}

void SignalMonitor::restartAfterDelay(const std::shared_ptr<RestartTask> &task)
{
    if (!task || task->cancelled)
        return;
    terminateProcess([this, task] {
        if (task->cancelled || !m_isMonitoring)
            return;
        if (m_restartTask == task)
            m_restartTask.reset();
        launch();
    });
}

void SignalMonitor::cancelRestart()
{
    if (!m_restartTask)
        return;
    m_restartTask->timer.stop();
    m_restartTask->cancelled = true;
    m_restartTask.reset();
}

void SignalMonitor::stop(std::function<void()> done)
{
    setMonitoring(false);
    cancelRestart();
    terminateProcess([this, done = std::move(done)] {
        // A start that came while this stop waited owns the level now.
        if (!m_isMonitoring) {
            setLevel(std::nullopt);
            setPeakHold(std::nullopt);
        }
        if (done)
            done();
    });
}

void SignalMonitor::terminateProcess(std::function<void()> done)
{
    if (!m_process) {
        done();
        return;
    }
    m_process->addExitWaiter(std::move(done));
    m_process->requestTermination();
}

void SignalMonitor::launch()
{
    ++m_generation;
    Q_EMIT generationChanged();
    const qint64 generation = m_generation;
    m_lastStderrLine.reset();

    auto *process = new MonitoredProcess(generation, stopWatchdogMilliseconds, this);
    connect(&process->process(), &ChildProcess::finished, this, [this, process](ProcessExit exit) {
        process->setExit(exit);
        handleExitWhenComplete(process);
    });
    if (const auto failure = process->process().start(m_executablePath, m_arguments,
                                                      ChildProcess::Channels::Separate)) {
        delete process;
        setMonitoring(false);
        setErrorMessage(u"Failed to launch hackrf_transfer: "_s + *failure);
        return;
    }
    m_process = process;
    m_processes.append(process);

    StreamSinks sinks{std::make_shared<LevelSink>(
        [this, target = m_target, generation](const SignalLevel &level) {
            target->post([this, generation, level] { applyMeasurement(generation, level); });
        })};
    if (m_sinkFactory)
        for (auto &sink : m_sinkFactory())
            sinks.push_back(std::move(sink));
    StreamReader::start(process->process().takeOutput(), std::move(sinks));
    const auto errorStreamEnded = [this, weakProcess = QPointer(process)] {
        if (!weakProcess)
            return;
        weakProcess->setErrorStreamEnded();
        handleExitWhenComplete(weakProcess);
    };
    PipeLineReader::start(
        process->process().takeError(), this,
        {.lines = [this,
                   generation](const QStringList &lines) { handleErrorLines(generation, lines); },
         .error = [errorStreamEnded](const QString &) { errorStreamEnded(); },
         .end = errorStreamEnded});
}

void SignalMonitor::handleErrorLines(qint64 generation, const QStringList &lines)
{
    if (generation != m_generation)
        return;
    for (const QString &line : lines) {
        QString trimmed = trimSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            m_lastStderrLine = std::move(trimmed);
    }
}

void SignalMonitor::handleExitWhenComplete(MonitoredProcess *process)
{
    if (!process->exit())
        return;
    if (process->errorStreamEnded()) {
        handleTermination(process);
        return;
    }
    QTimer::singleShot(errorStreamGraceMilliseconds, this, [this, weakProcess = QPointer(process)] {
        if (weakProcess)
            handleTermination(weakProcess);
    });
}

void SignalMonitor::handleTermination(MonitoredProcess *process)
{
    if (!process->markHandled())
        return;
    m_processes.removeOne(process);
    process->deleteLater();
    const bool isCurrent = process == m_process;
    if (isCurrent)
        m_process = nullptr;
    const bool wasTerminating = process->isTerminating();
    for (const auto &waiter : process->takeExitWaiters())
        waiter();
    // The exit of an earlier process (a start came while it was being stopped) resumed
    // its own waiters and says nothing about the current run.
    if (!isCurrent || wasTerminating || !m_isMonitoring)
        return;

    setMonitoring(false);
    setLevel(std::nullopt);
    setPeakHold(std::nullopt);
    if (m_lastStderrLine)
        setErrorMessage(u"Monitoring stopped: "_s + *m_lastStderrLine);
    else
        setErrorMessage(u"Monitoring stopped: hackrf_transfer exited with status "_s +
                        QString::number(process->exit()->status) + u'.');
}

void SignalMonitor::setStreamSinkFactory(StreamSinkFactory factory)
{
    m_sinkFactory = std::move(factory);
}

void SignalMonitor::applyMeasurement(qint64 generation, const SignalLevel &level)
{
    if (!m_isMonitoring || generation != m_generation)
        return;
    setLevel(level);
    setPeakHold(nextPeakHold(m_peakHoldDBFS, level.peakDBFS));
}

void SignalMonitor::setMonitoring(bool isMonitoring)
{
    if (m_isMonitoring == isMonitoring)
        return;
    m_isMonitoring = isMonitoring;
    Q_EMIT isMonitoringChanged(isMonitoring);
}

void SignalMonitor::setLevel(const std::optional<SignalLevel> &level)
{
    if (m_level == level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void SignalMonitor::setPeakHold(std::optional<double> peakHoldDBFS)
{
    if (m_peakHoldDBFS == peakHoldDBFS)
        return;
    m_peakHoldDBFS = peakHoldDBFS;
    Q_EMIT peakHoldDBFSChanged();
}

void SignalMonitor::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}
