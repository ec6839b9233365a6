// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/RadioSection.h"

#include "settings/SettingsStore.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/NumberField.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

RadioSection::RadioSection(SettingsStore &store, QWidget *parent)
    : QGroupBox(u"Radio"_s, parent), m_store(store), m_frequency(new DecimalField(this)),
      m_sampleRate(new DecimalField(this)), m_filter(new BasebandFilterPicker(this))
{
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(u"Frequency (MHz)"_s, m_frequency);
    form->addRow(u"Sample Rate (MHz)"_s, m_sampleRate);
    form->addRow(u"Baseband Filter"_s, m_filter);

    connect(m_frequency, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.frequencyMHz = mhz; });
    });
    connect(m_sampleRate, &DecimalField::valueEdited, this, [this](double mhz) {
        m_store.update([&](TransferSettings &s) { s.sampleRateMHz = mhz; });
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

void RadioSection::refresh(const TransferSettings &settings)
{
    m_frequency->setValue(settings.frequencyMHz);
    m_sampleRate->setValue(settings.sampleRateMHz);
    m_filter->setFilter(settings.basebandFilterMHz);
}
