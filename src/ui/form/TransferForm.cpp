// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/TransferForm.h"

#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "ui/form/GainSection.h"
#include "ui/form/RadioSection.h"
#include "ui/form/TransferSection.h"

#include <QVBoxLayout>

TransferForm::TransferForm(SettingsStore &store, RunController &controller, FileChooser &chooser,
                           QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_transfer(new TransferSection(store, controller, chooser, this)),
      m_radio(new RadioSection(store, this)), m_gain(new GainSection(store, this))
{
    setFixedWidth(formWidth);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_transfer);
    column->addWidget(m_radio);
    column->addWidget(m_gain);

    connect(&m_controller.runner(), &TransferRunner::isRunningChanged, this,
            &TransferForm::refreshEnabled);
    connect(&m_controller, &RunController::conversionProgressChanged, this,
            &TransferForm::refreshEnabled);
    refreshEnabled();
}

void TransferForm::refreshEnabled()
{
    setEnabled(!m_controller.runner().isRunning() &&
               !m_controller.conversionProgress().has_value());
}
