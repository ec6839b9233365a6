// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one receive or transmit transfer at a time and keeps its output log.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "process/ChildProcess.h"

class HackRFProcess : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QStringList logLines READ logLines NOTIFY logLinesChanged)

public:
    static constexpr int maxLogLines = 2000;
    static constexpr int stopWatchdogMilliseconds = 3000;

    explicit HackRFProcess(QObject *parent = nullptr);
    // Shuts a running transfer down (see shutdown()).
    ~HackRFProcess() override;

    bool isRunning() const { return m_isRunning; }
    const QStringList &logLines() const { return m_logLines; }

    // Logs "$ " + displayCommand and launches; read isRunning() afterwards to learn
    // whether the launch succeeded. Does nothing while a transfer runs.
    void start(const QString &executablePath, const QStringList &arguments,
               const QString &displayCommand);
    // Interrupts the running tool; terminates it if it is still running 3 s later.
    void stop();
    // For the owner going away: interrupt now and terminate after the watchdog delay,
    // even when this object no longer exists by then.
    void shutdown();

    void appendLog(const QString &line);
    void clearLog();

Q_SIGNALS:
    void isRunningChanged(bool isRunning);
    // Any change of the log. The three below say which, for views that update in place.
    void logLinesChanged();
    void lineAppended(const QString &line);
    void linesTrimmed(int removedFromFront);
    void logCleared();
    // For watchers of a run: the tool's own lines (as they are logged), the end of its
    // output, and how it ended (just before isRunning turns false).
    void outputLines(const QStringList &lines);
    void outputEnded();
    void exited(const ProcessExit &exit);

private:
    enum class Watchdog { WhileRunnerExists, EvenWithoutRunner };

    void interruptAndWatch(Watchdog watchdog);
    void handleExit(ChildProcess *process, const ProcessExit &exit);
    void setRunning(bool running);

    bool m_isRunning = false;
    QStringList m_logLines;
    // Not a child of this object: the process object owns itself and goes after its
    // exit, so that a stop requested by a runner that is destroyed still completes.
    QPointer<ChildProcess> m_process;
};
