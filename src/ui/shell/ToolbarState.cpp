// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/ToolbarState.h"

using namespace Qt::StringLiterals;

ToolbarState toolbarState(const ToolbarInputs &in)
{
    ToolbarState state;
    if (in.mode == TransferMode::Receive && !in.isRunning) {
        state.monitorItem = in.isMonitoring ? MonitorItem::StopMonitoring : MonitorItem::Monitor;
        // Monitoring while a Start waits for the radio would take the radio back from it.
        state.monitorEnabled = in.isMonitoring || (in.radioValid && !in.isStarting);
    }
    state.runItem = in.isRunning ? RunItem::Stop : RunItem::Start;
    state.runEnabled = in.isRunning || (in.transferValid && !in.isConverting && !in.isStarting);
    state.startHelp = startHelpText(in.mode);
    state.clearEnabled = !in.logEmpty;
    return state;
}

QKeySequence startShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}
QKeySequence stopShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Period);
}

// Ctrl+M; on a Mac ⌘M minimizes the window, so there it is ⇧⌘M.
QKeySequence monitorShortcut()
{
#ifdef Q_OS_MACOS
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
#else
    return QKeySequence(Qt::CTRL | Qt::Key_M);
#endif
}

QString shortcutText(const QKeySequence &shortcut)
{
    return shortcut.toString(QKeySequence::NativeText);
}

QString startHelpText(TransferMode mode)
{
    const QString action = mode == TransferMode::Transmit
                               ? u"Start transmitting from the input file"_s
                               : u"Start recording to the output file"_s;
    return action + u" ("_s + shortcutText(startShortcut()) + u')';
}

QString stopHelpText()
{
    return u"Stop the transfer ("_s + shortcutText(stopShortcut()) + u')';
}

QString monitorHelpText()
{
    return u"Monitor the signal level with the current gain settings, without recording ("_s +
           shortcutText(monitorShortcut()) + u')';
}

QString stopMonitoringHelpText()
{
    return u"Stop monitoring the signal level and release the HackRF ("_s +
           shortcutText(monitorShortcut()) + u')';
}

QString clearLogHelpText()
{
    return u"Clear the output log"_s;
}
