// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Record on Signal" section: the switch, the threshold and band, the seconds
// kept before and after, the longest capture and the limits of an armed run.
#pragma once

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class RecordOnSignal;
struct TriggerSettings;

class RecordOnSignalSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit RecordOnSignalSection(RecordOnSignal &hunt, QWidget *parent = nullptr);

    QFormLayout *formLayout() const { return m_form; }
    QList<QWidget *> tabOrder() const;
    QDoubleSpinBox *thresholdField() const { return m_threshold; }
    QDoubleSpinBox *preRollField() const { return m_preRoll; }
    QDoubleSpinBox *holdField() const { return m_hold; }
    QLabel *bandLabel() const { return m_band; }
    QLabel *levelLabel() const { return m_level; }

    // "Whole band" or "433.450 – 433.550 MHz".
    static QString bandText(const TriggerSettings &trigger);

private:
    void refresh();
    void refreshLevel();
    void change(const std::function<void(TriggerSettings &)> &edit);

    RecordOnSignal &m_hunt;
    QFormLayout *m_form = nullptr;
    QDoubleSpinBox *m_threshold = nullptr;
    QLabel *m_level = nullptr;
    QLabel *m_band = nullptr;
    QPushButton *m_wholeBand = nullptr;
    QDoubleSpinBox *m_preRoll = nullptr;
    QDoubleSpinBox *m_hold = nullptr;
    QDoubleSpinBox *m_longest = nullptr;
    QCheckBox *m_limitCount = nullptr;
    QSpinBox *m_count = nullptr;
    QCheckBox *m_limitSize = nullptr;
    QDoubleSpinBox *m_sizeMB = nullptr;
};
