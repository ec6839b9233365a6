// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#pragma once

#include "HandOff.h"
#include "monitor/SignalLevel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChildProcess;
class OutputLog;
class ProcessEnd;
class StreamSink;
struct ProcessExit;

// A state machine; one process at a time, and one timer for the restart's debounce.
//
//   Idle            no process
//   Running         the process runs with the current command
//   RestartPending  a changed command waits for the debounce (the old process may run)
//   Restarting      the old process is being ended; the current command launches after
//   Stopping        monitoring is off; the process is being ended, stop() callers wait
//
// Every launch has a generation; measurements and error lines of an earlier one are
// dropped. A process's exit is handled once it has exited and its error stream has been
// read to the end (or a second after the exit, when a process it started holds it).
class SignalMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    enum class State { Idle, Running, RestartPending, Restarting, Stopping };
    Q_ENUM(State)

    static constexpr int restartDelayMilliseconds = 300;
    static constexpr int stopWatchdogMilliseconds = 2000;

    // `log`, when given, hears about a process that has to be terminated or killed.
    explicit SignalMonitor(OutputLog *log = nullptr, QObject *parent = nullptr);
    explicit SignalMonitor(QObject *parent) : SignalMonitor(nullptr, parent) {}
    // A running monitoring process is ended without the monitor: interrupt, then
    // terminate and kill if need be.
    ~SignalMonitor() override;

    State state() const { return m_state; }
    bool isMonitoring() const;
    std::optional<SignalLevel> level() const;
    std::optional<double> peakHoldDBFS() const;
    std::optional<QString> errorMessage() const;
    std::optional<LevelStatus> levelStatus() const;
    qint64 generation() const;

    // Starts monitoring with this command unless it is already on.
    void start(const QString &executablePath, const QStringList &arguments);
    // While monitoring, restarts 0.3 s after the last change when the command differs.
    void updateCommand(const QString &executablePath, const QStringList &arguments);
    // Ends monitoring; `done` runs on the main thread once the monitoring process, if
    // any, has exited. Completes at once when idle.
    void stop(std::function<void()> done = {});

    // Makes the stream's other consumers (the spectrum) for each launch, beside the level
    // meter; called on the main thread as a process is launched.
    using StreamSinkFactory = std::function<std::vector<std::shared_ptr<StreamSink>>()>;
    void setStreamSinkFactory(StreamSinkFactory factory);
    const StreamSinkFactory &streamSinkFactory() const { return m_sinkFactory; }

    // Stores one finished measurement window of launch `generation` (dropped when stale).
    void applyMeasurement(qint64 generation, const SignalLevel &level);

Q_SIGNALS:
    void stateChanged(SignalMonitor::State state);
    void isMonitoringChanged(bool isMonitoring);
    void levelChanged();
    void peakHoldDBFSChanged();
    void errorMessageChanged();
    void generationChanged();

private:
    struct Launch;

    void launch();
    void failLaunch(const QString &reason);
    void endProcess();
    void restartAfterDebounce();
    void handleEnd(ProcessExit exit);
    void handleErrorLines(qint64 generation, const QStringList &lines);

    void setState(State state);
    void setMonitoring(bool isMonitoring);
    void setLevel(const std::optional<SignalLevel> &level);
    void setPeakHold(std::optional<double> peakHoldDBFS);
    void setErrorMessage(const std::optional<QString> &message);

    OutputLog *m_log = nullptr;
    State m_state = State::Idle;
    bool m_isMonitoring = false;
    std::optional<SignalLevel> m_level;
    std::optional<double> m_peakHoldDBFS;
    std::optional<QString> m_errorMessage;
    QString m_executablePath;
    QStringList m_arguments;
    qint64 m_generation = 0;
    std::optional<QString> m_lastStderrLine;
    std::unique_ptr<Launch> m_launch; // the one process, from launch until its end is handled
    std::vector<std::function<void()>> m_exitWaiters;
    QTimer m_restartTimer;
    StreamSinkFactory m_sinkFactory;
    HandOff m_handOff{this};
};
