// SPDX-License-Identifier: GPL-3.0-or-later
// A gain in dB: a stepped slider and its "N dB" read-out; the form row carries the title.
#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// A slider position (a real number of dB) as the integer gain it stores, halves away from zero.
qint64 gainForSliderValue(double value);

class GainSlider : public QWidget
{
    Q_OBJECT

public:
    GainSlider(const QString &title, qint64 minimum, qint64 maximum, qint64 step,
               QWidget *parent = nullptr);

    QString title() const { return m_title; }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    qint64 step() const { return m_step; }

    // Shows the setting's value without writing anything back.
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    QString readOut() const;
    QSlider *slider() const { return m_slider; }
    void setHelpText(const QString &help);

    // Moves the slider as a user would, to a real position in dB.
    void moveTo(double position);

Q_SIGNALS:
    void valueEdited(qint64 value);

private:
    void sliderMoved(int stepIndex);

    QString m_title;
    qint64 m_minimum = 0;
    qint64 m_maximum = 0;
    qint64 m_step = 1;
    qint64 m_value = 0;
    QSlider *m_slider = nullptr;
    QLabel *m_readOut = nullptr;
};
