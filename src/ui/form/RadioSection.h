// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Radio" section: frequency, sample rate, baseband filter and the correction
// of the radio's crystal.
#pragma once

#include <QGroupBox>

class BasebandFilterPicker;
class DecimalField;
class QFormLayout;
class QSpinBox;
class SettingsStore;
struct TransferSettings;

class RadioSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioSection(SettingsStore &store, QWidget *parent = nullptr);

    DecimalField *frequencyField() const { return m_frequency; }
    DecimalField *sampleRateField() const { return m_sampleRate; }
    BasebandFilterPicker *filterPicker() const { return m_filter; }
    QSpinBox *correctionField() const { return m_correction; }
    // The fields' own tooltips, shown while their values are fine.
    static QString correctionHelp();
    static QString filterHelp();
    QFormLayout *formLayout() const { return m_form; }
    QList<QWidget *> tabOrder() const;

private:
    void refresh(const TransferSettings &settings);

    SettingsStore &m_store;
    QFormLayout *m_form = nullptr;
    DecimalField *m_frequency = nullptr;
    DecimalField *m_sampleRate = nullptr;
    BasebandFilterPicker *m_filter = nullptr;
    QSpinBox *m_correction = nullptr;
};
