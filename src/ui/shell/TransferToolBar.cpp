// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/TransferToolBar.h"

#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "run/StartChecks.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/shell/ReplaceQuestion.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

// Turns clicks and shortcuts into calls on the run controller and shows the controller's state on
// the buttons. Signals from the controller, its store, runner, monitor and log lead to one
// refresh, which gathers the inputs, lets toolbarState decide and applies the answer; the click
// handlers leave the buttons' state to it. A start goes through an optional hook, the antenna
// power question and, where a file would be overwritten, the replace question before the run
// begins. The actions must exist before the first refresh, at the end of the constructor.
TransferToolBar::TransferToolBar(RunController &controller, QWidget *parent)
    : QToolBar(tr("Transfer"), parent), m_controller(controller)
{
    // A main window saves and restores its toolbars by object name, so changing it would lose a
    // saved layout.
    setObjectName(u"transferToolBar"_s);
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The mnemonics serve the Run menu, which holds these actions; the buttons show the
    // titles without them.
    m_monitor = addItem(tr("&Monitor"), Symbol::Waveform, monitorHelpText());
    m_stopMonitoring =
        addItem(tr("Stop &Monitoring"), Symbol::WaveformSlash, stopMonitoringHelpText());
    m_start = addItem(tr("&Start"), Symbol::PlayFill, startHelpText(TransferMode::Receive));
    m_stop = addItem(tr("&Stop"), Symbol::StopFill, stopHelpText());
    m_clearLog = addItem(tr("&Clear Log"), Symbol::Trash, clearLogHelpText());
    // Start and Stop have different keys and keep them for good; only the monitor pair, which
    // shares one, is given its shortcut in apply.
    m_start->setShortcut(startShortcut());
    m_stop->setShortcut(stopShortcut());
    // The window's shortcuts work wherever the focus is inside it.
    for (QAction *action : {m_monitor, m_stopMonitoring, m_start, m_stop})
        action->setShortcutContext(Qt::WindowShortcut);
    // In the keyboard's path through the window, first, as they are first in reading order.
    for (QAction *action : {m_monitor, m_stopMonitoring, m_start, m_stop, m_clearLog})
        if (QWidget *button = widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);

    connect(m_monitor, &QAction::triggered, this, [this] {
        // The hook is optional and runs before the antenna power question is asked.
        if (m_beforeMonitor)
            m_beforeMonitor();
        confirmAntennaPowerThen(window(), m_controller.store(),
                                [controller = QPointer<RunController>(&m_controller)] {
                                    // The question may be answered after the controller is gone,
                                    // so the callback checks for it first.
                                    if (controller)
                                        controller->startMonitoring();
                                });
    });
    // Stopping goes straight to the controller: neither Stop action asks anything or runs a hook.
    connect(m_stopMonitoring, &QAction::triggered, &m_controller, &RunController::stopMonitoring);
    connect(m_start, &QAction::triggered, this, &TransferToolBar::triggerStart);
    connect(m_stop, &QAction::triggered, &m_controller, &RunController::stopRun);
    connect(m_clearLog, &QAction::triggered, &m_controller.log(), &OutputLog::clear);

    // Right-aligned, impossible to miss while the port carries a voltage.
    auto *spacer = new QWidget(this);
    // The empty widget takes up all the spare width and so pushes the warning to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
    // White on red reads the same in light and dark palettes.
    m_antennaWarning = new QLabel(tr("⚠ Antenna power on"), this);
    m_antennaWarning->setObjectName(u"antennaPowerWarning"_s);
    m_antennaWarning->setStyleSheet(
        u"QLabel#antennaPowerWarning { background: #c62828; color: white; font-weight: bold;"
        u" border-radius: 4px; padding: 3px 10px; margin-right: 6px; }"_s);
    m_antennaWarning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_antennaWarning->setToolTip(
        tr("A DC voltage is on the antenna port. Equipment not made for it can be damaged: "
           "turn Antenna Port Power off unless an active antenna or amplifier is connected."));
    m_antennaWarning->setAccessibleName(tr("Antenna power on"));
    // A widget in a toolbar is shown and hidden through its action, not by itself, so the action
    // is kept for apply.
    m_antennaWarningAction = addWidget(m_antennaWarning);
    // Measured once all four paired buttons exist; changeEvent measures them again later.
    keepPairWidths();

    // Log lines can arrive by the thousand; one refresh per turn of the event loop is enough.
    m_refreshTimer.setSingleShot(true);
    // A zero interval fires as soon as the events already waiting have been handled.
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &TransferToolBar::refreshNow);
    connect(&m_controller.store(), &SettingsStore::settingsChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller.runner(), &TransferRunner::isRunningChanged, this,
            &TransferToolBar::refreshNow);
    // Only the log goes through the timer. The other signals refresh at once, so the buttons
    // follow a change of state without delay.
    connect(&m_controller.log(), &OutputLog::linesChanged, this, &TransferToolBar::scheduleRefresh);
    connect(&m_controller, &RunController::phaseChanged, this, &TransferToolBar::refreshNow);
    connect(&m_controller.monitor(), &SignalMonitor::isMonitoringChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller, &RunController::conversionProgressChanged, this,
            &TransferToolBar::refreshNow);
    connect(&m_controller, &RunController::isStartingChanged, this, &TransferToolBar::refreshNow);
    connect(&m_controller, &RunController::radioHeldElsewhereChanged, this,
            &TransferToolBar::refreshNow);
    refreshNow();
}

// Repeats the symbols given to addItem in the constructor; a symbol changed in one place has to be
// changed in the other.
void TransferToolBar::refreshIcons()
{
    m_monitor->setIcon(themedIcon(Symbol::Waveform, style()));
    m_stopMonitoring->setIcon(themedIcon(Symbol::WaveformSlash, style()));
    m_start->setIcon(themedIcon(Symbol::PlayFill, style()));
    m_stop->setIcon(themedIcon(Symbol::StopFill, style()));
    m_clearLog->setIcon(themedIcon(Symbol::Trash, style()));
}

// Asks about antenna power first and goes on to the replace question only from its callback. It
// does not run the hook that triggerStart runs.
void TransferToolBar::start()
{
    confirmAntennaPowerThen(window(), m_controller.store(),
                            [self = QPointer<TransferToolBar>(this)] {
                                if (self)
                                    self->startAskingToReplace();
                            });
}

// Reads the settings only now, after the antenna power question, so the file checked is the one
// set at this moment and not the one at the click.
void TransferToolBar::startAskingToReplace()
{
    const TransferSettings &settings = m_controller.store().settings();
    if (!startWouldReplace(settings.mode == TransferMode::Receive, settings.filePath)) {
        // Nothing would be overwritten, as when transmitting, so the run starts without a
        // question.
        m_controller.startRun();
        return;
    }
    // Nothing starts, and nothing is written, unless the user says so.
    askToReplace(window(), settings.filePath, settings.saveC16Copy,
                 m_controller.store().writesSigMFMetadata(),
                 [controller = QPointer<RunController>(&m_controller)] {
                     if (controller)
                         controller->startRun();
                 });
}

QAction *TransferToolBar::addItem(const QString &title, Symbol symbol, const QString &help)
{
    QAction *action = addAction(themedIcon(symbol, style()), title);
    action->setToolTip(help);
    action->setStatusTip(help);
    return action;
}

// Lists the buttons in the order they stand, hidden ones included, so the order stays good when
// one of a pair takes the other's place.
QList<QWidget *> TransferToolBar::tabOrder() const
{
    QList<QWidget *> order;
    for (QAction *action : {m_monitor, m_stopMonitoring, m_start, m_stop, m_clearLog})
        if (QWidget *button = widgetForAction(action))
            order << button;
    return order;
}

// Takes a fresh snapshot for each refresh. isRunning comes from the controller's canStop, so Stop
// is offered whenever the controller says there is something to stop.
ToolbarInputs TransferToolBar::currentInputs() const
{
    const TransferSettings &settings = m_controller.store().settings();
    return {
        .mode = settings.mode,
        .isRunning = m_controller.canStop(),
        .isMonitoring = m_controller.monitor().isMonitoring(),
        .radioValid = validateRadio(settings).ok(),
        .transferValid = validateStart(settings).ok(),
        .isConverting = m_controller.conversionProgress().has_value(),
        .isStarting = m_controller.isStarting(),
        .logEmpty = m_controller.log().lines().isEmpty(),
        .radioHeldElsewhere = m_controller.radioHeldElsewhere(),
    };
}

// The path for a click or shortcut: the optional hook runs before the settings are read or any
// question is asked.
void TransferToolBar::triggerStart()
{
    if (m_beforeStart)
        m_beforeStart();
    start();
}

// Each pair shares one slot: Monitor and Stop Monitoring, Start and Stop. Both buttons get
// the wider one's width, so a swap moves nothing after it.
void TransferToolBar::keepPairWidths()
{
    const std::pair<QAction *, QAction *> pairs[] = {{m_monitor, m_stopMonitoring},
                                                     {m_start, m_stop}};
    for (const auto &[first, second] : pairs) {
        QWidget *a = widgetForAction(first);
        QWidget *b = widgetForAction(second);
        // Without both buttons there is nothing to match, and the pair is left as it is.
        if (!a || !b)
            continue;
        a->setMinimumWidth(0);
        b->setMinimumWidth(0);
        // With hints of 90 and 140 pixels both buttons get a minimum of 140, hidden or not, so the
        // one shown next already has its width.
        const int width = std::max(a->sizeHint().width(), b->sizeHint().width());
        a->setMinimumWidth(width);
        b->setMinimumWidth(width);
    }
}

void TransferToolBar::changeEvent(QEvent *event)
{
    QToolBar::changeEvent(event);
    // A new font or style changes the buttons' size hints, so the shared widths have to be worked
    // out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        keepPairWidths();
    // Drawn icons follow the palette (light or dark).
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcons();
}

void TransferToolBar::scheduleRefresh()
{
    // A running timer is not started again; restarting it for each line could put the refresh off
    // as long as lines keep coming.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void TransferToolBar::refreshNow()
{
    // This refresh covers whatever a scheduled one would have shown, so the waiting one is
    // dropped.
    m_refreshTimer.stop();
    apply(toolbarState(currentInputs()));
}

// Sets everything afresh from the state each time, so it does not depend on what was shown before
// and can be called any number of times.
void TransferToolBar::apply(const ToolbarState &state)
{
    // With no monitor item both comparisons are false: the two actions are hidden and neither
    // holds the shortcut.
    m_monitor->setVisible(state.monitorItem == MonitorItem::Monitor);
    m_stopMonitoring->setVisible(state.monitorItem == MonitorItem::StopMonitoring);
    // One shortcut for the pair, on the one shown: two actions with one shortcut would
    // both be ambiguous.
    m_monitor->setShortcut(state.monitorItem == MonitorItem::Monitor ? monitorShortcut()
                                                                     : QKeySequence());
    m_stopMonitoring->setShortcut(
        state.monitorItem == MonitorItem::StopMonitoring ? monitorShortcut() : QKeySequence());
    // One flag serves both, since at most one of the two is shown.
    m_monitor->setEnabled(state.monitorEnabled);
    m_stopMonitoring->setEnabled(state.monitorEnabled);
    m_start->setVisible(state.runItem == RunItem::Start);
    m_stop->setVisible(state.runItem == RunItem::Stop);
    // The action not shown is disabled as well, so its shortcut cannot start or stop anything
    // while it is hidden.
    m_start->setEnabled(state.runItem == RunItem::Start && state.runEnabled);
    m_stop->setEnabled(state.runItem == RunItem::Stop && state.runEnabled);
    // The help for Start and Monitor changes, with the mode or with whoever holds the radio. The
    // help for the other actions is fixed when they are added.
    m_start->setToolTip(state.startHelp);
    m_start->setStatusTip(state.startHelp);
    m_monitor->setToolTip(state.monitorHelp);
    m_monitor->setStatusTip(state.monitorHelp);
    m_clearLog->setEnabled(state.clearEnabled);
    // Read straight from the store rather than from the state passed in; it stays current because
    // every settings change ends in this method.
    m_antennaWarningAction->setVisible(m_controller.store().settings().antennaPowerEnabled);
}
