// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of scheduled recordings: kept across restarts in a preferences document of its
// own, watched against the clock, each start handed to the window and each miss reported.
#pragma once

#include "Result.h"
#include "hunt/ScheduledRecording.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class PreferencesWriter;

class RecordingSchedule : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // The preferences key of the queue; versions that do not know it leave it alone.
    static constexpr QStringView preferencesKey = u"ScheduledRecordings";
    // A start found this late still starts; later, it counts as missed.
    static constexpr int lateStartSeconds = 60;
    // The clock is looked at least this often, so that a changed clock or a computer that
    // slept is noticed.
    static constexpr int longestWaitMilliseconds = 60'000;

    // Loads the queue. Starts that passed while Tidewell was closed are taken out (a daily
    // recording moves on to its next day) and told by missedWhileClosed().
    explicit RecordingSchedule(PreferencesWriter &preferences,
                               Clock clock = &QDateTime::currentDateTimeUtc,
                               QObject *parent = nullptr);

    // Soonest first.
    const QList<ScheduledRecording> &queue() const { return m_queue; }
    std::optional<ScheduledRecording> next() const;
    // What the window says at the next start: one line per recording missed.
    const QStringList &missedWhileClosed() const { return m_missedWhileClosed; }

    // Adds a recording (its id is given here) and saves the queue; the id, or why not.
    Result<qint64> add(ScheduledRecording recording);
    void remove(qint64 id);

    // Looks at the clock now: each recording whose start has come is due (or missed, when
    // it came too long ago) and leaves the queue, or moves on a day when it is daily.
    void check();

    // The line the log gets when a due recording could not start, for `reason`.
    static QString missedLine(const ScheduledRecording &recording, const QString &reason);

Q_SIGNALS:
    void queueChanged();
    // A recording's time has come: the window starts it through the normal Start, or
    // reports why not with missedLine().
    void due(const ScheduledRecording &recording);
    // A start passed without being made (the computer slept, the clock jumped).
    void missed(const QString &line);

private:
    void advance(ScheduledRecording &recording, const QDateTime &now) const;
    void sortAndSave();
    void scheduleCheck();

    PreferencesWriter &m_preferences;
    Clock m_clock;
    QList<ScheduledRecording> m_queue;
    QStringList m_missedWhileClosed;
    QTimer m_timer;
};
