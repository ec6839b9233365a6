// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#include "monitor/SignalMonitor.h"

#include "monitor/LevelReader.h"
#include "process/ChildProcess.h"
#include "process/FailureHints.h"
#include "process/OutputLog.h"
#include "process/PipeLineReader.h"
#include "process/ProcessEnd.h"
#include "text/Blanks.h"

using namespace Qt::StringLiterals;

// The process of one launch, not owned: it outlives a monitor that goes first, to finish
// ending its tool.
struct SignalMonitor::Launch
{
    QPointer<ChildProcess> process;
    ProcessEnd end;
    bool isEnding = false; // end() was asked for
};

SignalMonitor::SignalMonitor(OutputLog *log, QObject *parent) : QObject(parent), m_log(log)
{
    m_restartTimer.setSingleShot(true);
    m_restartTimer.setInterval(restartDelayMilliseconds);
    connect(&m_restartTimer, &QTimer::timeout, this, &SignalMonitor::restartAfterDebounce);
}

SignalMonitor::~SignalMonitor()
{
    m_handOff.close();
    if (m_launch && m_launch->process)
        m_launch->process->endWithoutOwner(stopWatchdogMilliseconds);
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
    // An earlier stop still waits for its process: launch once that one is gone, so the
    // two never run together and the stop's callers are resumed by their own process.
    if (m_state == State::Stopping)
        setState(State::Restarting);
    else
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
    m_restartTimer.start();
    if (m_state == State::Running)
        setState(State::RestartPending);
}

void SignalMonitor::restartAfterDebounce()
{
    if (m_state != State::RestartPending)
        return; // Restarting: the launch after the exit takes the latest command
    if (m_launch) {
        setState(State::Restarting);
        endProcess();
    } else {
        launch();
    }
}

void SignalMonitor::stop(std::function<void()> done)
{
    setMonitoring(false);
    m_restartTimer.stop();
    const auto clearLevel = [this, done = std::move(done)] {
        // A start that came while this stop waited owns the level now.
        if (!m_isMonitoring) {
            setLevel(std::nullopt);
            setPeakHold(std::nullopt);
        }
        if (done)
            done();
    };
    if (!m_launch) {
        setState(State::Idle);
        clearLevel();
        return;
    }
    m_exitWaiters.push_back(clearLevel);
    setState(State::Stopping);
    endProcess();
}

void SignalMonitor::endProcess()
{
    if (m_launch->isEnding || !m_launch->process)
        return;
    m_launch->isEnding = true;
    m_launch->process->end(stopWatchdogMilliseconds);
}

void SignalMonitor::launch()
{
    ++m_generation;
    Q_EMIT generationChanged();
    const qint64 generation = m_generation;
    m_lastStderrLine.reset();

    auto *process = new ChildProcess;
    if (const auto failure =
            process->start(m_executablePath, m_arguments, ChildProcess::Channels::Separate)) {
        delete process;
        failLaunch(*failure);
        return;
    }
    auto launch = std::make_unique<Launch>();
    launch->process = process;
    connect(process, &ChildProcess::finished, &launch->end, &ProcessEnd::setExit);
    connect(process, &ChildProcess::finished, process, &QObject::deleteLater);
    connect(process, &ChildProcess::escalating, this, [this](ChildProcess::Escalation step) {
        if (m_log)
            m_log->append(step == ChildProcess::Escalation::Terminate
                              ? u"Monitoring process did not exit after interrupt; terminating."_s
                              : u"Monitoring process did not exit after terminate request; "
                                u"killing."_s);
    });
    connect(&launch->end, &ProcessEnd::complete, this,
            [this](ProcessExit exit, bool) { handleEnd(exit); });

    ProcessEnd *end = &launch->end;
    StreamSinks sinks{std::make_shared<LevelSink>(
        [sender = m_handOff.sender(), this, generation](const SignalLevel &level) {
            sender.post([this, generation, level] { applyMeasurement(generation, level); });
        })};
    if (m_sinkFactory)
        for (auto &sink : m_sinkFactory())
            sinks.push_back(std::move(sink));
    std::optional<QString> failure = StreamReader::start(process->takeOutput(), std::move(sinks));
    if (!failure) {
        // The end of this launch's error stream, whatever launch is current by then.
        const auto ended = [end = QPointer(end)] {
            if (end)
                end->setOutputEnded();
        };
        failure = PipeLineReader::start(
            process->takeError(), m_handOff.sender(),
            {.lines = [this, generation](
                          const QStringList &lines) { handleErrorLines(generation, lines); },
             .dropped = {},
             .error = [ended](const QString &) { ended(); },
             .end = ended});
    }
    if (failure) {
        // Nothing may run that nobody reads or stops.
        process->kill();
        process->endWithoutOwner(0);
        failLaunch(*failure);
        return;
    }
    m_launch = std::move(launch);
    setState(State::Running);
}

void SignalMonitor::failLaunch(const QString &reason)
{
    setMonitoring(false);
    setState(State::Idle);
    setErrorMessage(u"Failed to launch hackrf_transfer: "_s + reason);
}

void SignalMonitor::handleErrorLines(qint64 generation, const QStringList &lines)
{
    if (generation != m_generation)
        return;
    for (const QString &line : lines) {
        QString trimmed = trimmedBlanks(line).toString();
        // The usage text the tool prints after a failed open would bury the cause.
        if (!trimmed.isEmpty() && !isUsageLine(line))
            m_lastStderrLine = std::move(trimmed);
    }
}

void SignalMonitor::handleEnd(ProcessExit exit)
{
    // Keeps the launch (and the sender of this signal) until this call returns.
    const std::unique_ptr<Launch> ended = std::move(m_launch);
    const State state = m_state;
    if (state == State::Stopping)
        setState(State::Idle);
    for (const auto &waiter : std::exchange(m_exitWaiters, {}))
        waiter();
    // A waiter may have started or stopped monitoring again; that decides what is next.
    if (state == State::Stopping || m_state != state)
        return;

    switch (state) {
    case State::Idle:
    case State::Stopping:
        return;
    case State::Restarting:
        if (m_restartTimer.isActive())
            setState(State::RestartPending); // a newer change still waits for its debounce
        else
            launch();
        return;
    case State::Running:
    case State::RestartPending:
        break;
    }
    // The tool ended by itself.
    m_restartTimer.stop();
    setMonitoring(false);
    setState(State::Idle);
    setLevel(std::nullopt);
    setPeakHold(std::nullopt);
    if (m_lastStderrLine)
        setErrorMessage(u"Monitoring stopped: "_s + *m_lastStderrLine);
    else
        setErrorMessage(u"Monitoring stopped: hackrf_transfer exited with status "_s +
                        QString::number(exit.status) + u'.');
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

void SignalMonitor::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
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
