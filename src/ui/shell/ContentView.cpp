// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/ContentView.h"

#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/TransferForm.h"
#include "ui/log/CommandBox.h"
#include "ui/log/OutputBox.h"
#include "ui/shell/RunStatusBar.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/signal/SignalLevelPanel.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ContentView::ContentView(SettingsStore &store, FileChooser &chooser, QWidget *parent)
    : QWidget(parent), m_store(store), m_controller(new RunController(store, this))
{
    m_toolBar = new TransferToolBar(*m_controller, this);
    m_statusBar = new RunStatusBar(m_controller->status(), store, this);
    m_form = new TransferForm(store, *m_controller, chooser, this);
    m_command = new CommandBox(store, this);
    m_levelGroup = new QGroupBox(u"Signal Level"_s, this);
    m_levelPanel = new SignalLevelPanel(m_controller->monitor(), m_levelGroup);
    m_output = new OutputBox(*m_controller, this);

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
    columnLayout->addWidget(m_output, 1);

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
    delete m_statusBar;
    delete m_controller;
}

void ContentView::refreshMode()
{
    m_levelGroup->setVisible(m_store.settings().mode == TransferMode::Receive);
}

RunStatusBar *ContentView::runStatusBar() const
{
    return m_statusBar;
}
