// SPDX-License-Identifier: GPL-3.0-or-later
// Makes each scheduled recording through the normal Start when its time comes, ends an
// armed one when its time is over, and tells in the log of every start that was missed.
#include "hunt/ScheduledStarts.h"

#include "process/OutputLog.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

// Joins the schedule to the run controller: a due recording becomes run settings and a start
// request, and the controller's signals tell how it went. Two pieces of state follow a recording:
// one from the request until it is running or refused, so that a refusal can be logged against it,
// and one for an armed run, which a timer stops when its time is over. Missed starts go straight
// to the log.
ScheduledStarts::ScheduledStarts(RecordingSchedule &schedule, RunController &controller,
                                 RecordingSchedule::Clock clock, QObject *parent)
    : QObject(parent), m_schedule(schedule), m_controller(controller), m_clock(std::move(clock))
{
    m_controller.log().append(m_schedule.missedWhileClosed());
    connect(&m_schedule, &RecordingSchedule::due, this, &ScheduledStarts::start);
    connect(&m_schedule, &RecordingSchedule::missed, &m_controller.log(),
            qOverload<const QString &>(&OutputLog::append));
    // Taking the value out of m_starting gives one line per refusal; a refusal of a start not made
    // here finds it empty and adds nothing.
    connect(&m_controller, &RunController::startRefused, this, [this](const QString &reason) {
        if (const std::optional<ScheduledRecording> recording = std::exchange(m_starting, {}))
            m_controller.log().append(RecordingSchedule::missedLine(*recording, reason));
    });
    // Once the run is under way or the controller is idle again, a later refusal belongs to some
    // other start and must not be blamed on this recording.
    connect(&m_controller, &RunController::phaseChanged, this, [this](RunController::Phase phase) {
        if (phase == RunController::Phase::Running || phase == RunController::Phase::Idle)
            m_starting.reset();
    });
    m_armedEnd.setSingleShot(true);
    connect(&m_armedEnd, &QTimer::timeout, this, [this] {
        // The active run is checked as well, so the timer does not stop a run that is not armed.
        const auto &run = m_controller.activeRun();
        if (m_armed && run && run->armed) {
            m_controller.log().append(QCoreApplication::translate(
                "ScheduledStarts", "The scheduled time is over; record on signal stops."));
            m_controller.stopRun();
        }
    });
    // An armed run that ends early takes its timer with it, which could otherwise stop the next
    // one.
    connect(&m_controller, &RunController::activeRunChanged, this, [this] {
        if (!m_controller.activeRun()) {
            m_armed.reset();
            m_armedEnd.stop();
        }
    });
}

void ScheduledStarts::start(const ScheduledRecording &recording)
{
    // There is no retry: the schedule has already removed the recording or moved it on a day
    // before due() is sent.
    if (m_controller.phase() != RunController::Phase::Idle) {
        m_controller.log().append(RecordingSchedule::missedLine(
            recording,
            QCoreApplication::translate("ScheduledStarts", "the radio was busy with another run")));
        return;
    }
    const TransferSettings settings =
        scheduledRunSettings(m_controller.store().settings(), recording, m_clock());
    m_controller.log().append(
        QCoreApplication::translate("ScheduledStarts", "Scheduled recording: starting…"));
    // Set before the call, so that a refusal signalled during it finds the recording.
    m_starting = recording;
    m_controller.startRunWith(settings, recording.armed);
    if (!recording.armed)
        return;
    m_armed = recording;
    const double seconds = scheduledSeconds(recording, settings.sampleRateMHz * 1e6);
    // Rounded up so the run is not cut short: 1.0005 s gives 1001 ms. The cap, about 23 days,
    // keeps a large sample count at a low rate within int.
    m_armedEnd.start(int(std::min(std::ceil(seconds * 1000), 2'000'000'000.0)));
}
