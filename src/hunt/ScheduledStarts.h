// SPDX-License-Identifier: GPL-3.0-or-later
// Makes each scheduled recording through the normal Start when its time comes, ends an
// armed one when its time is over, and tells in the log of every start that was missed.
#pragma once

#include "hunt/RecordingSchedule.h"

#include <QObject>
#include <QTimer>
#include <optional>

class RunController;

class ScheduledStarts : public QObject
{
    Q_OBJECT

public:
    // Logs the starts missed while Tidewell was closed at once.
    ScheduledStarts(RecordingSchedule &schedule, RunController &controller,
                    RecordingSchedule::Clock clock = &QDateTime::currentDateTimeUtc,
                    QObject *parent = nullptr);

    // The armed scheduled run in progress, if any.
    const std::optional<ScheduledRecording> &armedRecording() const { return m_armed; }

private:
    void start(const ScheduledRecording &recording);

    RecordingSchedule &m_schedule;
    RunController &m_controller;
    RecordingSchedule::Clock m_clock;
    std::optional<ScheduledRecording> m_starting; // until the Start launched or gave up
    std::optional<ScheduledRecording> m_armed;
    QTimer m_armedEnd;
};
