// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal monitor measures: the meter, three read-outs and a line of advice.
#pragma once

#include <QWidget>

class CaptureMonitor;
class IconLabel;
class QLabel;
class SignalMeter;
class SignalMonitor;

class SignalLevelPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SignalLevelPanel(SignalMonitor &monitor, QWidget *parent = nullptr);
    // While `capture` follows a recording, the panel shows its level instead.
    void setCaptureMonitor(CaptureMonitor *capture);

    SignalMeter *meter() const { return m_meter; }
    IconLabel *advice() const { return m_advice; }
    QWidget *readOuts() const { return m_readOuts; }
    QString rmsText() const;
    QString peakText() const;
    QString clippingText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void fixReadOutWidths();

    SignalMonitor &m_monitor;
    CaptureMonitor *m_capture = nullptr;
    SignalMeter *m_meter = nullptr;
    QWidget *m_readOuts = nullptr;
    QLabel *m_rms = nullptr;
    QLabel *m_peak = nullptr;
    QLabel *m_clipping = nullptr;
    IconLabel *m_advice = nullptr;
};
