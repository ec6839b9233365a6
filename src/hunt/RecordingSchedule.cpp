// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of scheduled recordings: kept across restarts in a preferences document of its
// own, watched against the clock, each start handed to the window and each miss reported.
#include "hunt/RecordingSchedule.h"

#include "settings/PreferencesWriter.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps the recordings in a list sorted by start, with one single-shot timer aimed at the front
// entry. The list is read from the preferences once, at construction; each later change is sorted,
// written back and announced by queueChanged(), and then the timer is aimed again. When the timer
// fires, check() sorts the starts that have come into due and missed, and sends both out as
// signals after the list is saved. Local time serves only for the text shown and for stepping a
// daily recording by whole days.
QString startText(const ScheduledRecording &recording)
{
    const QLocale locale;
    const QDateTime local = recording.start.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace

RecordingSchedule::RecordingSchedule(PreferencesWriter &preferences, Clock clock, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_clock(std::move(clock)),
      m_queue(scheduleFromDocument(preferences.value(preferencesKey.toString()).toByteArray()))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecordingSchedule::check);
    const QDateTime now = m_clock();
    bool changed = false;
    // The index stays put after a removal, because the next entry slides into its place.
    for (qsizetype i = 0; i < m_queue.size();) {
        ScheduledRecording &recording = m_queue[i];
        // Positive once the start has passed: 45 s ago gives 45, so the entry stays and the first
        // check() finds it due; 90 s ago gives 90 and it is missed. A future start gives a
        // negative number and stays too.
        if (recording.start.secsTo(now) <= lateStartSeconds) {
            ++i;
            continue;
        }
        // The line is made before advance(), which would replace the start it has to show.
        m_missedWhileClosed.append(
            missedLine(recording, QCoreApplication::translate("RecordingSchedule",
                                                              "Tidewell was not running")));
        changed = true;
        if (recording.daily) {
            advance(recording, now);
            ++i;
        } else {
            m_queue.removeAt(i);
        }
    }
    // An unchanged queue is still sorted, since the document may hold any order and the timer
    // relies on the front entry being the soonest.
    if (changed)
        sortAndSave();
    else
        std::sort(m_queue.begin(), m_queue.end(),
                  [](const auto &a, const auto &b) { return a.start < b.start; });
    scheduleCheck();
}

std::optional<ScheduledRecording> RecordingSchedule::next() const
{
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.front();
}

QString RecordingSchedule::missedLine(const ScheduledRecording &recording, const QString &reason)
{
    return QCoreApplication::translate("RecordingSchedule",
                                       "The recording scheduled for %1 did not start: %2.")
        .arg(startText(recording), reason);
}

void RecordingSchedule::advance(ScheduledRecording &recording, const QDateTime &now) const
{
    // A day later on the wall clock, so that a change of daylight saving keeps the hour.
    QDateTime local = recording.start.toLocalTime();
    // The second condition forces at least one step, so a recording due right now does not come
    // round again at once. With a start on Monday 14:00 and now Wednesday 14:00:30, Tuesday is
    // 86,430 s late and skipped, while Wednesday is 30 s late and kept, to be found due by the
    // next check().
    while (local.toUTC().secsTo(now) > lateStartSeconds || local.toUTC() <= recording.start)
        local = local.addDays(1);
    recording.start = local.toUTC();
}

Result<qint64> RecordingSchedule::add(ScheduledRecording recording)
{
    if (const Result<void> valid = validateScheduledRecording(recording); !valid)
        return Failure(valid.error());
    // The same grace as in check(): a start 30 s ago is accepted and comes due as soon as the
    // timer fires.
    if (recording.start.secsTo(m_clock()) > lateStartSeconds)
        return Failure(
            QCoreApplication::translate("RecordingSchedule", "The start time has passed."));
    // One above the largest id in the queue: with 2 and 5 queued the new one is 6, and an empty
    // queue gives 1. An id can come back once its recording has left.
    qint64 id = 1;
    for (const ScheduledRecording &other : m_queue)
        id = std::max(id, other.id + 1);
    recording.id = id;
    recording.start = recording.start.toUTC();
    m_queue.append(recording);
    sortAndSave();
    scheduleCheck();
    return id;
}

void RecordingSchedule::remove(qint64 id)
{
    const auto removed =
        m_queue.removeIf([id](const auto &recording) { return recording.id == id; });
    // An unknown id causes no write and no signal.
    if (removed == 0)
        return;
    sortAndSave();
    scheduleCheck();
}

void RecordingSchedule::check()
{
    const QDateTime now = m_clock();
    QList<ScheduledRecording> due;
    QStringList missedLines;
    bool changed = false;
    for (qsizetype i = 0; i < m_queue.size();) {
        ScheduledRecording &recording = m_queue[i];
        if (recording.start > now) {
            ++i;
            continue;
        }
        changed = true;
        // The copy is taken before advance() moves the start, so receivers get the time that has
        // come, not the next one.
        if (recording.start.secsTo(now) <= lateStartSeconds)
            due.append(recording);
        else
            missedLines.append(missedLine(
                recording, QCoreApplication::translate("RecordingSchedule",
                                                       "its time passed while Tidewell could not "
                                                       "watch the clock (the computer slept, or "
                                                       "the clock was changed)")));
        if (recording.daily) {
            advance(recording, now);
            ++i;
        } else {
            m_queue.removeAt(i);
        }
    }
    if (changed)
        sortAndSave();
    scheduleCheck();
    // Signals go out from local lists after the loop, so a receiver may call add() or remove()
    // without upsetting the iteration.
    for (const QString &line : missedLines)
        Q_EMIT missed(line);
    // The local list hides the signal of the same name, hence this->.
    for (const ScheduledRecording &recording : due)
        Q_EMIT this->due(recording);
}

void RecordingSchedule::sortAndSave()
{
    std::sort(m_queue.begin(), m_queue.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    m_preferences.setValue(preferencesKey.toString(), scheduleDocument(m_queue));
    Q_EMIT queueChanged();
}

void RecordingSchedule::scheduleCheck()
{
    if (m_queue.isEmpty()) {
        m_timer.stop();
        return;
    }
    // A passed start waits 0 ms. One three hours off, 10,800,000 ms, is cut to 60,000: check()
    // then finds nothing and sets the timer again. The upper bound also makes the cast to int fit.
    const qint64 wait =
        std::clamp<qint64>(m_clock().msecsTo(m_queue.front().start), 0, longestWaitMilliseconds);
    m_timer.start(int(wait));
}
