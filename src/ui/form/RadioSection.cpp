// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/RadioSection.h"

#include "settings/SettingsStore.h"
#include "settings/Validation.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/NumberField.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

using namespace Qt::StringLiterals;

// Builds four form rows that edit frequency, sample rate, baseband filter and crystal correction
// in the shared settings store. An edit in a control writes one field through m_store.update(),
// and the store's settingsChanged signal then brings the settings back through refresh(), which
// fills the four controls. The store thus holds the values and the controls show them. The
// refresh() at the end gives the controls their first values without waiting for a change.
RadioSection::RadioSection(SettingsStore &store, QWidget *parent)
    : QGroupBox(tr("Radio"), parent), m_store(store), m_frequency(new DecimalField(this)),
      m_sampleRate(new DecimalField(this)), m_filter(new BasebandFilterPicker(this)),
      m_correction(new QSpinBox(this))
{
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(tr("Frequency (MHz)"), m_frequency);
    m_form->addRow(tr("Sample Rate (MHz)"), m_sampleRate);
    m_form->addRow(tr("Baseband Filter"), m_filter);
    m_form->addRow(tr("Correction (ppm)"), m_correction);
    // Uses the same limit as the clamp in refresh(), so a clamped value always fits the box. A
    // spin box starts with the range 0 to 99, which would leave no room for a negative correction.
    m_correction->setRange(-int(maxFrequencyCorrectionPPM), int(maxFrequencyCorrectionPPM));
    // Written once the number is complete (Enter, a step, leaving the field), not per key.
    m_correction->setKeyboardTracking(false);
    m_correction->setAccessibleName(tr("Frequency correction in ppm"));
    m_correction->setToolTip(correctionHelp());
    m_frequency->setHelpText(
        tr("Centre frequency in MHz. Units work too: 433.92M, 2.4G, 100k. The arrow keys and "
           "the wheel step the digit under the cursor."));
    m_sampleRate->setHelpText(tr("Sample rate in MHz (millions of samples per second). Units work "
                                 "too: 2M, 500k, 10 Msps."));
    m_filter->setToolTip(filterHelp());

    connect(m_frequency, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.frequencyMHz = mhz; });
    });
    connect(m_sampleRate, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.sampleRateMHz = mhz; });
    });
    connect(m_correction, &QSpinBox::valueChanged, this, [this](int ppm) {
        m_store.update([ppm](TransferSettings &s) { s.frequencyCorrectionPPM = ppm; });
    });
    connect(m_filter, &BasebandFilterPicker::filterChosen, this, [this](std::optional<double> mhz) {
        m_store.update([&](TransferSettings &s) { s.basebandFilterMHz = mhz; });
    });
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    refresh(m_store.settings());
}

// Static and public because TransferForm::refreshProblems() puts this text back as the tooltip
// once a correction is no longer refused.
QString RadioSection::correctionHelp()
{
    return tr(
        "The radio's crystal error in parts per million, which hackrf_transfer corrects (-C): "
        "with a clock 10 ppm fast, a signal at 100 MHz shows 1 kHz low. 0 leaves it as it is.");
}

QString RadioSection::filterHelp()
{
    return tr("Bandwidth of the baseband filter; Automatic lets hackrf_transfer choose one to suit "
              "the sample rate");
}

QList<QWidget *> RadioSection::tabOrder() const
{
    return QList<QWidget *>{m_frequency, m_sampleRate, m_filter, m_correction};
}

void RadioSection::refresh(const TransferSettings &settings)
{
    m_frequency->setValue(settings.frequencyMHz);
    m_sampleRate->setValue(settings.sampleRateMHz);
    m_filter->setFilter(settings.basebandFilterMHz);
    // QSpinBox emits valueChanged for setValue() too, so without the blocker a refresh would write
    // to the store again. A stored correction outside the range would then be replaced by the
    // clamped one merely by being shown. The blocker lasts until the end of this method.
    const QSignalBlocker quiet(m_correction);
    m_correction->setValue(int(std::clamp(settings.frequencyCorrectionPPM,
                                          -maxFrequencyCorrectionPPM, maxFrequencyCorrectionPPM)));
}
