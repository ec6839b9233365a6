// SPDX-License-Identifier: GPL-3.0-or-later
// The "Output" box: the tool's log, and beside the title what is happening now
// ("Converting" with its progress, or "Running").
#pragma once

#include <QGroupBox>

class LogView;
class QLabel;
class QProgressBar;
class RunController;

class OutputBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit OutputBox(RunController &controller, QWidget *parent = nullptr);

    LogView *log() const { return m_log; }
    QString statusText() const;
    QProgressBar *conversionBar() const { return m_conversionBar; }
    QProgressBar *busyIndicator() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeStatus();

    RunController &m_controller;
    LogView *m_log = nullptr;
    QWidget *m_status = nullptr;
    QProgressBar *m_conversionBar = nullptr;
    QProgressBar *m_busy = nullptr;
    QLabel *m_statusText = nullptr;
};
