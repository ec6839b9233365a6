// SPDX-License-Identifier: GPL-3.0-or-later
// One recording set for later: when it starts, how long it lasts, whether it comes back
// every day and whether it records at once or waits for a signal. A plain value.
#include "hunt/ScheduledRecording.h"

#include "files/CaptureName.h"
#include "files/DerivedNames.h"
#include "run/RunFormat.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

// Checks a scheduled recording, works out its length, builds the settings of its run, and converts
// the queue to and from JSON. The length is either a duration or a sample count; validation
// insists on exactly one, and the length functions convert between them with the sample rate.
// Reading a document applies the same validation to each entry, so what comes back from storage
// meets the rules a newly added recording has to meet. The functions keep no state between calls.
Result<void> validateScheduledRecording(const ScheduledRecording &recording)
{
    if (!recording.start.isValid())
        return Failure(
            QCoreApplication::translate("ScheduledRecording", "The start time is not a time."));
    // Equal when both are set or neither is, so this one test refuses both cases.
    if (recording.durationSeconds.has_value() == recording.sampleCount.has_value())
        return Failure(QCoreApplication::translate(
            "ScheduledRecording", "A scheduled recording has a duration or a number of samples."));
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    // Exactly 86,400 s is still allowed.
    if (recording.durationSeconds &&
        !(*recording.durationSeconds > 0 && *recording.durationSeconds <= 24 * 3600))
        return Failure(QCoreApplication::translate(
            "ScheduledRecording", "The duration must be longer than nothing and at most a day."));
    if (recording.sampleCount && *recording.sampleCount < 1)
        return Failure(QCoreApplication::translate("ScheduledRecording",
                                                   "The number of samples must be at least 1."));
    return {};
}

double scheduledSeconds(const ScheduledRecording &recording, double sampleRateHz)
{
    if (recording.durationSeconds)
        return *recording.durationSeconds;
    // A rate of zero or less gives 0 instead of a division by zero. 4,000,000 samples at 2,000,000
    // Hz last 2 s.
    return sampleRateHz > 0 ? double(recording.sampleCount.value_or(0)) / sampleRateHz : 0.0;
}

qint64 scheduledSamples(const ScheduledRecording &recording, double sampleRateHz)
{
    if (recording.sampleCount)
        return *recording.sampleCount;
    // Rounded to the nearest sample: 1.5 s at 2,000,000 Hz is 3,000,000. A duration too short for
    // one sample, such as 0.0000001 s at that rate (0.2), would round to 0 and is raised to 1.
    return std::max<qint64>(1, std::llround(recording.durationSeconds.value_or(0) * sampleRateHz));
}

TransferSettings scheduledRunSettings(const TransferSettings &form,
                                      const ScheduledRecording &recording,
                                      const QDateTime &startedAt)
{
    TransferSettings settings = form;
    settings.mode = TransferMode::Receive;
    // An armed run gets no sample limit because its time includes waiting for a signal;
    // ScheduledStarts ends it with a timer. The form's own sample count then stays in the
    // settings, with the limit switched off.
    settings.limitSamples = !recording.armed;
    if (!recording.armed)
        settings.sampleCount = scheduledSamples(recording, form.sampleRateMHz * 1e6);
    const QString folder = folderOfPath(form.filePath);
    settings.filePath = unusedCapturePath(
        folder, captureFileName(startedAt, form.frequencyMHz, form.sampleRateMHz));
    return settings;
}

QByteArray scheduleDocument(const QList<ScheduledRecording> &queue)
{
    QJsonArray array;
    for (const ScheduledRecording &recording : queue) {
        // JSON numbers are doubles, so ids and sample counts stay exact up to 2^53.
        QJsonObject object{
            {u"id"_s, double(recording.id)},
            {u"start"_s, recording.start.toUTC().toString(Qt::ISODateWithMs)},
            {u"daily"_s, recording.daily},
            {u"armed"_s, recording.armed},
        };
        // Only the length that is set gets a key; the reader tells from the missing key which kind
        // it is.
        if (recording.durationSeconds)
            object.insert(u"durationSeconds"_s, *recording.durationSeconds);
        if (recording.sampleCount)
            object.insert(u"sampleCount"_s, double(*recording.sampleCount));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<ScheduledRecording> scheduleFromDocument(const QByteArray &document)
{
    QList<ScheduledRecording> queue;
    // A document that does not parse yields an empty array and so an empty queue. An element that
    // is not an object becomes an empty object and fails the checks below.
    for (const QJsonValue &value : QJsonDocument::fromJson(document).array()) {
        const QJsonObject object = value.toObject();
        ScheduledRecording recording;
        // A missing id becomes -1, which the test before the append turns away. A missing or
        // malformed start becomes an invalid time, which validation refuses.
        recording.id = qint64(object.value(u"id"_s).toDouble(-1));
        recording.start =
            QDateTime::fromString(object.value(u"start"_s).toString(), Qt::ISODateWithMs).toUTC();
        recording.daily = object.value(u"daily"_s).toBool(false);
        recording.armed = object.value(u"armed"_s).toBool(false);
        if (object.value(u"durationSeconds"_s).isDouble())
            recording.durationSeconds = object.value(u"durationSeconds"_s).toDouble();
        if (object.value(u"sampleCount"_s).isDouble())
            recording.sampleCount = qint64(object.value(u"sampleCount"_s).toDouble());
        // Ids must stay unique because RecordingSchedule::remove() takes out every entry with the
        // given id. Of two entries sharing one, the first valid one is kept.
        const bool idTaken = std::any_of(queue.begin(), queue.end(), [&](const auto &other) {
            return other.id == recording.id;
        });
        if (recording.id >= 0 && !idTaken && validateScheduledRecording(recording))
            queue.append(recording);
    }
    return queue;
}

QString nextRecordingText(const QDateTime &start, const QDateTime &now, const QLocale &locale)
{
    const QDateTime local = start.toLocalTime();
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    // Both dates are compared in local time; around midnight the UTC dates could differ from what
    // the user calls today.
    const QString when =
        local.date() == now.toLocalTime().date()
            ? QString(QCoreApplication::translate("ScheduledRecording", "at ") + time)
            : QCoreApplication::translate("ScheduledRecording", "on ") +
                  locale.toString(local.date(), QLocale::ShortFormat) +
                  QCoreApplication::translate("ScheduledRecording", " at ") + time;
    // A start already passed counts as 0 s rather than a negative wait.
    const double seconds = std::max<qint64>(0, now.msecsTo(start)) / 1000.0;
    return QCoreApplication::translate("ScheduledRecording", "Next recording ") + when +
           QCoreApplication::translate("ScheduledRecording", ", in ") + formatDuration(seconds);
}
