// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/RadioSection.h"

#include "settings/SettingsStore.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/NumberField.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

// Ties three controls to the shared settings in a loop. An edit goes from the control's signal
// into m_store.update(), and settingsChanged leads to refresh(), which sets all three controls
// from the store. The loop ends there for the number fields, because their setValue() does not
// emit valueEdited. The store is held by reference and must outlive the section.
RadioSection::RadioSection(SettingsStore &store, QWidget *parent)
    : QGroupBox(u"Radio"_s, parent), m_store(store), m_frequency(new DecimalField(this)),
      m_sampleRate(new DecimalField(this)), m_filter(new BasebandFilterPicker(this))
{
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(u"Frequency (MHz)"_s, m_frequency);
    m_form->addRow(u"Sample Rate (MHz)"_s, m_sampleRate);
    m_form->addRow(u"Baseband Filter"_s, m_filter);
    m_frequency->setHelpText(
        u"Centre frequency in MHz. Units work too: 433.92M, 2.4G, 100k. The arrow keys and "
        u"the wheel step the digit under the cursor."_s);
    m_sampleRate->setHelpText(u"Sample rate in MHz (millions of samples per second). Units work "
                              u"too: 2M, 500k, 10 Msps."_s);
    m_filter->setToolTip(u"Bandwidth of the baseband filter; Automatic lets hackrf_transfer "
                         u"choose one to suit the sample rate"_s);

    connect(m_frequency, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.frequencyMHz = mhz; });
    });
    connect(m_sampleRate, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.sampleRateMHz = mhz; });
    });
    // An empty optional is a choice as well and is written as it is.
    connect(m_filter, &BasebandFilterPicker::filterChosen, this, [this](std::optional<double> mhz) {
        m_store.update([&](TransferSettings &s) { s.basebandFilterMHz = mhz; });
    });
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    // The signal reports only later changes, so the first values are loaded here.
    refresh(m_store.settings());
}

// Follows the order of the form rows; a new row needs its place in both.
QList<QWidget *> RadioSection::tabOrder() const
{
    return QList<QWidget *>{m_frequency, m_sampleRate, m_filter};
}

// May run in the middle of typing: a field whose text already denotes the value keeps it, and a
// rejected entry in a field whose value did not change stays in view.
void RadioSection::refresh(const TransferSettings &settings)
{
    m_frequency->setValue(settings.frequencyMHz);
    m_sampleRate->setValue(settings.sampleRateMHz);
    m_filter->setFilter(settings.basebandFilterMHz);
}
