// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/GainSection.h"

#include "settings/SettingsStore.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/form/GainSlider.h"
#include "ui/form/SettingBinding.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPointer>
#include <QSlider>

using namespace Qt::StringLiterals;

// Ties the gain controls to the settings store in both directions. A user's edit goes into the
// store, and the store's change signal leads to refresh(), which sets every control from the
// settings and shows the sliders of the current mode. This doesn't loop, because
// GainSlider::setValue() emits no valueEdited and setChecked() emits no clicked. Turning antenna
// power on is the one edit that waits for a question first.
GainSection::GainSection(SettingsStore &store, QWidget *parent)
    : QGroupBox(tr("Gain"), parent), m_store(store), m_form(new QFormLayout(this))
{
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_txVGA = addSlider(tr("TX VGA (IF)"), 47, 1, &TransferSettings::txVGAGain);
    m_lna = addSlider(tr("LNA (IF)"), 40, 8, &TransferSettings::lnaGain);
    m_vga = addSlider(tr("VGA (Baseband)"), 62, 2, &TransferSettings::vgaGain);
    m_amp = new QCheckBox(tr("RF Amplifier"), this);
    m_antennaPower = new QCheckBox(tr("Antenna Port Power"), this);
    m_form->addRow(m_amp);
    m_form->addRow(m_antennaPower);

    writeOnClick(m_amp, m_store, &TransferSettings::ampEnabled);
    connect(m_antennaPower, &QCheckBox::clicked, this, &GainSection::antennaPowerClicked);
    m_txVGA->setHelpText(tr("Transmit IF gain, 0 to 47 dB"));
    m_lna->setHelpText(tr("Receive IF gain (LNA), 0 to 40 dB in steps of 8: raise this first"));
    m_vga->setHelpText(tr("Receive baseband gain (VGA), 0 to 62 dB in steps of 2"));
    m_amp->setToolTip(tr("The RF amplifier at the antenna port adds about 11 dB. Too much gain "
                         "into a strong signal overloads the receiver; leave it off near "
                         "strong transmitters."));
    m_antennaPower->setToolTip(antennaPowerReason());
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    // No change signal has arrived yet, so the current settings are shown by hand.
    refresh(m_store.settings());
}

// The member pointer names the setting a slider writes, so one function serves all three gains. It
// is captured by value because the connection outlives this call.
GainSlider *GainSection::addSlider(const QString &title, qint64 maximum, qint64 step,
                                   qint64 TransferSettings::*field)
{
    auto *slider = new GainSlider(title, 0, maximum, step, this);
    m_form->addRow(title, slider);
    connect(slider, &GainSlider::valueEdited, this, [this, field](qint64 gain) {
        m_store.update([&](TransferSettings &s) { s.*field = gain; });
    });
    return slider;
}

void GainSection::antennaPowerClicked(bool on)
{
    if (!on) {
        // Turning off needs no question and is stored at once.
        m_store.update([](TransferSettings &s) { s.antennaPowerEnabled = false; });
        return;
    }
    // Not on until the user confirms, asked without blocking the event loop.
    m_antennaPower->setChecked(false);
    // The section may be gone when the answer comes, hence the guarded pointer. On a refusal
    // nothing is stored and the box stays unchecked.
    askToTurnOnAntennaPower(window(), [self = QPointer<GainSection>(this)](bool turnOn) {
        if (!self || !turnOn)
            return;
        // The confirmation is recorded before the setting goes on. The box itself is checked again
        // by refresh() when the store reports the change.
        self->m_store.confirmAntennaPower();
        self->m_store.update([](TransferSettings &s) { s.antennaPowerEnabled = true; });
    });
}

QList<QWidget *> GainSection::tabOrder() const
{
    // The inner sliders are listed because they, not the GainSlider around them, take the keyboard
    // focus. Qt skips hidden widgets when tabbing, so both modes can share one list.
    return QList<QWidget *>{m_txVGA->slider(), m_lna->slider(), m_vga->slider(), m_amp,
                            m_antennaPower};
}

void GainSection::refresh(const TransferSettings &settings)
{
    const bool transmit = settings.mode == TransferMode::Transmit;
    m_form->setRowVisible(m_txVGA, transmit);
    m_form->setRowVisible(m_lna, !transmit);
    m_form->setRowVisible(m_vga, !transmit);
    // Hidden sliders are set too, so they are already right when the mode changes.
    m_txVGA->setValue(settings.txVGAGain);
    m_lna->setValue(settings.lnaGain);
    m_vga->setValue(settings.vgaGain);
    m_amp->setChecked(settings.ampEnabled);
    m_antennaPower->setChecked(settings.antennaPowerEnabled);
}
