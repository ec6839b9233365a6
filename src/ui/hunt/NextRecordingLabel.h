// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's word on the schedule: "Next recording at 14:00, in 2 h 13 min".
#pragma once

#include "hunt/RecordingSchedule.h"

#include <QLabel>
#include <QTimer>

class NextRecordingLabel : public QLabel
{
    Q_OBJECT

public:
    NextRecordingLabel(RecordingSchedule &schedule, RecordingSchedule::Clock clock,
                       QWidget *parent = nullptr);

    // Looks at the queue and the clock again (a timer does it every ten seconds).
    void refresh();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RecordingSchedule &m_schedule;
    RecordingSchedule::Clock m_clock;
    QTimer m_timer;
};
