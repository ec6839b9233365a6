// SPDX-License-Identifier: GPL-3.0-or-later
// When a run has really ended: the child has exited and its text output has been read to
// the end, or a grace period has passed since the exit because a process it started
// keeps the pipe open.
#pragma once

#include "process/ChildProcess.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// The log's line for how a tool ended: "Exited with status 1.", "Terminated by signal 9."
QString exitLine(const ProcessExit &exit);

class ProcessEnd : public QObject
{
    Q_OBJECT

public:
    static constexpr int outputGraceMilliseconds = 1000;

    explicit ProcessEnd(QObject *parent = nullptr);

    void setExit(ProcessExit exit);
    void setOutputEnded();
    bool isComplete() const { return m_complete; }

Q_SIGNALS:
    // Once. `outputLeftOpen`: the grace period ended it, the output was still open.
    void complete(ProcessExit exit, bool outputLeftOpen);

private:
    void completeNow(bool outputLeftOpen);

    std::optional<ProcessExit> m_exit;
    bool m_outputEnded = false;
    bool m_complete = false;
    QTimer m_grace;
};
