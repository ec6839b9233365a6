// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/GainSection.h"

#include "settings/SettingsStore.h"
#include "ui/form/GainSlider.h"
#include "ui/form/SettingBinding.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

using namespace Qt::StringLiterals;

GainSection::GainSection(SettingsStore &store, QWidget *parent)
    : QGroupBox(u"Gain"_s, parent), m_store(store), m_form(new QFormLayout(this))
{
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_txVGA = addSlider(u"TX VGA (IF)"_s, 47, 1, &TransferSettings::txVGAGain);
    m_lna = addSlider(u"LNA (IF)"_s, 40, 8, &TransferSettings::lnaGain);
    m_vga = addSlider(u"VGA (Baseband)"_s, 62, 2, &TransferSettings::vgaGain);
    m_amp = new QCheckBox(u"RF Amplifier"_s, this);
    m_antennaPower = new QCheckBox(u"Antenna Port Power"_s, this);
    m_form->addRow(m_amp);
    m_form->addRow(m_antennaPower);

    writeOnClick(m_amp, m_store, &TransferSettings::ampEnabled);
    connect(m_antennaPower, &QCheckBox::clicked, this, &GainSection::antennaPowerClicked);
    m_txVGA->setHelpText(u"Transmit IF gain, 0 to 47 dB"_s);
    m_lna->setHelpText(u"Receive IF gain (LNA), 0 to 40 dB in steps of 8: raise this first"_s);
    m_vga->setHelpText(u"Receive baseband gain (VGA), 0 to 62 dB in steps of 2"_s);
    m_amp->setToolTip(u"The RF amplifier at the antenna port adds about 11 dB. Too much gain "
                      u"into a strong signal overloads the receiver; leave it off near "
                      u"strong transmitters."_s);
    m_antennaPower->setToolTip(antennaPowerReason());
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    refresh(m_store.settings());
}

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

QString GainSection::antennaPowerQuestion()
{
    return u"Turn on antenna port power?"_s;
}

QString GainSection::antennaPowerReason()
{
    return u"Antenna port power puts a DC voltage (about 3.3 V) on the antenna port, to feed an "
           u"active antenna or amplifier. Equipment not made for it, such as a filter, an "
           u"attenuator, a passive splitter or another radio, can be damaged."_s;
}

void GainSection::antennaPowerClicked(bool on)
{
    if (!on) {
        m_store.update([](TransferSettings &s) { s.antennaPowerEnabled = false; });
        return;
    }
    // Not on until the user confirms.
    m_antennaPower->setChecked(false);
    askAntennaPower(this, this, [this] {
        m_store.update([](TransferSettings &s) { s.antennaPowerEnabled = true; });
    });
}

void GainSection::askAntennaPower(QWidget *parent, QObject *context, std::function<void()> turnOn)
{
    auto *question = new QMessageBox(QMessageBox::Warning, u"Antenna Port Power"_s,
                                     antennaPowerQuestion(), QMessageBox::Cancel, parent->window());
    question->setObjectName(u"antennaPowerQuestion"_s);
    question->setInformativeText(antennaPowerReason());
    QPushButton *accept = question->addButton(u"Turn On"_s, QMessageBox::AcceptRole);
    question->setDefaultButton(QMessageBox::Cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(question, &QMessageBox::finished, context,
                     [question, accept, turnOn = std::move(turnOn)] {
                         if (question->clickedButton() == accept)
                             turnOn();
                     });
    question->open();
}

QList<QWidget *> GainSection::tabOrder() const
{
    return QList<QWidget *>{m_txVGA->slider(), m_lna->slider(), m_vga->slider(), m_amp,
                            m_antennaPower};
}

void GainSection::refresh(const TransferSettings &settings)
{
    const bool transmit = settings.mode == TransferMode::Transmit;
    m_form->setRowVisible(m_txVGA, transmit);
    m_form->setRowVisible(m_lna, !transmit);
    m_form->setRowVisible(m_vga, !transmit);
    m_txVGA->setValue(settings.txVGAGain);
    m_lna->setValue(settings.lnaGain);
    m_vga->setValue(settings.vgaGain);
    m_amp->setChecked(settings.ampEnabled);
    m_antennaPower->setChecked(settings.antennaPowerEnabled);
}
