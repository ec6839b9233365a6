// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's toolbar: Monitor or Stop Monitoring, Start or Stop, Clear Log.
#pragma once

#include "ui/shell/ToolbarState.h"
#include "ui/style/Symbols.h"

#include <QTimer>
#include <QToolBar>
#include <functional>

class QLabel;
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
    // Shown at the toolbar's end while antenna port power is on.
    QLabel *antennaPowerWarning() const { return m_antennaWarning; }

    // Runs when Start is triggered, before anything else (for example to name the
    // recording first).
    void setBeforeStart(std::function<void()> hook) { m_beforeStart = std::move(hook); }
    // Runs when Monitor is triggered, before the monitor starts.
    void setBeforeMonitor(std::function<void()> hook) { m_beforeMonitor = std::move(hook); }

    ToolbarInputs currentInputs() const;
    // The buttons in the keyboard's path, in their order.
    QList<QWidget *> tabOrder() const;
    // Applies the current state now instead of at the next turn of the event loop.
    void refreshNow();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Start, after asking when antenna port power kept on from before would put a voltage
    // on the port, and when a recording would replace an existing file.
    void start();
    void startAskingToReplace();
    QAction *addItem(const QString &title, Symbol symbol, const QString &help);
    void scheduleRefresh();
    void apply(const ToolbarState &state);
    void keepPairWidths();
    void refreshIcons();
    void triggerStart();

    RunController &m_controller;
    QAction *m_monitor = nullptr;
    QAction *m_stopMonitoring = nullptr;
    QAction *m_start = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_clearLog = nullptr;
    QTimer m_refreshTimer;
    QLabel *m_antennaWarning = nullptr;
    QAction *m_antennaWarningAction = nullptr;
    std::function<void()> m_beforeStart;
    std::function<void()> m_beforeMonitor;
};
