// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/ToolbarState.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// Decides from plain inputs, with no widget involved, what the toolbar shows and enables, and
// words the help texts. The state starts from its defaults, with no monitor item and everything
// disabled, and the inputs then switch things on. Help texts take their keys from the same
// functions that supply the shortcuts, so a change of key reaches both. Nothing is kept between
// calls: equal inputs give equal states.
ToolbarState toolbarState(const ToolbarInputs &in)
{
    ToolbarState state;
    // While transmitting or running this block is skipped, so the monitor item stays absent and
    // disabled.
    if (in.mode == TransferMode::Receive && !in.isRunning) {
        state.monitorItem = in.isMonitoring ? MonitorItem::StopMonitoring : MonitorItem::Monitor;
        // Monitoring while a Start waits for the radio would take the radio back from it.
        state.monitorEnabled =
            in.isMonitoring || (in.radioValid && !in.isStarting && in.radioHeldElsewhere.isEmpty());
    }
    // A run can be stopped whatever the form now holds: with isRunning set and transferValid
    // false, Stop is still enabled. Start needs every condition to hold.
    state.runItem = in.isRunning ? RunItem::Stop : RunItem::Start;
    state.runEnabled = in.isRunning || (in.transferValid && !in.isConverting && !in.isStarting &&
                                        in.radioHeldElsewhere.isEmpty());
    // Off for a reason the form does not show: the help says which.
    const bool held = !in.radioHeldElsewhere.isEmpty();
    state.startHelp = held ? in.radioHeldElsewhere : startHelpText(in.mode);
    state.monitorHelp = held ? in.radioHeldElsewhere : monitorHelpText();
    state.clearEnabled = !in.logEmpty;
    return state;
}

QKeySequence startShortcut()
{
    // On a Mac Qt takes CTRL to mean the Command key, so this one line serves both platforms.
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

// The shortcut is joined on outside the translated text, so translations need not know the key.
QString startHelpText(TransferMode mode)
{
    const QString action =
        mode == TransferMode::Transmit
            ? QCoreApplication::translate("ToolbarState", "Start transmitting from the input file")
            : QCoreApplication::translate("ToolbarState", "Start recording to the output file");
    return action + u" ("_s + shortcutText(startShortcut()) + u')';
}

QString stopHelpText()
{
    return QCoreApplication::translate("ToolbarState", "Stop the transfer (") +
           shortcutText(stopShortcut()) + u')';
}

QString monitorHelpText()
{
    return QCoreApplication::translate(
               "ToolbarState",
               "Monitor the signal level with the current gain settings, without recording (") +
           shortcutText(monitorShortcut()) + u')';
}

QString stopMonitoringHelpText()
{
    return QCoreApplication::translate(
               "ToolbarState", "Stop monitoring the signal level and release the HackRF (") +
           shortcutText(monitorShortcut()) + u')';
}

QString clearLogHelpText()
{
    return QCoreApplication::translate("ToolbarState", "Clear the output log");
}
