// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/ContentView.h"

#include "hunt/RecordOnSignal.h"
#include "hunt/RecordingSchedule.h"
#include "hunt/ScheduledStarts.h"
#include "monitor/CaptureMonitor.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/FileChoices.h"
#include "ui/form/TransferForm.h"
#include "ui/form/WindowPreferences.h"
#include "ui/hunt/ArmedStatusLabel.h"
#include "ui/hunt/CaptureListView.h"
#include "ui/hunt/NextRecordingLabel.h"
#include "ui/hunt/RecordOnSignalSection.h"
#include "ui/hunt/ScheduleDialog.h"
#include "ui/log/CommandBox.h"
#include "ui/log/LogView.h"
#include "ui/log/OutputBox.h"
#include "ui/log/SelectableText.h"
#include "ui/shell/MinimumHeightForWidth.h"
#include "ui/shell/RunStatusBar.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/signal/SignalLevelPanel.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/SpectrumSources.h"

#include <QFileInfo>

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

ContentView::ContentView(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                         WindowPreferences *windowPreferences)
    : QWidget(parent), m_store(store),
      m_windowPreferences(windowPreferences ? windowPreferences
                                            : new WindowPreferences(nullptr, this)),
      m_controller(new RunController(store, this)),
      m_hunt(new RecordOnSignal(store.preferencesWriter(), m_controller->log(), this))
{
    m_toolBar = new TransferToolBar(*m_controller, this);
    m_statusBar = new RunStatusBar(m_controller->status(), m_controller->fileNotes(), store, this);
    m_form = new TransferForm(store, *m_controller, chooser, *m_windowPreferences);
    m_command = new CommandBox(store, m_hunt, this);
    connect(m_controller, &RunController::radioHeldElsewhereChanged, m_command,
            &CommandBox::setRadioHeldElsewhere);
    m_output = new OutputBox(*m_controller, this);

    // The form keeps its width and scrolls vertically when the window is shorter than it.
    m_formScroll = new QScrollArea(this);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setWidget(m_form);
    m_formScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_formScroll->viewport()->setAutoFillBackground(false);
    m_form->setAutoFillBackground(false);
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_formScroll->setFixedWidth(TransferForm::formWidth + scrollBarWidth);
    m_formScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The signal views: the level group now, a spectrum later; hidden when all are.
    m_signalArea = new QWidget(this);
    m_signalLayout = new QVBoxLayout(m_signalArea);
    m_signalLayout->setContentsMargins(0, 0, 0, 0);
    m_signalLayout->setSpacing(12);
    m_levelGroup = new QGroupBox(tr("Signal Level"), m_signalArea);
    m_levelPanel = new SignalLevelPanel(m_controller->monitor(), m_levelGroup);
    auto *levelLayout = new QVBoxLayout(m_levelGroup);
    levelLayout->setContentsMargins(4, 4, 4, 4);
    levelLayout->addWidget(m_levelPanel);
    m_levelGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The splitter it goes into sizes by minimum sizes alone, blind to the lines the
    // read-outs and the advice wrap onto in a narrow column.
    keepMinimumHeightForWidth(m_levelGroup);
    m_signalLayout->addWidget(m_levelGroup);
    m_signalArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto *column = new QWidget(this);
    // On the command box, not the column: the column must still grow to what its other
    // views need (the level read-outs).
    m_command->setMinimumWidth(minimumColumnWidth);
    m_columnLayout = new QVBoxLayout(column);
    m_columnLayout->setSpacing(12);
    m_columnLayout->addWidget(m_command);
    m_columnLayout->addWidget(m_signalArea);
    m_columnLayout->addWidget(m_output, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The column scrolls as a whole when the window is shorter than its views' readable
    // minimums (a small screen, a large scale factor), so the window never has to be taller
    // than the screen and the spectrum is never squeezed below what can be read.
    m_columnScroll = new QScrollArea(this);
    m_columnScroll->setFrameShape(QFrame::NoFrame);
    m_columnScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_columnScroll->setWidgetResizable(true);
    m_columnScroll->setWidget(column);
    // As narrow as the command box allows, never narrower: the column scrolls up and down only.
    m_columnScroll->setMinimumWidth(
        minimumColumnWidth + 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // Enough height for the form's first rows and a view of the column at any size.
    setMinimumHeight(240);
    m_columnScroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    row->addWidget(m_formScroll);
    row->addWidget(divider);
    row->addWidget(m_columnScroll, 1);

    // The spectrum and the waterfall: from the monitoring stream, from the capture file
    // while recording (which also gives the level panel its level then), or from the file
    // picked to transmit.
    m_capture = new CaptureMonitor(this);
    m_levelPanel->setCaptureMonitor(m_capture);
    m_spectrum = new SpectrumDisplay(this);
    m_spectrumGroup = new QGroupBox(tr("Spectrum"));
    // Its plot and waterfall keep readable minimums of their own; a short window scrolls
    // the column instead.
    m_spectrumPanel = new SpectrumPanel(*m_spectrum, m_spectrumGroup);
    auto *spectrumLayout = new QVBoxLayout(m_spectrumGroup);
    spectrumLayout->setContentsMargins(4, 4, 4, 4);
    spectrumLayout->addWidget(m_spectrumPanel);
    // The display's choices as they were left, before any source reads them.
    m_spectrumPanel->restoreDisplayChoices(m_windowPreferences->state(u"spectrumDisplay"_s));
    connect(m_spectrumPanel, &SpectrumPanel::displayChoicesChanged, this, [this] {
        m_windowPreferences->setState(u"spectrumDisplay"_s, m_spectrumPanel->displayChoices());
    });
    m_spectrumSources =
        new SpectrumSources(*m_controller, *m_capture, *m_spectrum, *m_spectrumPanel, this);
    addSignalView(m_spectrumGroup);
    setUpRecordOnSignal();

    // The dividers stay where the user put them, also across runs.
    // (Clang before 16 cannot capture structured bindings: the pair is taken apart by hand.)
    const std::pair<QSplitter *, QString> kept[] = {
        {m_splitter, u"signalSplitter"_s}, {m_spectrumPanel->splitter(), u"spectrumSplitter"_s}};
    for (const auto &entry : kept) {
        QSplitter *splitter = entry.first;
        const QString name = entry.second;
        if (!splitter)
            continue;
        splitter->restoreState(m_windowPreferences->state(name));
        // Copies: clang 14 cannot capture structured bindings.
        connect(splitter, &QSplitter::splitterMoved, this, [this, s = splitter, n = name] {
            m_windowPreferences->setState(n, s->saveState());
        });
    }
    connect(&m_store, &SettingsStore::settingsChanged, this, &ContentView::refreshMode);
    // What is half-typed in a field counts: Ctrl+R right after typing a frequency uses it.
    m_toolBar->setBeforeStart([this] {
        m_form->commitPendingEdits();
        nameNewRecording();
    });
    m_toolBar->setBeforeMonitor([this] { m_form->commitPendingEdits(); });
    connect(m_controller, &RunController::activeRunChanged, this, &ContentView::rememberRun);
    refreshMode();
    applyTabOrder();
}

void ContentView::setUpRecordOnSignal()
{
    m_controller->setArmedRecording(m_hunt);
    connect(m_hunt, &RecordOnSignal::stopRequested, m_controller, &RunController::stopRun);
    m_spectrumSources->setMoreLiveSinks([this] { return m_hunt->makeSink(m_store.settings()); });

    m_huntSection = new RecordOnSignalSection(*m_hunt);
    m_form->addSection(m_huntSection, m_huntSection->formLayout(), m_huntSection->tabOrder());
    m_captureList = new CaptureListView(m_hunt->captures(), m_signalArea);
    m_signalLayout->addWidget(m_captureList);
    connect(m_captureList, &CaptureListView::captureChosen, this,
            &ContentView::captureOpenRequested);
    connect(m_hunt, &RecordOnSignal::armedChanged, this, &ContentView::refreshMode);
    connect(&m_hunt->captures(), &QAbstractItemModel::rowsInserted, this,
            &ContentView::refreshMode);

    // The threshold on the live spectrum, where it can be dragged.
    SpectrumPlot *plot = m_spectrumPanel->plot();
    connect(m_hunt, &RecordOnSignal::triggerChanged, this, &ContentView::refreshThresholdMarker);
    connect(plot, &SpectrumPlot::thresholdDragged, this, [this](double level) {
        TriggerSettings trigger = m_hunt->trigger();
        trigger.thresholdDBFS = level;
        m_hunt->setTrigger(trigger);
    });
    connect(plot, &SpectrumPlot::bandDragged, this, [this](double low, double high) {
        TriggerSettings trigger = m_hunt->trigger();
        trigger.band = TriggerBand{qint64(std::llround(low)), qint64(std::llround(high))};
        m_hunt->setTrigger(trigger);
    });

    m_schedule =
        new RecordingSchedule(m_store.preferencesWriter(), &QDateTime::currentDateTimeUtc, this);
    m_scheduledStarts =
        new ScheduledStarts(*m_schedule, *m_controller, &QDateTime::currentDateTimeUtc, this);
    m_nextRecording = new NextRecordingLabel(*m_schedule, &QDateTime::currentDateTimeUtc, this);
    connect(m_nextRecording, &NextRecordingLabel::clicked, this, &ContentView::showSchedule);
    m_armedStatus = new ArmedStatusLabel(*m_hunt, this);
    refreshThresholdMarker();
}

void ContentView::refreshThresholdMarker()
{
    const TriggerSettings &trigger = m_hunt->trigger();
    std::optional<SpectrumPlot::ThresholdMarker> marker;
    if (trigger.enabled && m_store.settings().mode == TransferMode::Receive) {
        std::optional<std::pair<double, double>> band;
        if (trigger.band)
            band = std::pair(double(trigger.band->lowHz), double(trigger.band->highHz));
        marker = SpectrumPlot::ThresholdMarker{trigger.thresholdDBFS, band};
    }
    m_spectrumPanel->plot()->setThresholdMarker(marker);
}

ScheduleDialog *ContentView::showSchedule()
{
    if (!m_scheduleDialog) {
        m_scheduleDialog = new ScheduleDialog(*m_schedule, &QDateTime::currentDateTimeUtc, this);
        m_scheduleDialog->setWindowFlag(Qt::Window);
    }
    m_scheduleDialog->show();
    m_scheduleDialog->raise();
    m_scheduleDialog->activateWindow();
    return m_scheduleDialog;
}

void ContentView::nameNewRecording()
{
    const bool idle = !m_controller->runner().isRunning() && !m_controller->isStarting();
    if (idle && m_windowPreferences->nameEveryRecording() &&
        m_store.settings().mode == TransferMode::Receive)
        proposeCaptureName(m_store, *m_windowPreferences);
}

void ContentView::rememberRun()
{
    if (const std::optional<ActiveRun> &run = m_controller->activeRun()) {
        m_runFile = run->filePath;
        return;
    }
    // A run has ended: its file, if there is one to play, is a recent file.
    const QFileInfo file(m_runFile);
    m_runFile.clear();
    if (file.isFile() && file.size() > 0) {
        m_windowPreferences->rememberFolderOf(file.absoluteFilePath());
        m_windowPreferences->addRecentFile(file.absoluteFilePath());
    }
}

// The controller's destructor stops a running transfer and the monitor; it runs here,
// while the views bound to its runner and monitor still exist.
ContentView::~ContentView()
{
    // The spectrum's sources hold on to the controller's monitor; they go first, and so do
    // the scheduled starts, which hold on to the controller.
    delete m_spectrumSources;
    delete m_scheduledStarts;
    delete m_statusBar;
    delete m_controller;
}

void ContentView::addSignalView(QWidget *view)
{
    view->setParent(m_signalArea);
    m_signalLayout->addWidget(view, 1);
    ++m_extraSignalViews;
    if (!m_splitter) {
        // From now on the signal views and the output share the spare height, most of it
        // for the signal views, and the user can move the line between them.
        m_splitter = new QSplitter(Qt::Vertical, this);
        m_splitter->setChildrenCollapsible(false);
        m_splitter->setHandleWidth(12);
        m_columnLayout->removeWidget(m_signalArea);
        m_columnLayout->removeWidget(m_output);
        m_splitter->addWidget(m_signalArea);
        m_splitter->addWidget(m_output);
        m_splitter->setStretchFactor(0, 3);
        m_splitter->setStretchFactor(1, 1);
        m_splitter->setSizes({3000, 1000}); // in proportion: three quarters, one quarter
        m_columnLayout->addWidget(m_splitter, 1);
    }
    m_signalArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    refreshMode();
    applyTabOrder();
}

QList<QWidget *> ContentView::tabOrder() const
{
    QList<QWidget *> order = m_toolBar->tabOrder() + m_form->tabOrder();
    order << m_command->command();
    for (int i = 0; i < m_signalLayout->count(); ++i)
        if (QWidget *view = m_signalLayout->itemAt(i)->widget(); view && view != m_levelGroup)
            if (view->focusPolicy() & Qt::TabFocus)
                order << view;
    order << m_output->log();
    return order;
}

void ContentView::applyTabOrder()
{
    const QList<QWidget *> order = tabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void ContentView::refreshMode()
{
    const bool receive = m_store.settings().mode == TransferMode::Receive;
    m_levelGroup->setVisible(receive);
    if (m_huntSection) {
        m_huntSection->setVisible(receive);
        m_captureList->setVisible(receive &&
                                  (m_hunt->isArmed() || m_hunt->captures().rowCount() > 0));
        refreshThresholdMarker();
    }
    m_signalArea->setVisible(!m_levelGroup->isHidden() || m_extraSignalViews > 0);
}

RunStatusBar *ContentView::runStatusBar() const
{
    return m_statusBar;
}
