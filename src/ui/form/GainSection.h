// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Gain" section: the mode's gain sliders, the amplifier and antenna power.
#pragma once

#include <QGroupBox>

class GainSlider;
class QCheckBox;
class QFormLayout;
class SettingsStore;
struct TransferSettings;

class GainSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit GainSection(SettingsStore &store, QWidget *parent = nullptr);

    GainSlider *txVGASlider() const { return m_txVGA; }
    GainSlider *lnaSlider() const { return m_lna; }
    GainSlider *vgaSlider() const { return m_vga; }
    QCheckBox *ampToggle() const { return m_amp; }
    QCheckBox *antennaPowerToggle() const { return m_antennaPower; }
    QFormLayout *formLayout() const { return m_form; }
    QList<QWidget *> tabOrder() const;

    // The question asked before antenna power goes on, and why.

private:
    void refresh(const TransferSettings &settings);
    void antennaPowerClicked(bool on);
    GainSlider *addSlider(const QString &title, qint64 maximum, qint64 step,
                          qint64 TransferSettings::*field);

    SettingsStore &m_store;
    QFormLayout *m_form = nullptr;
    GainSlider *m_txVGA = nullptr;
    GainSlider *m_lna = nullptr;
    GainSlider *m_vga = nullptr;
    QCheckBox *m_amp = nullptr;
    QCheckBox *m_antennaPower = nullptr;
};
