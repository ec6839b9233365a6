// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#include "monitor/SignalMonitor.h"

#include "monitor/LevelReader.h"
#include "process/FailureHints.h"
#include "text/Blanks.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

// Commands set the state and the wanted command, and the ending or launch that follows comes at
// once, from the restart timer, or from the exit of the process. handleEnd chooses the next step
// by the state it finds, so each state must be set before that exit arrives. Measurements and
// error lines carry the generation of their launch, which is compared with the current one before
// they are used.
SignalMonitor::SignalMonitor(OutputLog *log, QObject *parent) : QObject(parent), m_log(log)
{
    m_restartTimer.setSingleShot(true);
    m_restartTimer.setInterval(restartDelayMilliseconds);
    connect(&m_restartTimer, &QTimer::timeout, this, &SignalMonitor::restartAfterDebounce);
}

SignalMonitor::~SignalMonitor()
{
    // Measurements posted from the reader's thread capture this object, so the hand-off closes
    // before any member is destroyed.
    m_handOff.close();
}

bool SignalMonitor::isMonitoring() const
{
    return m_state != State::Idle && m_state != State::Stopping;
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
    // The leading colons pick the free function, which this member would otherwise hide.
    return ::levelStatus(m_level, m_peakHoldDBFS);
}

qint64 SignalMonitor::generation() const
{
    return m_generation;
}

void SignalMonitor::start(const QString &executablePath, const QStringList &arguments)
{
    // A start already waiting in StartAfterStop counts as monitoring, so a second start does not
    // replace its command; updateCommand does.
    if (isMonitoring())
        return;
    m_executablePath = executablePath;
    m_arguments = arguments;
    setErrorMessage(std::nullopt);
    // The radio is free only once the stopping process has gone; the stop's own caller
    // hears of that exit as it would have.
    if (m_state == State::Stopping)
        setState(State::StartAfterStop);
    else
        launch();
}

void SignalMonitor::updateCommand(const QString &executablePath, const QStringList &arguments)
{
    if (!isMonitoring())
        return;
    if (m_arguments == arguments && m_executablePath == executablePath)
        return;
    m_executablePath = executablePath;
    m_arguments = arguments;
    // After a stop the launch takes the latest command anyway.
    if (m_state == State::StartAfterStop)
        return;
    // The timer starts before the signal goes out, so a slot that calls stop() also stops the
    // timer. Each change begins the delay again: changes at 0 ms and 200 ms lead to one restart at
    // 500 ms.
    m_restartTimer.start();
    setState(State::RestartPending);
}

void SignalMonitor::restartAfterDebounce()
{
    if (m_state != State::RestartPending)
        return;
    if (!m_run) {
        launch(); // the old process is gone already
        return;
    }
    // The process may be ending already, when the command changed again during a restart.
    if (!m_run->isEnding())
        m_run->end();
    setState(State::Restarting);
}

void SignalMonitor::stop()
{
    switch (m_state) {
    case State::Stopping:
        return; // stopped() follows the exit
    case State::Idle:
        clearLevel();
        Q_EMIT stopped();
        return;
    case State::Running:
    case State::RestartPending:
    case State::Restarting:
    case State::StartAfterStop:
        break;
    }
    // This happens in RestartPending when the old process has gone before the debounce is over, so
    // no exit would come to complete the stop.
    if (!m_run) {
        setState(State::Idle);
        clearLevel();
        Q_EMIT stopped();
        return;
    }
    if (!m_run->isEnding())
        m_run->end();
    // From StartAfterStop this cancels the waiting start, and the one exit then answers both stops
    // with a single stopped().
    setState(State::Stopping);
}

void SignalMonitor::launch()
{
    ++m_generation;
    Q_EMIT generationChanged();
    // The callbacks capture this copy; reading m_generation when they run would make every stale
    // call look current.
    const qint64 generation = m_generation;
    m_lastStderrLine.reset();
    m_errorLines.clear();

    StreamSinks sinks{std::make_shared<LevelSink>(
        [sender = m_handOff.sender(), this, generation](const SignalLevel &level) {
            sender.post([this, generation, level] { applyMeasurement(generation, level); });
        })};
    if (m_sinkFactory)
        for (auto &sink : m_sinkFactory())
            sinks.push_back(std::move(sink));

    // The run stays local until it has started, so a failed launch leaves m_run empty.
    ToolRun::Handle run = ToolRun::create();
    connect(run.get(), &ToolRun::finished, this,
            [this](ProcessExit exit, bool) { handleEnd(exit); });
    const Result<void> started = run->start({
        .program = m_executablePath,
        .arguments = m_arguments,
        .output = std::move(sinks),
        .error = ToolRun::Lines{.lines =
                                    [this, generation](const QStringList &lines) {
                                        handleErrorLines(generation, lines);
                                    }},
        .name = QCoreApplication::translate("SignalMonitor", "Monitoring process"),
        .log = m_log,
        .terminateAfterMilliseconds = stopWatchdogMilliseconds,
    });
    // A failed launch ends monitoring without a retry, also when it came from a restart.
    if (!started) {
        setState(State::Idle);
        setErrorMessage(
            QCoreApplication::translate("SignalMonitor", "Failed to launch hackrf_transfer: ") +
            started.error());
        return;
    }
    // The run is stored before the state changes, so a slot that calls stop() finds a process to
    // end.
    m_run = std::move(run);
    setState(State::Running);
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
    // Usage and blank lines are kept here too; only the last-line fallback skips them. With 195
    // lines held and 10 new ones, the oldest 5 go.
    m_errorLines.append(lines);
    if (m_errorLines.size() > keptErrorLines)
        m_errorLines.remove(0, m_errorLines.size() - keptErrorLines);
    Q_EMIT errorLines(lines);
}

void SignalMonitor::handleEnd(ProcessExit exit)
{
    // Read before the run is released, because this alone tells a requested end from a failure
    // during the debounce.
    const bool requested = m_run->isEnding();
    m_run.reset();
    switch (m_state) {
    case State::Idle:
        return;
    case State::Running:
        endedByItself(exit);
        return;
    // An unrequested end cancels the pending restart, since going Idle stops the timer.
    case State::RestartPending:
        // Ended on request: the newer command launches when its debounce is over.
        if (!requested)
            endedByItself(exit);
        return;
    case State::Restarting:
        launch();
        return;
    case State::Stopping:
        setState(State::Idle);
        clearLevel();
        Q_EMIT stopped();
        return;
    case State::StartAfterStop:
        // The new run owns the level now.
        launch();
        Q_EMIT stopped();
        return;
    }
}

void SignalMonitor::endedByItself(ProcessExit exit)
{
    // Idle comes first, so a measurement still queued is dropped and cannot refill the cleared
    // level.
    setState(State::Idle);
    clearLevel();
    // A failure the tool's words name gets the same hint and remedy as a failed run.
    if (const std::optional<FailureCause> cause = recognisedCause(m_errorLines))
        setErrorMessage(QCoreApplication::translate("SignalMonitor", "Monitoring stopped: ") +
                        causeHint(*cause));
    else if (m_lastStderrLine)
        setErrorMessage(QCoreApplication::translate("SignalMonitor", "Monitoring stopped: ") +
                        *m_lastStderrLine);
    else
        setErrorMessage(
            QCoreApplication::translate("SignalMonitor",
                                        "Monitoring stopped: hackrf_transfer exited with status ") +
            QString::number(exit.status) + u'.');
}

void SignalMonitor::setStreamSinkFactory(StreamSinkFactory factory)
{
    // A running process keeps the sinks it was launched with; the new factory is first asked at
    // the next launch.
    m_sinkFactory = std::move(factory);
}

void SignalMonitor::applyMeasurement(qint64 generation, const SignalLevel &level)
{
    // The generation stays the same while stopping, so the state must be checked as well.
    if (!isMonitoring() || generation != m_generation)
        return;
    setLevel(level);
    setPeakHold(nextPeakHold(m_peakHoldDBFS, level.peakDBFS));
}

void SignalMonitor::clearLevel()
{
    setLevel(std::nullopt);
    setPeakHold(std::nullopt);
}

void SignalMonitor::setState(State state)
{
    // This stands before the equality check and covers every way out of RestartPending, so no
    // caller has to stop the timer.
    if (state != State::RestartPending)
        m_restartTimer.stop();
    if (m_state == state)
        return;
    const bool wasMonitoring = isMonitoring();
    m_state = state;
    Q_EMIT stateChanged(state);
    if (isMonitoring() != wasMonitoring)
        Q_EMIT isMonitoringChanged(isMonitoring());
}

void SignalMonitor::setLevel(const std::optional<SignalLevel> &level)
{
    // An equal level is silent, yet the peak hold may still change and signal for the same
    // measurement.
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
