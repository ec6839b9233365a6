// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal's widgets on their models: the form's section, the window of scheduled
// recordings and the captures list.
#include "TestSupport.h"
#include "UiFixture.h"
#include "hunt/RecordOnSignal.h"
#include "hunt/RecordingSchedule.h"
#include "hunt/ScheduledStarts.h"
#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "run/RunController.h"
#include "settings/PreferencesWriter.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/form/TransferForm.h"
#include "ui/hunt/CaptureListView.h"
#include "ui/hunt/RecordOnSignalSection.h"
#include "ui/hunt/ScheduleDialog.h"
#include "ui/shell/ContentView.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

class HuntWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sectionEditsTheTrigger();
    void sectionWritesNumbersInTheUsersLanguage();
    void scheduleDialogAddsAndRemoves();
    void captureListPicksFinishedCaptures();
    void startArmsAndEachPressIsCaptured();
    void quittingWhileArmedKeepsTheGrowingCapture();
    void scheduledRecordingGoesThroughStart();
    void armedScheduledRecordingEndsWithItsTime();
    void monitoringShowsTheTriggersLevel();
    void armedToolThatFailsEndsTheRun();

private:
    std::optional<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<PreferencesWriter> m_preferences;
    OutputLog m_log;
};

void HuntWidgetsTest::init()
{
    m_folder.emplace();
    m_preferences.reset();
    m_settings =
        std::make_unique<QSettings>(m_folder->filePath(u"prefs.ini"_s), QSettings::IniFormat);
    m_preferences = std::make_unique<PreferencesWriter>(*m_settings);
}

void HuntWidgetsTest::sectionEditsTheTrigger()
{
    RecordOnSignal hunt(*m_preferences, m_log);
    RecordOnSignalSection section(hunt);
    QVERIFY(!section.isChecked());
    section.setChecked(true);
    QVERIFY(hunt.trigger().enabled);
    section.thresholdField()->setValue(-42);
    QCOMPARE(hunt.trigger().thresholdDBFS, -42.0);
    section.preRollField()->setValue(2.5);
    QCOMPARE(hunt.trigger().preRollSeconds, 2.5);
    section.holdField()->setValue(0.3);
    QCOMPARE(hunt.trigger().holdSeconds, 0.3);
    QCOMPARE(hunt.trigger().maxCaptures, std::nullopt);
    auto *limit = section.findChildren<QCheckBox *>().value(0);
    QVERIFY(limit);
    limit->setChecked(true);
    QCOMPARE(hunt.trigger().maxCaptures, std::optional(10));
    section.findChild<QSpinBox *>()->setValue(4);
    QCOMPARE(hunt.trigger().maxCaptures, std::optional(4));

    // A band set elsewhere (the spectrum) shows, and Whole Band takes it back.
    TriggerSettings trigger = hunt.trigger();
    trigger.band = TriggerBand{433'450'000, 433'550'000};
    hunt.setTrigger(trigger);
    QCOMPARE(section.bandLabel()->text(), u"433.450 – 433.550 MHz"_s);
    auto *wholeBand = section.findChild<QPushButton *>();
    QVERIFY(wholeBand->isEnabled());
    wholeBand->click();
    QCOMPARE(hunt.trigger().band, std::nullopt);
    QCOMPARE(section.bandLabel()->text(), u"Whole band"_s);
    QVERIFY(!wholeBand->isEnabled());
    QCOMPARE(section.thresholdField()->value(), -42.0);
}

// In German the fields write a decimal comma and take a typed point for one too, as the
// rest of the window does, instead of keeping "1.5" in the field beside the old value.
void HuntWidgetsTest::sectionWritesNumbersInTheUsersLanguage()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RecordOnSignal hunt(*m_preferences, m_log);
    RecordOnSignalSection section(hunt);
    QLocale::setDefault(before);
    section.setChecked(true);
    section.show();
    const auto type = [](QDoubleSpinBox *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    QCOMPARE(section.preRollField()->text(), u"1,00 s"_s);
    QCOMPARE(section.holdField()->text(), u"0,50 s"_s);
    for (const QString &typed : {u"1,5"_s, u"1.5"_s}) {
        section.holdField()->setValue(0.5);
        type(section.holdField(), typed);
        QCOMPARE(section.holdField()->value(), 1.5);
        QCOMPARE(section.holdField()->text(), u"1,50 s"_s);
        QCOMPARE(hunt.trigger().holdSeconds, 1.5);
    }
    type(section.preRollField(), u"2.25"_s);
    QCOMPARE(hunt.trigger().preRollSeconds, 2.25);
    QCOMPARE(section.preRollField()->text(), u"2,25 s"_s);
}

void HuntWidgetsTest::scheduleDialogAddsAndRemoves()
{
    const QDateTime now = QDateTime(QDate(2027, 1, 2), QTime(12, 0), Qt::UTC);
    const auto clock = [now] { return now; };
    RecordingSchedule schedule(*m_preferences, clock);
    ScheduleDialog dialog(schedule, clock);
    dialog.minutesField()->setValue(30);
    dialog.lengthField()->setValue(2);
    dialog.lengthUnit()->setCurrentIndex(1); // minutes
    dialog.dailyToggle()->setChecked(true);
    dialog.addButton()->click();
    QCOMPARE(schedule.queue().size(), 1);
    const ScheduledRecording added = schedule.queue().front();
    QCOMPARE(added.start, now.addSecs(30 * 60));
    QCOMPARE(added.durationSeconds, std::optional(120.0));
    QVERIFY(added.daily && !added.armed);
    QCOMPARE(dialog.queueView()->topLevelItemCount(), 1);
    QVERIFY(dialog.messageLabel()->text().startsWith(u"Next recording at "_s));

    // A time that has passed is refused with the reason, and nothing is added.
    dialog.atTime()->setChecked(true);
    dialog.startField()->setDateTime(now.addSecs(-3600).toLocalTime());
    dialog.addButton()->click();
    QCOMPARE(dialog.messageLabel()->text(), u"The start time has passed."_s);
    QCOMPARE(schedule.queue().size(), 1);

    QVERIFY(!dialog.removeButton()->isEnabled());
    dialog.queueView()->topLevelItem(0)->setSelected(true);
    QVERIFY(dialog.removeButton()->isEnabled());
    dialog.removeButton()->click();
    QVERIFY(schedule.queue().isEmpty());
    QCOMPARE(dialog.queueView()->topLevelItemCount(), 0);
}

void HuntWidgetsTest::captureListPicksFinishedCaptures()
{
    CaptureList captures;
    CaptureListView view(captures);
    view.resize(500, 200);
    view.show();
    QSignalSpy chosen(&view, &CaptureListView::captureChosen);
    HuntCapture capture;
    capture.number = 1;
    capture.firstSampleTime = QDateTime::currentDateTimeUtc();
    capture.sampleRateHz = 2e6;
    captures.note(capture); // begun: nothing to pick yet
    QCOMPARE(captures.rowCount(), 1);
    const QRect first = view.table()->visualRect(captures.index(0, CaptureList::File));
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(chosen.size(), 0);

    capture.finished = true;
    capture.pairs = 2'000'000;
    capture.path = m_folder->filePath(u"one.c8"_s);
    QVERIFY(TestSupport::writeFile(capture.path, "data"));
    captures.note(capture);
    QCOMPARE(captures.rowCount(), 1);
    QCOMPARE(captures.data(captures.index(0, CaptureList::Duration)).toString(), u"1.0 s"_s);
    HuntCapture failed = capture;
    failed.number = 2;
    failed.path = m_folder->filePath(u"two.c8"_s);
    failed.error = u"Could not write two.c8: No space left on device"_s;
    captures.note(failed);
    QCOMPARE(captures.data(captures.index(1, CaptureList::File)).toString(), u"Failed"_s);

    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), capture.path);
    const QRect second = view.table()->visualRect(captures.index(1, CaptureList::File));
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(chosen.size(), 1);
}

namespace {

constexpr int timeout = 30'000;

// The simulated radio's key fob below the centre of a 2 MHz band at 100 MHz.
TriggerSettings fobTrigger()
{
    TriggerSettings trigger;
    trigger.enabled = true;
    trigger.thresholdDBFS = -50;
    trigger.band = TriggerBand{100'000'000 - 470'000, 100'000'000 - 370'000};
    trigger.preRollSeconds = 0.2;
    trigger.holdSeconds = 0.2;
    return trigger;
}

QStringList capturesIn(const QString &folder)
{
    return QDir(folder).entryList({u"*Z_100.000MHz_2Msps*"_s}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// Start with the switch on arms: the tool streams (-r -), each press of the simulated
// key fob becomes a capture in the list and on disk, the threshold is on the spectrum,
// and Stop ends it with a summary.
void HuntWidgetsTest::startArmsAndEachPressIsCaptured()
{
    qputenv("TIDEWELL_SIM_PRESSES", "3,1,700,300");
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    view.resize(1200, 900);
    view.show();
    RecordOnSignal &hunt = view.recordOnSignal();
    hunt.setTrigger(fobTrigger());
    QVERIFY(view.spectrumPanel()->plot()->thresholdMarker().has_value());
    QSignalSpy finished(&view.controller(), &RunController::armedRunFinished);
    view.controller().startRun();
    QTRY_VERIFY_WITH_TIMEOUT(hunt.isArmed(), timeout);
    QVERIFY(view.controller().monitor().arguments().contains(u"-"_s));
    QVERIFY(!view.form()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(hunt.captures().rowCount(), 3, timeout);
    QTRY_VERIFY_WITH_TIMEOUT(hunt.captures().captures().back().finished, timeout);
    QVERIFY(view.captureListView()->isVisible());
    view.controller().stopRun();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, timeout);
    QVERIFY(finished.at(0).at(0).toString().startsWith(u"Armed for "_s));
    QVERIFY(finished.at(0).at(0).toString().contains(u": 3 captures, "_s));
    QCOMPARE(view.controller().phase(), RunController::Phase::Idle);
    QVERIFY(view.form()->isEnabled());
    QCOMPARE(capturesIn(fixture.path(QString())).size(), 9); // each with .TXT and .sigmf-meta
    qunsetenv("TIDEWELL_SIM_PRESSES");
}

// Quitting in the middle of a capture ends the tool and finishes that capture: it keeps
// what came, under its final name, and nothing is left growing.
void HuntWidgetsTest::quittingWhileArmedKeepsTheGrowingCapture()
{
    qputenv("TIDEWELL_SIM_PRESSES", "1,3,1000,200");
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    TriggerSettings trigger = fobTrigger();
    trigger.holdSeconds = 1.0;
    view.recordOnSignal().setTrigger(trigger);
    view.controller().startRun();
    const CaptureList &captures = view.recordOnSignal().captures();
    QTRY_COMPARE_WITH_TIMEOUT(captures.rowCount(), 1, timeout);
    QVERIFY(!captures.captures().front().finished);
    bool done = false;
    view.controller().finishAll([&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, timeout);
    QCOMPARE(view.controller().monitor().state(), SignalMonitor::State::Idle);
    const HuntCapture &capture = captures.captures().front();
    QVERIFY(capture.finished);
    QCOMPARE(capture.end, std::optional(CaptureEnd::StreamEnded));
    QCOMPARE(QFileInfo(capture.path).size(), 2 * capture.pairs);
    QVERIFY(capture.pairs > 0);
    const QStringList files = capturesIn(fixture.path(QString()));
    QCOMPARE(files.size(), 3);
    QVERIFY(files.filter(u"partial"_s).isEmpty());
    qunsetenv("TIDEWELL_SIM_PRESSES");
}

// A scheduled recording's time comes: the normal Start records it (a capture named from
// the time, its length as the sample limit, its settings file); one that finds the radio
// busy is told in the log.
void HuntWidgetsTest::scheduledRecordingGoesThroughStart()
{
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    QDateTime now = QDateTime::currentDateTimeUtc();
    RecordingSchedule schedule(fixture.store().preferencesWriter(), [&] { return now; });
    ScheduledStarts starts(schedule, view.controller(), [&] { return now; });
    ScheduledRecording first;
    first.start = now.addSecs(60);
    first.sampleCount = 400'000;
    QVERIFY(schedule.add(first));
    ScheduledRecording second = first;
    QVERIFY(schedule.add(second));
    now = now.addSecs(61);
    schedule.check();
    QTRY_VERIFY_WITH_TIMEOUT(view.controller().phase() == RunController::Phase::Idle &&
                                 !view.controller().activeRun(),
                             timeout);
    const QStringList lines = view.controller().log().lines();
    QVERIFY2(!lines.filter(u"did not start: the radio was busy with another run."_s).isEmpty(),
             qPrintable(lines.join(u'\n')));
    const QStringList files = capturesIn(fixture.path(QString()));
    QVERIFY2(files.filter(u".c8"_s).size() == 1, qPrintable(files.join(u' ')));
    const QString capture = fixture.path(files.filter(u".c8"_s).value(0));
    QCOMPARE(QFileInfo(capture).size(), 800'000);
    QVERIFY(files.filter(u".TXT"_s).size() == 1);
    QVERIFY(schedule.queue().isEmpty());
    // The form's own file was not replaced by the schedule's.
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"capture.c8"_s));
}

// An armed scheduled recording records on signal within its time and stops at its end,
// whatever record on signal's switch says.
void HuntWidgetsTest::armedScheduledRecordingEndsWithItsTime()
{
    qputenv("TIDEWELL_SIM_PRESSES", "10,1,500,200");
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    TriggerSettings trigger = fobTrigger();
    trigger.enabled = false;
    view.recordOnSignal().setTrigger(trigger);
    QDateTime now = QDateTime::currentDateTimeUtc();
    RecordingSchedule schedule(fixture.store().preferencesWriter(), [&] { return now; });
    ScheduledStarts starts(schedule, view.controller(), [&] { return now; });
    ScheduledRecording armed;
    armed.start = now.addSecs(30);
    armed.durationSeconds = 1.5;
    armed.armed = true;
    QVERIFY(schedule.add(armed));
    QSignalSpy finished(&view.controller(), &RunController::armedRunFinished);
    now = now.addSecs(30);
    schedule.check();
    QTRY_VERIFY_WITH_TIMEOUT(view.recordOnSignal().isArmed(), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, timeout);
    QVERIFY(view.controller().log().lines().contains(
        u"The scheduled time is over; record on signal stops."_s));
    QVERIFY(view.recordOnSignal().captures().rowCount() >= 1);
    QVERIFY(!view.recordOnSignal().trigger().enabled);
    qunsetenv("TIDEWELL_SIM_PRESSES");
}

// While only monitoring with the switch on, the section shows the band's level as the
// trigger sees it, so that the threshold can be set before Start; it goes with the stream.
void HuntWidgetsTest::monitoringShowsTheTriggersLevel()
{
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    view.recordOnSignal().setTrigger(fobTrigger());
    QLabel *level = view.recordOnSignalSection()->levelLabel();
    view.controller().startMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(level->text().startsWith(u"now "_s), timeout);
    QVERIFY(level->text().endsWith(u" dBFS"_s));
    QVERIFY(!view.recordOnSignal().isArmed());
    view.controller().stopMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(level->text().isEmpty(), timeout);
    QVERIFY(view.recordOnSignal().captures().rowCount() == 0);
}

// A tool that cannot stream (no radio) ends the armed run at once, saying why, and the
// window is ready for the next Start.
void HuntWidgetsTest::armedToolThatFailsEndsTheRun()
{
    qputenv("TIDEWELL_SIM_NO_DEVICE", "1");
    UiFixture fixture;
    DialogFileChooser chooser;
    ContentView view(fixture.store(), chooser);
    view.recordOnSignal().setTrigger(fobTrigger());
    QSignalSpy finished(&view.controller(), &RunController::armedRunFinished);
    view.controller().startRun();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, timeout);
    qunsetenv("TIDEWELL_SIM_NO_DEVICE");
    const QStringList lines = view.controller().log().lines();
    QVERIFY2(!lines.filter(u"The tool stopped: "_s).isEmpty(), qPrintable(lines.join(u'\n')));
    QVERIFY(finished.at(0).at(0).toString().contains(u": 0 captures, "_s));
    QCOMPARE(view.controller().phase(), RunController::Phase::Idle);
    QVERIFY(!view.recordOnSignal().isArmed());
    QVERIFY(view.form()->isEnabled());
}

QTEST_MAIN(HuntWidgetsTest)
#include "tst_hunt.moc"
