// SPDX-License-Identifier: GPL-3.0-or-later
// Which toolbar items show, with which titles and help texts, and whether they are enabled.
#pragma once

#include "settings/TransferMode.h"

#include <QKeySequence>
#include <QString>
#include <optional>

struct ToolbarInputs
{
    TransferMode mode = TransferMode::Receive;
    bool isRunning = false;
    bool isMonitoring = false;
    bool radioValid = true;    // validateRadio succeeds
    bool transferValid = true; // validateTransfer succeeds
    bool isConverting = false; // conversionProgress is set
    bool isStarting = false;   // a Start is stopping the monitor or preparing the file
    bool logEmpty = true;
    QString radioHeldElsewhere; // why another window's tool holds the radio, or empty
};

enum class MonitorItem { Monitor, StopMonitoring };
enum class RunItem { Start, Stop };

struct ToolbarState
{
    std::optional<MonitorItem> monitorItem; // absent in transmit mode and while running
    bool monitorEnabled = false;
    RunItem runItem = RunItem::Start;
    bool runEnabled = false;
    QString startHelp;
    QString monitorHelp;
    bool clearEnabled = false;

    friend bool operator==(const ToolbarState &, const ToolbarState &) = default;
};

ToolbarState toolbarState(const ToolbarInputs &inputs);

QKeySequence startShortcut();
QKeySequence stopShortcut();
// Monitor and Stop Monitoring share it.
QKeySequence monitorShortcut();
// The shortcut as this platform writes it: "Ctrl+R" here, "⌘R" on a Mac.
QString shortcutText(const QKeySequence &shortcut);

QString startHelpText(TransferMode mode);
QString stopHelpText();
QString monitorHelpText();
QString stopMonitoringHelpText();
QString clearLogHelpText();
