// SPDX-License-Identifier: GPL-3.0-or-later
// One recording set for later: when it starts, how long it lasts, whether it comes back
// every day and whether it records at once or waits for a signal. A plain value.
#pragma once

#include "Result.h"
#include "settings/TransferSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

struct ScheduledRecording
{
    qint64 id = 0;                         // unique within the queue
    QDateTime start;                       // the next start, UTC
    std::optional<double> durationSeconds; // how long it lasts, or
    std::optional<qint64> sampleCount;     // how many samples it takes
    bool daily = false;                    // comes back a day later each time
    bool armed = false;                    // records on signal within its time

    friend bool operator==(const ScheduledRecording &, const ScheduledRecording &) = default;
};

// Fails with the first rule the recording breaks, as a sentence for the window.
Result<void> validateScheduledRecording(const ScheduledRecording &recording);

// How long it lasts at `sampleRateHz`.
double scheduledSeconds(const ScheduledRecording &recording, double sampleRateHz);
// How many samples it takes at `sampleRateHz` (at least one).
qint64 scheduledSamples(const ScheduledRecording &recording, double sampleRateHz);

// The settings the normal Start is given for it: the form's radio settings, receive, a
// sample limit of its length (none when armed: the window ends an armed run), and a new
// capture named from `startedAt` in the folder of the form's file.
TransferSettings scheduledRunSettings(const TransferSettings &form,
                                      const ScheduledRecording &recording,
                                      const QDateTime &startedAt);

// The preferences document ("ScheduledRecordings"): one JSON array, and back. Entries that
// are not recordings (another version's, or edited by hand) are left out.
QByteArray scheduleDocument(const QList<ScheduledRecording> &queue);
QList<ScheduledRecording> scheduleFromDocument(const QByteArray &document);

// "Next recording at 14:00, in 2 h 13 min" (the date too when it is not today; local time).
QString nextRecordingText(const QDateTime &start, const QDateTime &now,
                          const QLocale &locale = QLocale());
