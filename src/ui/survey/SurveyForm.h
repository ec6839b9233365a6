// SPDX-License-Identifier: GPL-3.0-or-later
// The survey's settings: the ranges to sweep, the bin width, how many sweeps, and the
// receive gains, amplifier and antenna power, bound to the survey store.
#pragma once

#include <QWidget>

class GainSlider;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class SurveyStore;
struct SweepSettings;

class SurveyForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int formWidth = 300;

    explicit SurveyForm(SurveyStore &store, QWidget *parent = nullptr);

    // Per range, its low and high edge in MHz.
    QList<QSpinBox *> rangeLowFields() const { return m_lows; }
    QList<QSpinBox *> rangeHighFields() const { return m_highs; }
    QPushButton *addRangeButton() const { return m_addRange; }
    QList<QPushButton *> removeRangeButtons() const { return m_removes; }
    QComboBox *binWidthPicker() const { return m_binWidth; }
    QLabel *binNote() const { return m_binNote; }
    QCheckBox *limitSweepsToggle() const { return m_limit; }
    QSpinBox *sweepCountField() const { return m_count; }
    GainSlider *lnaSlider() const { return m_lna; }
    GainSlider *vgaSlider() const { return m_vga; }
    QCheckBox *ampToggle() const { return m_amp; }
    QCheckBox *antennaPowerToggle() const { return m_antennaPower; }
    QList<QWidget *> tabOrder() const;

private:
    void refresh(const SweepSettings &settings);
    void rebuildRanges(int count);
    void writeRange(int index);

    SurveyStore &m_store;
    QVBoxLayout *m_rangeRows = nullptr;
    QList<QWidget *> m_rows;
    QList<QSpinBox *> m_lows;
    QList<QSpinBox *> m_highs;
    QList<QPushButton *> m_removes;
    QPushButton *m_addRange = nullptr;
    QComboBox *m_binWidth = nullptr;
    QLabel *m_binNote = nullptr;
    QCheckBox *m_limit = nullptr;
    QSpinBox *m_count = nullptr;
    GainSlider *m_lna = nullptr;
    GainSlider *m_vga = nullptr;
    QCheckBox *m_amp = nullptr;
    QCheckBox *m_antennaPower = nullptr;
};
