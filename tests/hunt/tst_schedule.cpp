// SPDX-License-Identifier: GPL-3.0-or-later
// Scheduled recordings on a clock the test sets: when each is due, what is missed and
// told, what is kept across restarts, and the settings the normal Start is given.
#include "TestSupport.h"
#include "hunt/RecordingSchedule.h"
#include "settings/PreferencesWriter.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the recording schedule against a clock that stands still until a test moves it. A test
// adds recordings relative to this fixed noon, sets the time and calls check(), then looks at the
// signals sent and at what is left in the queue. Restarts are played by destroying one schedule
// and building another on the stored preferences. The remaining tests cover validation, the stored
// document, the text for the next recording and the settings a scheduled run gets.
const QDateTime noon = QDateTime(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);

// The start is counted from noon, not from the test's current time: 90 gives 13:30, and -5 gives
// 11:55, which is already past when a test begins.
ScheduledRecording inMinutes(int minutes, double seconds = 60, bool daily = false)
{
    ScheduledRecording recording;
    recording.start = noon.addSecs(60 * minutes);
    recording.durationSeconds = seconds;
    recording.daily = daily;
    return recording;
}

} // namespace

class ScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void validation_data();
    void validation();
    void documentKeepsGoodEntriesOnly();
    void dueAtItsTimeOnly();
    void dailyComesBackTheNextDay();
    void keptAcrossRestarts();
    void missedWhileClosedIsToldAtTheNextStart();
    void missedWhenTheClockJumps();
    void nextRecordingText_data();
    void nextRecordingText();
    void runSettings_data();
    void runSettings();

private:
    // The time the schedule sees. Changing it has no effect on the schedule until check() is
    // called or a new one is built.
    QDateTime m_now;
    std::optional<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<PreferencesWriter> m_preferences;
    RecordingSchedule::Clock clock()
    {
        // Captures the test object, not the time, so a schedule already built sees each later
        // change of m_now.
        return [this] { return m_now; };
    }
};

void ScheduleTest::initTestCase()
{
    // Local time is UTC, so that the texts do not depend on where the test runs.
    qputenv("TZ", "UTC");
    // The expected texts write dates day first, as in 02/01/2027 for 2 January, which follows from
    // this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void ScheduleTest::init()
{
    m_now = noon;
    // Dropped before the settings object it writes to is replaced below.
    m_preferences.reset();
    m_folder.emplace();
    m_settings =
        std::make_unique<QSettings>(m_folder->filePath(u"prefs.ini"_s), QSettings::IniFormat);
    m_preferences = std::make_unique<PreferencesWriter>(*m_settings);
}

void ScheduleTest::validation_data()
{
    QTest::addColumn<ScheduledRecording>("recording");
    QTest::addColumn<QString>("failure");
    ScheduledRecording good = inMinutes(5);
    QTest::newRow("duration") << good << QString();
    // The rows are built from one another: this one swaps the duration for a sample count, and the
    // next adds a duration again to have both.
    ScheduledRecording samples = good;
    samples.durationSeconds.reset();
    samples.sampleCount = 2'000'000;
    QTest::newRow("sample count") << samples << QString();
    ScheduledRecording both = samples;
    both.durationSeconds = 5;
    QTest::newRow("both") << both
                          << u"A scheduled recording has a duration or a number of samples."_s;
    ScheduledRecording neither = good;
    neither.durationSeconds.reset();
    QTest::newRow("neither") << neither
                             << u"A scheduled recording has a duration or a number of samples."_s;
    ScheduledRecording empty = good;
    // Zero is set but not allowed, which is a different failure from having no length at all.
    empty.durationSeconds = 0;
    QTest::newRow("no duration")
        << empty << u"The duration must be longer than nothing and at most a day."_s;
    ScheduledRecording noTime = good;
    // A default QDateTime is invalid, so this is a missing time, not an early one.
    noTime.start = QDateTime();
    QTest::newRow("no start") << noTime << u"The start time is not a time."_s;
}

void ScheduleTest::validation()
{
    QFETCH(ScheduledRecording, recording);
    QFETCH(QString, failure);
    QCOMPARE(TestSupport::failureOf(validateScheduledRecording(recording)), failure);
}

// A document edited by hand or written by another version loses only what is not a
// recording.
void ScheduleTest::documentKeepsGoodEntriesOnly()
{
    ScheduledRecording first = inMinutes(5);
    first.id = 1;
    ScheduledRecording second = inMinutes(30, 10, true);
    second.id = 2;
    second.armed = true;
    second.durationSeconds.reset();
    second.sampleCount = 4'000'000;
    // Writing and reading back must give equal recordings in the same order, for one with a
    // duration and for a daily, armed one with a sample count.
    QCOMPARE(scheduleFromDocument(scheduleDocument({first, second})),
             (QList<ScheduledRecording>{first, second}));
    // Of these six entries two survive. The second repeats ID 1, so the first one with that ID
    // wins; ID 3 has no readable time, ID 4 has no length and the string is no object. ID 5 stays
    // although it has a key the reader does not know.
    const QByteArray edited =
        R"([{"id":1,"start":"2027-01-02T12:05:00.000Z","durationSeconds":60},
            {"id":1,"start":"2027-01-02T12:06:00.000Z","durationSeconds":60},
            {"id":3,"start":"soon","durationSeconds":60},
            {"id":4,"start":"2027-01-02T12:07:00.000Z"},
            "not an object",
            {"id":5,"start":"2027-01-02T12:08:00.000Z","sampleCount":100,"future":true}])";
    const QList<ScheduledRecording> read = scheduleFromDocument(edited);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].id, 1);
    QCOMPARE(read[1].id, 5);
    QCOMPARE(read[1].sampleCount, std::optional<qint64>(100));
    // A document that is not valid JSON gives an empty schedule.
    QVERIFY(scheduleFromDocument("{").isEmpty());
}

void ScheduleTest::dueAtItsTimeOnly()
{
    RecordingSchedule schedule(*m_preferences, clock());
    QSignalSpy due(&schedule, &RecordingSchedule::due);
    // The later recording is added first, so next() must go by start time and not by order of
    // adding.
    const Result<qint64> later = schedule.add(inMinutes(90));
    const Result<qint64> sooner = schedule.add(inMinutes(10));
    QVERIFY(later && sooner);
    QCOMPARE(schedule.next()->id, *sooner);
    QCOMPARE(TestSupport::failureOf(schedule.add(inMinutes(-5))), u"The start time has passed."_s);

    // 12:09:59, one second before the start: nothing may be due yet.
    m_now = noon.addSecs(9 * 60 + 59);
    schedule.check();
    QCOMPARE(due.size(), 0);
    m_now = noon.addSecs(10 * 60 + 20); // a little late, as a busy event loop may be
    schedule.check();
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.takeFirst().at(0).value<ScheduledRecording>().id, *sooner);
    // A recording for one time leaves the queue as soon as it is reported due.
    QCOMPARE(schedule.queue().size(), 1);
    // Checking again at the same time must not start the same recording twice.
    schedule.check();
    QCOMPARE(due.size(), 0);
    QCOMPARE(schedule.next()->id, *later);
    schedule.remove(*later);
    QVERIFY(schedule.queue().isEmpty());
}

void ScheduleTest::dailyComesBackTheNextDay()
{
    RecordingSchedule schedule(*m_preferences, clock());
    QSignalSpy due(&schedule, &RecordingSchedule::due);
    QVERIFY(schedule.add(inMinutes(60, 120, true)));
    for (int day = 0; day < 3; ++day) {
        // Each pass moves the clock to 13:00 of the next day, the exact start time. The signals
        // add up, one a day, while the single queue entry moves on by a day.
        m_now = noon.addDays(day).addSecs(3600);
        schedule.check();
        QCOMPARE(due.size(), day + 1);
        QCOMPARE(schedule.next()->start, noon.addDays(day + 1).addSecs(3600));
    }
}

void ScheduleTest::keptAcrossRestarts()
{
    qint64 id = 0;
    {
        RecordingSchedule schedule(*m_preferences, clock());
        const Result<qint64> added = schedule.add(inMinutes(45, 30, true));
        QVERIFY(added);
        id = *added;
    }
    // Writes the schedule out before the file is opened again by a second settings object.
    QVERIFY(m_preferences->flush());
    QSettings reopened(m_folder->filePath(u"prefs.ini"_s), QSettings::IniFormat);
    PreferencesWriter writer(reopened);
    RecordingSchedule schedule(writer, clock());
    QCOMPARE(schedule.queue().size(), 1);
    // The ID survives the restart, so one handed out earlier still names the same recording.
    QCOMPARE(schedule.next()->id, id);
    QCOMPARE(schedule.next()->start, noon.addSecs(45 * 60));
    QVERIFY(schedule.missedWhileClosed().isEmpty());
    // The transfer settings' own document is not touched.
    QVERIFY(!reopened.contains(u"TransferSettings"_s));
}

// Tidewell was closed at the start: the next start tells of it; a daily recording waits
// for its next day, one for once is gone.
void ScheduleTest::missedWhileClosedIsToldAtTheNextStart()
{
    {
        // Starts at 12:10 once, 12:20 daily and 17:00 once. When the clock then stands at 13:00,
        // the first two have been missed and the third is still ahead.
        RecordingSchedule schedule(*m_preferences, clock());
        QVERIFY(schedule.add(inMinutes(10)));
        QVERIFY(schedule.add(inMinutes(20, 60, true)));
        QVERIFY(schedule.add(inMinutes(300)));
    }
    m_now = noon.addSecs(3600);
    // Built on the same writer as the first schedule, so no flush is needed in between. The missed
    // starts are found while it is constructed, without a call to check().
    RecordingSchedule schedule(*m_preferences, clock());
    QCOMPARE(
        schedule.missedWhileClosed(),
        (QStringList{
            u"The recording scheduled for 02/01/2027 12:10 did not start: Tidewell was not running."_s,
            u"The recording scheduled for 02/01/2027 12:20 did not start: Tidewell was not running."_s}));
    QCOMPARE(schedule.queue().size(), 2);
    // The queue is in order of start: 17:00 today comes before the daily one, now moved to 12:20
    // tomorrow.
    QCOMPARE(schedule.queue()[0].start, noon.addSecs(300 * 60));
    QCOMPARE(schedule.queue()[1].start, noon.addDays(1).addSecs(20 * 60));
}

void ScheduleTest::missedWhenTheClockJumps()
{
    RecordingSchedule schedule(*m_preferences, clock());
    QSignalSpy due(&schedule, &RecordingSchedule::due);
    QSignalSpy missed(&schedule, &RecordingSchedule::missed);
    QVERIFY(schedule.add(inMinutes(10)));
    // Five minutes late is too late to start, whereas the 20 seconds in dueAtItsTimeOnly() still
    // count as on time. As the program was running, the miss is told by a signal and not by
    // missedWhileClosed().
    m_now = noon.addSecs(15 * 60);
    schedule.check();
    QCOMPARE(due.size(), 0);
    QCOMPARE(missed.size(), 1);
    QVERIFY(missed.at(0).at(0).toString().startsWith(
        u"The recording scheduled for 02/01/2027 12:10 did not start: its time passed"_s));
    QVERIFY(schedule.queue().isEmpty());
}

void ScheduleTest::nextRecordingText_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("text");
    // Noon plus 2 h 13 min is 14:13 on the same day, so no date is shown.
    QTest::newRow("today") << noon.addSecs(2 * 3600 + 13 * 60)
                           << u"Next recording at 14:13, in 2 h 13 min"_s;
    // The clock time has no seconds, so 12:00:45 reads as 12:00; the wait is what tells the
    // difference.
    QTest::newRow("soon") << noon.addSecs(45) << u"Next recording at 12:00, in 45.0 s"_s;
    // A start on another day adds the date, and the wait stays in hours instead of turning into
    // days.
    QTest::newRow("tomorrow") << noon.addDays(1)
                              << u"Next recording on 03/01/2027 at 12:00, in 24 h 00 min"_s;
}

void ScheduleTest::nextRecordingText()
{
    QFETCH(QDateTime, start);
    QFETCH(QString, text);
    // The leading colons are needed: inside the class the plain name means this test method, which
    // hides the function under test.
    QCOMPARE(::nextRecordingText(start, noon), text);
}

void ScheduleTest::runSettings_data()
{
    QTest::addColumn<ScheduledRecording>("recording");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<qint64>("samples");
    ScheduledRecording minute = inMinutes(5, 60);
    // 60 seconds at 2,000,000 samples a second make 120,000,000 samples.
    QTest::newRow("a minute at 2 MHz") << minute << true << qint64(120'000'000);
    ScheduledRecording counted = inMinutes(5);
    counted.durationSeconds.reset();
    counted.sampleCount = 12345;
    QTest::newRow("a sample count") << counted << true << qint64(12345);
    ScheduledRecording armed = minute;
    armed.armed = true;
    // An armed recording gets no sample limit, so the form's own count of 777 passes through
    // unused.
    QTest::newRow("armed: the window ends it") << armed << false << qint64(777);
}

void ScheduleTest::runSettings()
{
    QFETCH(ScheduledRecording, recording);
    QFETCH(bool, limited);
    QFETCH(qint64, samples);
    TransferSettings form;
    // The form is left on transmit on purpose: a scheduled run must switch to receive whatever the
    // form says.
    form.mode = TransferMode::Transmit;
    form.filePath = m_folder->filePath(u"old.c8"_s);
    form.frequencyMHz = 433.92;
    form.sampleRateMHz = 2;
    form.sampleCount = 777;
    // The name that the start time 12:05:00 UTC, the frequency and the rate lead to is already
    // taken, so the run must choose the same name with "_2" and not overwrite the file.
    QVERIFY(TestSupport::writeFile(m_folder->filePath(u"2027-01-02T120500Z_433.920MHz_2Msps.c8"_s),
                                   "x"));
    // The start is passed on its own, 300 seconds after noon, and gives the time in the file name.
    // The folder comes from the form's file path, while its name "old.c8" is dropped.
    const TransferSettings run = scheduledRunSettings(form, recording, noon.addSecs(300));
    QCOMPARE(run.mode, TransferMode::Receive);
    QCOMPARE(run.limitSamples, limited);
    QCOMPARE(run.sampleCount, samples);
    QCOMPARE(run.filePath, m_folder->filePath(u"2027-01-02T120500Z_433.920MHz_2Msps_2.c8"_s));
    QCOMPARE(run.frequencyMHz, 433.92);
}

QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
