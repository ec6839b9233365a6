// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's word on the schedule: "Next recording at 14:00, in 2 h 13 min".
#include "ui/hunt/NextRecordingLabel.h"

#include <QMouseEvent>

// Shows the schedule's next recording and the time left until it, and hides while the schedule has
// none. Changes to the queue and the timer's ticks both lead to refresh(), so the countdown moves
// on even when the queue stays as it is.
NextRecordingLabel::NextRecordingLabel(RecordingSchedule &schedule, RecordingSchedule::Clock clock,
                                       QWidget *parent)
    : QLabel(parent), m_schedule(schedule), m_clock(std::move(clock))
{
    setToolTip(tr("Scheduled recordings: click to see or change them."));
    setCursor(Qt::PointingHandCursor);
    connect(&m_schedule, &RecordingSchedule::queueChanged, this, &NextRecordingLabel::refresh);
    m_timer.setInterval(10'000);
    connect(&m_timer, &QTimer::timeout, this, &NextRecordingLabel::refresh);
    m_timer.start();
    refresh();
}

void NextRecordingLabel::refresh()
{
    const std::optional<ScheduledRecording> next = m_schedule.next();
    // With nothing ahead, the old text stays in the hidden label until a later refresh replaces
    // it.
    setVisible(next.has_value());
    if (next)
        setText(nextRecordingText(next->start, m_clock()) +
                (next->armed ? tr(" (on signal)") : QString()));
}

void NextRecordingLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}
