// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/TransferForm.h"

#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "run/StartChecks.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/GainSection.h"
#include "ui/form/NumberField.h"
#include "ui/form/RadioSection.h"
#include "ui/form/TransferSection.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Stacks the transfer, radio and gain sections in one fixed-width column and handles what concerns
// them together. Signals from the run controller and its runner lead to refreshEnabled(), which
// locks or unlocks the whole form, while a settings change leads to refreshProblems(), which hands
// refused values' reasons to the fields. alignLabelColumns() gives the sections one label width
// and runs again when a section is added or the font or style changes.
TransferForm::TransferForm(SettingsStore &store, RunController &controller, FileChooser &chooser,
                           WindowPreferences &windowPreferences, QWidget *parent)
    : QWidget(parent), m_store(store), m_controller(controller),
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
    connect(&m_controller, &RunController::activeRunChanged, this, &TransferForm::refreshEnabled);
    // The sections connected to this signal in their own constructors, which ran earlier, and Qt
    // calls slots in the order of connection. The fields therefore show the new values before
    // their problems are set.
    connect(&m_store, &SettingsStore::settingsChanged, this, &TransferForm::refreshProblems);
    refreshEnabled();
    refreshProblems();
}

void TransferForm::commitPendingEdits()
{
    // The search goes through nested children, so number fields inside sections added by
    // addSection() are committed as well.
    for (NumberField *field : findChildren<NumberField *>())
        field->commitTyping();
    // The spin box is no NumberField, and with keyboard tracking off it holds typed digits back.
    // interpretText() makes it take them now, which emits valueChanged and so writes the store.
    m_radio->correctionField()->interpretText();
}

void TransferForm::refreshProblems()
{
    // Holds one message per field: a later problem for the same field replaces an earlier one. A
    // field without a problem yields an empty string below, which clears a mark left from before.
    QHash<SettingsField, QString> problems;
    for (const SettingsProblem &problem : startProblems(m_store.settings()))
        problems.insert(problem.field, problem.message);
    m_radio->frequencyField()->setValueProblem(problems.value(SettingsField::Frequency));
    m_radio->sampleRateField()->setValueProblem(problems.value(SettingsField::SampleRate));
    m_transfer->samplesField()->setValueProblem(problems.value(SettingsField::SampleCount));
    // An empty file field is no mistake yet: its placeholder says what is missing.
    m_transfer->setFileProblem(
        m_store.settings().filePath.isEmpty() ? QString() : problems.value(SettingsField::File));
    const QString correction = problems.value(SettingsField::FrequencyCorrection);
    m_radio->correctionField()->setToolTip(correction.isEmpty() ? m_radio->correctionHelp()
                                                                : correction);
    const QString filter = problems.value(SettingsField::BasebandFilter);
    m_radio->filterPicker()->setToolTip(filter.isEmpty() ? m_radio->filterHelp() : filter);
}

void TransferForm::addSection(QGroupBox *section, QFormLayout *layout, QList<QWidget *> tabOrder)
{
    auto *column = static_cast<QVBoxLayout *>(this->layout());
    // Before the stretch that keeps the sections at the top.
    column->insertWidget(column->count() - 1, section);
    // The pointer is kept and read again at each font or style change, so the layout must live as
    // long as the form.
    m_extraLayouts << layout;
    m_extraTabOrder << tabOrder;
    alignLabelColumns();
}

QList<QWidget *> TransferForm::tabOrder() const
{
    return m_transfer->tabOrder() + m_radio->tabOrder() + m_gain->tabOrder() + m_extraTabOrder;
}

void TransferForm::alignLabelColumns()
{
    const QList<QFormLayout *> forms =
        QList<QFormLayout *>{m_transfer->formLayout(), m_radio->formLayout(),
                             m_gain->formLayout()} +
        m_extraLayouts;
    QList<QLabel *> labels;
    for (QFormLayout *form : forms)
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole))
                if (auto *label = qobject_cast<QLabel *>(item->widget()))
                    labels << label;
    // The file row's label changes with the mode; make room for both.
    int width = 0;
    for (QLabel *label : labels) {
        // Drops the minimum set by the last pass before measuring, so that the column can become
        // narrower again after a change to a smaller font.
        label->setMinimumWidth(0);
        width = std::max(width, label->sizeHint().width());
        // These texts have to match the ones TransferSection::refresh() sets, or a mode switch
        // could make that label wider than the column.
        width = std::max(width, label->fontMetrics().horizontalAdvance(tr("Output File")));
        width = std::max(width, label->fontMetrics().horizontalAdvance(tr("Input File")));
    }
    // The widest measurement goes to each label: with widths of 80, 120 and 95 pixels, the three
    // labels all get 120.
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
    // There may be no active run, so its presence is tested before armed is read. An armed run
    // locks the form even while the runner is not running.
    const bool armed = m_controller.activeRun() && m_controller.activeRun()->armed;
    setEnabled(!m_controller.runner().isRunning() &&
               !m_controller.conversionProgress().has_value() && !armed);
}
