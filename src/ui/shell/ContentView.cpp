// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/ContentView.h"

#include "monitor/CaptureMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/log/CommandBox.h"
#include "ui/log/OutputBox.h"
#include "ui/signal/SignalLevelPanel.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumSources.h"
#include "ui/form/TransferForm.h"
#include "ui/shell/TransferToolBar.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ContentView::ContentView(SettingsStore &store, FileChooser &chooser, QWidget *parent)
    : QWidget(parent), m_store(store), m_controller(new RunController(store, this))
{
    m_toolBar = new TransferToolBar(*m_controller, this);
    m_form = new TransferForm(store, *m_controller, chooser, this);
    m_command = new CommandBox(store, this);
    m_levelGroup = new QGroupBox(u"Signal Level"_s, this);
    m_levelPanel = new SignalLevelPanel(m_controller->monitor(), m_levelGroup);
    m_output = new OutputBox(*m_controller, this);
    m_capture = new CaptureMonitor(this);
    m_levelPanel->setCaptureMonitor(m_capture);
    m_spectrum = new SpectrumDisplay(this);
    m_spectrumGroup = new QGroupBox(u"Spectrum"_s, this);
    m_spectrumPanel = new SpectrumPanel(*m_spectrum, m_spectrumGroup);
    m_spectrumSources = new SpectrumSources(*m_controller, *m_capture, *m_spectrum, *m_spectrumPanel, this);
    auto *spectrumLayout = new QVBoxLayout(m_spectrumGroup);
    spectrumLayout->setContentsMargins(4, 4, 4, 4);
    spectrumLayout->addWidget(m_spectrumPanel);

    auto *levelLayout = new QVBoxLayout(m_levelGroup);
    levelLayout->setContentsMargins(4, 4, 4, 4);
    levelLayout->addWidget(m_levelPanel);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto *column = new QWidget(this);
    column->setMinimumWidth(minimumColumnWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(m_command);
    columnLayout->addWidget(m_levelGroup);
    // The spectrum and the output share the height as the user drags their divider.
    auto *lower = new QSplitter(Qt::Vertical, column);
    lower->setChildrenCollapsible(true);
    lower->addWidget(m_spectrumGroup);
    lower->addWidget(m_output);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    columnLayout->addWidget(lower, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_form, 0, Qt::AlignVCenter);
    row->addWidget(divider);
    row->addWidget(column, 1);
    setMinimumHeight(minimumContentHeight);

    connect(&m_store, &SettingsStore::settingsChanged, this, &ContentView::refreshMode);
    refreshMode();
}

// The controller's destructor stops a running transfer and the monitor; it runs here,
// while the views bound to its runner and monitor still exist.
ContentView::~ContentView()
{
    // The spectrum's sources hold on to the controller's monitor; they go first.
    delete m_spectrumSources;
    delete m_controller;
}

void ContentView::refreshMode()
{
    m_levelGroup->setVisible(m_store.settings().mode == TransferMode::Receive);
}
