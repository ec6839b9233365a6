// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's toolbar: Monitor or Stop Monitoring, Start or Stop, Clear Log.
#pragma once

#include "ui/shell/Symbols.h"
#include "ui/shell/ToolbarState.h"

#include <QTimer>
#include <QToolBar>

class QAction;
class RunController;

class TransferToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TransferToolBar(RunController &controller, QWidget *parent = nullptr);

    QAction *monitorAction() const { return m_monitor; }
    QAction *stopMonitoringAction() const { return m_stopMonitoring; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *clearLogAction() const { return m_clearLog; }

    ToolbarInputs currentInputs() const;
    // Applies the current state now instead of at the next turn of the event loop.
    void refreshNow();

private:
    // Start, after asking when a recording would replace an existing file.
    void start();
    QAction *addItem(const QString &title, Symbol symbol, const QString &help);
    void scheduleRefresh();
    void apply(const ToolbarState &state);

    RunController &m_controller;
    QAction *m_monitor = nullptr;
    QAction *m_stopMonitoring = nullptr;
    QAction *m_start = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_clearLog = nullptr;
    QTimer m_refreshTimer;
};
