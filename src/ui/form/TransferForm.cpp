// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/TransferForm.h"

#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "ui/form/GainSection.h"
#include "ui/form/RadioSection.h"
#include "ui/form/TransferSection.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TransferForm::TransferForm(SettingsStore &store, RunController &controller, FileChooser &chooser,
                           WindowPreferences &windowPreferences, QWidget *parent)
    : QWidget(parent), m_controller(controller),
      m_transfer(new TransferSection(store, controller, chooser, windowPreferences, this)),
      m_radio(new RadioSection(store, this)), m_gain(new GainSection(store, this))
{
    setFixedWidth(formWidth);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_transfer);
    column->addWidget(m_radio);
    column->addWidget(m_gain);
    column->addStretch(1);
    alignLabelColumns();

    connect(&m_controller.runner(), &TransferRunner::isRunningChanged, this,
            &TransferForm::refreshEnabled);
    connect(&m_controller, &RunController::conversionProgressChanged, this,
            &TransferForm::refreshEnabled);
    refreshEnabled();
}

QList<QWidget *> TransferForm::tabOrder() const
{
    return m_transfer->tabOrder() + m_radio->tabOrder() + m_gain->tabOrder();
}

void TransferForm::alignLabelColumns()
{
    const QList<QFormLayout *> forms{m_transfer->formLayout(), m_radio->formLayout(),
                                     m_gain->formLayout()};
    QList<QLabel *> labels;
    for (QFormLayout *form : forms)
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole))
                if (auto *label = qobject_cast<QLabel *>(item->widget()))
                    labels << label;
    // The file row's label changes with the mode; make room for both.
    int width = 0;
    for (QLabel *label : labels) {
        label->setMinimumWidth(0);
        width = std::max(width, label->sizeHint().width());
        width = std::max(width, label->fontMetrics().horizontalAdvance(u"Output File"_s));
        width = std::max(width, label->fontMetrics().horizontalAdvance(u"Input File"_s));
    }
    for (QLabel *label : labels)
        label->setMinimumWidth(width);
    m_labelWidth = width;
}

void TransferForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        alignLabelColumns();
}

void TransferForm::refreshEnabled()
{
    setEnabled(!m_controller.runner().isRunning() &&
               !m_controller.conversionProgress().has_value());
}
