// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Radio" section: frequency, sample rate and baseband filter.
#pragma once

#include <QGroupBox>

class BasebandFilterPicker;
class DecimalField;
class SettingsStore;
struct TransferSettings;

class RadioSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioSection(SettingsStore &store, QWidget *parent = nullptr);

    DecimalField *frequencyField() const { return m_frequency; }
    BasebandFilterPicker *filterPicker() const { return m_filter; }

private:
    void refresh(const TransferSettings &settings);

    SettingsStore &m_store;
    DecimalField *m_frequency = nullptr;
    DecimalField *m_sampleRate = nullptr;
    BasebandFilterPicker *m_filter = nullptr;
};
