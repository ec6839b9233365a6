// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal's widgets on their models: the form's section, the window of scheduled
// recordings and the captures list.
#include "TestSupport.h"
#include "hunt/RecordOnSignal.h"
#include "hunt/RecordingSchedule.h"
#include "process/OutputLog.h"
#include "settings/PreferencesWriter.h"
#include "ui/hunt/CaptureListView.h"
#include "ui/hunt/RecordOnSignalSection.h"
#include "ui/hunt/ScheduleDialog.h"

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
    void scheduleDialogAddsAndRemoves();
    void captureListPicksFinishedCaptures();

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

QTEST_MAIN(HuntWidgetsTest)
#include "tst_hunt.moc"
