// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#pragma once

#include "HandOff.h"
#include "monitor/SignalLevel.h"
#include "process/ToolRun.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OutputLog;

// One state says what goes on and what comes next; the process is one ToolRun.
//
//   Idle            no process; monitoring is off
//   Running         the process runs with the current command
//   RestartPending  a changed command waits out its debounce (the restart timer runs in
//                   this state and in no other); the old process may still run, or be
//                   ending already, or be gone
//   Restarting      the old process is being ended; the current command launches once it
//                   has exited
//   Stopping        monitoring is off; the process is being ended; stopped() follows its
//                   exit
//   StartAfterStop  a start came while stopping: at the exit the current command launches,
//                   and then stopped() is emitted for the stop
//
// isMonitoring() is true in every state but Idle and Stopping. Every launch has a
// generation; measurements and error lines of an earlier one are dropped. A process's
// exit is handled once it has exited and its streams have been read to the end (or a
// second after the exit, when a process it started holds one).
class SignalMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    enum class State { Idle, Running, RestartPending, Restarting, Stopping, StartAfterStop };
    Q_ENUM(State)

    static constexpr int restartDelayMilliseconds = 300;
    static constexpr int stopWatchdogMilliseconds = 2000;
    // Error lines kept for recognising why the tool stopped.
    static constexpr int keptErrorLines = 200;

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
    // Why the last monitoring stopped no longer applies (the radio went to a run).
    void clearErrorMessage() { setErrorMessage(std::nullopt); }
    std::optional<LevelStatus> levelStatus() const;
    qint64 generation() const;
    // The command of the current launch, or of the next one while a restart is pending.
    const QString &executablePath() const { return m_executablePath; }
    const QStringList &arguments() const { return m_arguments; }

    // Starts monitoring with this command unless it is already on.
    void start(const QString &executablePath, const QStringList &arguments);
    // While monitoring, restarts 0.3 s after the last change when the command differs.
    void updateCommand(const QString &executablePath, const QStringList &arguments);
    // Ends monitoring. stopped() follows once the monitoring process, if any, has exited:
    // within this call when there is none.
    void stop();

    // Makes the stream's other consumers (the spectrum, a recorder) for each launch,
    // beside the level meter; called on the main thread as a process is launched, when
    // executablePath() and arguments() are that launch's command. Each sink hears
    // StreamSink::finish() on the reader's thread when its launch's stream ends.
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
    // A stop has completed: the process it ended has exited (or there was none).
    void stopped();
    // What the current launch's tool writes to its standard error, as it comes.
    void errorLines(const QStringList &lines);

private:
    void launch();
    void restartAfterDebounce();
    void handleEnd(ProcessExit exit);
    void endedByItself(ProcessExit exit);
    void handleErrorLines(qint64 generation, const QStringList &lines);
    void clearLevel();

    void setState(State state);
    void setLevel(const std::optional<SignalLevel> &level);
    void setPeakHold(std::optional<double> peakHoldDBFS);
    void setErrorMessage(const std::optional<QString> &message);

    OutputLog *m_log = nullptr;
    State m_state = State::Idle;
    std::optional<SignalLevel> m_level;
    std::optional<double> m_peakHoldDBFS;
    std::optional<QString> m_errorMessage;
    QString m_executablePath;
    QStringList m_arguments;
    qint64 m_generation = 0;
    std::optional<QString> m_lastStderrLine;
    // The launch's error lines, newest last and at most keptErrorLines, for the cause.
    QStringList m_errorLines;
    ToolRun::Handle m_run; // the one process, from its launch until its end is handled
    QTimer m_restartTimer;
    StreamSinkFactory m_sinkFactory;
    HandOff m_handOff{this};
};
