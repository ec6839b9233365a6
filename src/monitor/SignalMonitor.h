// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps at most one monitoring process alive and publishes its signal level.
#pragma once

#include "monitor/SignalLevel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MainThreadTarget;
class MonitoredProcess;
class StreamSink;

class SignalMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    static constexpr int restartDelayMilliseconds = 300;
    static constexpr int stopWatchdogMilliseconds = 2000;

    explicit SignalMonitor(QObject *parent = nullptr);
    // Interrupts a running monitoring process, and terminates it after the watchdog
    // delay even though the monitor is gone by then.
    ~SignalMonitor() override;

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

    // Stores one finished measurement window of launch `generation` (dropped when stale).
    void applyMeasurement(qint64 generation, const SignalLevel &level);

Q_SIGNALS:
    void isMonitoringChanged(bool isMonitoring);
    void levelChanged();
    void peakHoldDBFSChanged();
    void errorMessageChanged();
    void generationChanged();

private:
    struct RestartTask;

    void launch();
    void terminateProcess(std::function<void()> done);
    void handleExitWhenComplete(MonitoredProcess *process);
    void handleTermination(MonitoredProcess *process);
    void handleErrorLines(qint64 generation, const QStringList &lines);
    void cancelRestart();
    void restartAfterDelay(const std::shared_ptr<RestartTask> &task);

    void setMonitoring(bool isMonitoring);
    void setLevel(const std::optional<SignalLevel> &level);
    void setPeakHold(std::optional<double> peakHoldDBFS);
    void setErrorMessage(const std::optional<QString> &message);

    bool m_isMonitoring = false;
    std::optional<SignalLevel> m_level;
    std::optional<double> m_peakHoldDBFS;
    std::optional<QString> m_errorMessage;
    QString m_executablePath;
    QStringList m_arguments;
    // The current process; earlier ones still finishing their termination stay in
    // m_processes until their exits are handled.
    MonitoredProcess *m_process = nullptr;
    QList<MonitoredProcess *> m_processes;
    qint64 m_generation = 0;
    std::shared_ptr<RestartTask> m_restartTask;
    std::optional<QString> m_lastStderrLine;
    std::shared_ptr<MainThreadTarget> m_target;
    StreamSinkFactory m_sinkFactory;
};
