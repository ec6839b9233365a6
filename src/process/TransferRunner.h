// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one receive or transmit transfer at a time, writing its output into the log.
#pragma once

#include "process/ToolRun.h"

#include <QObject>
#include <QString>
#include <QStringList>

class OutputLog;

class TransferRunner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    static constexpr int stopWatchdogMilliseconds = ToolRun::defaultTerminateAfterMilliseconds;

    // `log` must outlive the runner.
    explicit TransferRunner(OutputLog &log, QObject *parent = nullptr);
    // A running tool is ended without the runner: interrupt, terminate, kill.
    ~TransferRunner() override;

    // True from a successful start until the tool has exited and its output was read
    // to the end (or given up 1 s after the exit); the exit line is then the last line.
    bool isRunning() const { return bool(m_run); }
    OutputLog &log() const { return m_log; }
    // The running tool's pid, or -1.
    qint64 pid() const { return m_run ? m_run->pid() : -1; }

    // Logs "$ " + displayCommand and launches; read isRunning() afterwards to learn
    // whether the launch succeeded. Does nothing while a transfer runs.
    void start(const QString &executablePath, const QStringList &arguments,
               const QString &displayCommand);
    // Interrupts the running tool; terminates it if it is still running 3 s later, and
    // kills it 3 s after that.
    void stop();

Q_SIGNALS:
    void isRunningChanged(bool isRunning);
    // For watchers of a run: the tool's own lines as they are logged, and how it ended,
    // just after the exit line and before isRunning turns false.
    void outputLines(const QStringList &lines);
    void ended(const ProcessExit &exit);

private:
    void handleEnd(ProcessExit exit, bool outputLeftOpen);

    OutputLog &m_log;
    ToolRun::Handle m_run;
    qint64 m_droppedLines = 0;
};
