// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/TransferToolBar.h"

#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"

#include <QAction>

using namespace Qt::StringLiterals;

TransferToolBar::TransferToolBar(RunController &controller, QWidget *parent)
    : QToolBar(u"Transfer"_s, parent), m_controller(controller)
{
    setObjectName(u"transferToolBar"_s);
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_monitor = addItem(u"Monitor"_s, Symbol::Waveform, monitorHelpText());
    m_stopMonitoring =
        addItem(u"Stop Monitoring"_s, Symbol::WaveformSlash, stopMonitoringHelpText());
    m_start = addItem(u"Start"_s, Symbol::PlayFill, startHelpText(TransferMode::Receive));
    m_stop = addItem(u"Stop"_s, Symbol::StopFill, stopHelpText());
    m_clearLog = addItem(u"Clear Log"_s, Symbol::Trash, clearLogHelpText());
    m_start->setShortcut(startShortcut());
    m_stop->setShortcut(stopShortcut());
    // The window's shortcuts work wherever the focus is inside it.
    m_start->setShortcutContext(Qt::WindowShortcut);
    m_stop->setShortcutContext(Qt::WindowShortcut);

    connect(m_monitor, &QAction::triggered, &m_controller, &RunController::startMonitoring);
    connect(m_stopMonitoring, &QAction::triggered, &m_controller, &RunController::stopMonitoring);
    connect(m_start, &QAction::triggered, &m_controller, &RunController::startRun);
    connect(m_stop, &QAction::triggered, &m_controller, &RunController::stopRun);
    connect(m_clearLog, &QAction::triggered, &m_controller.log(), &OutputLog::clear);

    // Log lines can arrive by the thousand; one refresh per turn of the event loop is enough.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TransferToolBar::refreshNow);
    connect(&m_controller.store(), &SettingsStore::settingsChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller.runner(), &TransferRunner::isRunningChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller.log(), &OutputLog::linesChanged, this, &TransferToolBar::scheduleRefresh);
    connect(&m_controller, &RunController::phaseChanged, this, &TransferToolBar::refreshNow);
    connect(&m_controller.monitor(), &SignalMonitor::isMonitoringChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller, &RunController::conversionProgressChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller, &RunController::isStartingChanged, this, &TransferToolBar::refreshNow);
    refreshNow();
}

QAction *TransferToolBar::addItem(const QString &title, Symbol symbol, const QString &help)
{
    QAction *action = addAction(themedIcon(symbol, style()), title);
    action->setToolTip(help);
    action->setStatusTip(help);
    return action;
}

ToolbarInputs TransferToolBar::currentInputs() const
{
    const TransferSettings &settings = m_controller.store().settings();
    return {
        .mode = settings.mode,
        .isRunning = m_controller.canStop(),
        .isMonitoring = m_controller.monitor().isMonitoring(),
        .radioValid = !radioValidationMessage(settings).has_value(),
        .transferValid = !transferValidationMessage(settings).has_value(),
        .isConverting = m_controller.conversionProgress().has_value(),
        .isStarting = m_controller.isStarting(),
        .logEmpty = m_controller.log().lines().isEmpty(),
    };
}

void TransferToolBar::scheduleRefresh()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void TransferToolBar::refreshNow()
{
    m_refreshTimer.stop();
    apply(toolbarState(currentInputs()));
}

void TransferToolBar::apply(const ToolbarState &state)
{
    m_monitor->setVisible(state.monitorItem == MonitorItem::Monitor);
    m_stopMonitoring->setVisible(state.monitorItem == MonitorItem::StopMonitoring);
    m_monitor->setEnabled(state.monitorEnabled);
    m_stopMonitoring->setEnabled(state.monitorEnabled);
    m_start->setVisible(state.runItem == RunItem::Start);
    m_stop->setVisible(state.runItem == RunItem::Stop);
    m_start->setEnabled(state.runItem == RunItem::Start && state.runEnabled);
    m_stop->setEnabled(state.runItem == RunItem::Stop && state.runEnabled);
    m_start->setToolTip(state.startHelp);
    m_start->setStatusTip(state.startHelp);
    m_clearLog->setEnabled(state.clearEnabled);
}
