// SPDX-License-Identifier: GPL-3.0-or-later
#include "process/ProcessEnd.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

// Joins two events that can come in either order, the child's exit and the end of its output, into
// one complete signal, and words the exit for the log. setExit() completes at once if the output
// has already ended, and otherwise starts the grace timer. setOutputEnded() completes only when an
// exit is stored, and completeNow() lets the first caller win.
QString exitLine(const ProcessExit &exit)
{
    switch (exit.reason) {
    case ProcessExit::Reason::Exited:
        return QCoreApplication::translate("ProcessEnd", "Exited with status ") +
               QString::number(exit.status) + u'.';
    case ProcessExit::Reason::Signalled:
        return QCoreApplication::translate("ProcessEnd", "Terminated by signal ") +
               QString::number(exit.status) + u'.';
    case ProcessExit::Reason::Other:
        break;
    }
    return QCoreApplication::translate("ProcessEnd", "Exited.");
}

ProcessEnd::ProcessEnd(QObject *parent) : QObject(parent)
{
    m_grace.setSingleShot(true);
    m_grace.setInterval(outputGraceMilliseconds);
    connect(&m_grace, &QTimer::timeout, this, [this] { completeNow(true); });
}

void ProcessEnd::setExit(ProcessExit exit)
{
    if (m_exit || m_complete)
        return;
    m_exit = exit;
    if (m_outputEnded)
        completeNow(false);
    else
        m_grace.start();
}

void ProcessEnd::setOutputEnded()
{
    m_outputEnded = true;
    if (m_exit)
        completeNow(false);
}

void ProcessEnd::completeNow(bool outputLeftOpen)
{
    if (m_complete)
        return;
    m_complete = true;
    m_grace.stop();
    // m_exit is set on every path here: setExit() stores it before the timer starts, and
    // setOutputEnded() checks it.
    Q_EMIT complete(*m_exit, outputLeftOpen);
}
