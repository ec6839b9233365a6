// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one receive or transmit transfer at a time, writing its output into the log.
#include "process/TransferRunner.h"

#include "process/OutputLog.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

// Drives one tool run at a time and writes the command, the tool's lines and the way it ended into
// the log. start() keeps the handle only after a successful launch, so m_run doubles as the
// running flag. stop() merely asks for the end; handleEnd() does the closing work once the run
// reports it. Dropped lines are summed in between and reported there.
TransferRunner::TransferRunner(OutputLog &log, QObject *parent) : QObject(parent), m_log(log) {}

TransferRunner::~TransferRunner() = default;

void TransferRunner::start(const QString &executablePath, const QStringList &arguments,
                           const QString &displayCommand)
{
    if (m_run)
        return;
    m_log.append(u"$ "_s + displayCommand);
    m_droppedLines = 0;
    ToolRun::Handle run = ToolRun::create();
    connect(run.get(), &ToolRun::finished, this, &TransferRunner::handleEnd);
    const Result<void> started = run->start({
        .program = executablePath,
        .arguments = arguments,
        .output = ToolRun::Lines{.lines =
                                     [this](const QStringList &lines) {
                                         // Logged before the signal, so a watcher of outputLines
                                         // finds the lines already in the log.
                                         m_log.append(lines);
                                         Q_EMIT outputLines(lines);
                                     },
                                 .dropped = [this](qint64 count) { m_droppedLines += count; },
                                 .failed =
                                     [this](const QString &description) {
                                         m_log.append(
                                             QCoreApplication::translate("TransferRunner",
                                                                         "Error reading output: ") +
                                             description);
                                     }},
        .log = &m_log,
    });
    // m_run stays empty here, so isRunningChanged is not emitted, and the local handle releases
    // the run on return.
    if (!started) {
        m_log.append(QCoreApplication::translate("TransferRunner", "Failed to launch: ") +
                     started.error());
        return;
    }
    m_run = std::move(run);
    Q_EMIT isRunningChanged(true);
}

void TransferRunner::stop()
{
    if (m_run)
        m_run->end();
}

void TransferRunner::handleEnd(ProcessExit exit, bool outputLeftOpen)
{
    // One total for the whole run: drops of 300 and 50 lines give a single message with 350, after
    // the output and not where the gaps were.
    if (m_droppedLines > 0)
        m_log.append(QCoreApplication::translate("TransferRunner",
                                                 "Output came faster than it could be shown: ") +
                     QString::number(m_droppedLines) +
                     QCoreApplication::translate("TransferRunner", " lines were left out."));
    if (outputLeftOpen)
        m_log.append(QCoreApplication::translate(
            "TransferRunner",
            "Stopped reading output: the tool has exited, but a process it started "
            "still holds its output open."));
    m_log.append(exitLine(exit));
    Q_EMIT ended(exit);
    // Emptied between the two signals: a start() from an ended slot still finds m_run set and does
    // nothing, while one from an isRunningChanged slot can launch. The run is emitting finished()
    // at this point, so it deletes itself later.
    m_run.reset();
    Q_EMIT isRunningChanged(false);
}
