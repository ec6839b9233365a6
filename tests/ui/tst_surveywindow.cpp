// SPDX-License-Identifier: GPL-3.0-or-later
// The Survey window on the simulated hackrf_sweep: the picture and the signal list of a
// survey, the command shown and refused settings, Receive Here after the survey has ended,
// a click on the plot, saving, the antenna guard, a failure's hint, and closing while it
// sweeps.
#include "UiFixture.h"

#include "monitor/SignalMonitor.h"
#include "process/FailureHints.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/PreferencesWriter.h"
#include "survey/SurveyPicture.h"
#include "survey/SurveyRun.h"
#include "survey/SurveyStore.h"
#include "survey/SweepCommand.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/log/CommandBox.h"
#include "ui/log/SelectableText.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/SettingsView.h"
#include "ui/shell/ToolbarState.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/style/IconLabel.h"
#include "ui/survey/SurveyForm.h"
#include "ui/survey/SurveyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a delay: each wait polls and goes on as soon as its condition holds. Only a
// failing check takes the whole minute.
constexpr int waitMs = 60'000;

// A window on the simulated tools, and what it asked of the application.
struct Harness
{
    // The lambdas below capture this, so a Harness has to stay where it was built. They read the
    // members when they are called, which lets a test change radioInUse after the window exists.
    Harness()
    {
        const QString sim = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        // The window's tool path comes from this setting: hackrf_sweep is expected in the same
        // directory as the simulated tool. It is therefore set before the window is built.
        fixture.store().update([&](TransferSettings &s) { s.executablePath = sim; });
        survey = std::make_unique<SurveyStore>(fixture.store().preferencesWriter());
        // The two ranges leave 108 to 430 MHz unswept, and the gap check in surveyShowsTheBand
        // needs that hole. The bin width of 100 kHz is also the tolerance of its frequency checks.
        survey->update([](SweepSettings &s) {
            s.ranges = {{88, 108}, {430, 440}};
            s.binWidthHz = 100'000;
        });
        SurveyWindow::Services services;
        services.transfer = &fixture.store();
        services.survey = survey.get();
        services.log = &log;
        services.chooser = &chooser;
        services.radioInUse = [this] { return radioInUse; };
        // Calls done before returning, so the survey need not wait for the radio. The count shows
        // whether a start got as far as asking for it.
        services.freeRadio = [this](std::function<void()> done) {
            ++radioFreed;
            done();
        };
        // Notes the run's state inside the call. A test that looked only afterwards could not tell
        // whether the sweep was still going when the frequency was handed over.
        services.receiveAt = [this](double hertz) {
            // The survey has ended by the time the main window is asked.
            receivedWhileSweeping = window->run().isRunning();
            received = hertz;
            return true;
        };
        window = std::make_unique<SurveyWindow>(std::move(services));
        window->resize(1200, 800);
        window->show();
    }

    // Starts the survey and runs the event loop until the given number of sweeps is in. The
    // snapshot can be null before there is data, so it is tested first. A start that is refused
    // shows up as false after the full wait.
    bool sweep(qint64 sweeps)
    {
        window->start();
        return QTest::qWaitFor(
            [&] { return window->run().snapshot() && window->run().snapshot()->sweeps >= sweeps; },
            waitMs);
    }

    // Members are destroyed in reverse order, so the order here matters: the window goes first,
    // while the stores, the log and the chooser it was given pointers to still exist. A new member
    // that the window uses belongs above it.
    UiFixture fixture;
    std::unique_ptr<SurveyStore> survey;
    OutputLog log;
    ScriptedFileChooser chooser;
    QString radioInUse;
    int radioFreed = 0;
    std::optional<double> received;
    bool receivedWhileSweeping = false;
    std::unique_ptr<SurveyWindow> window;
};

} // namespace

// Every test builds its own windows and stores, so none relies on what an earlier one left behind.
// Qt Test runs the slots in the order declared, with initTestCase once before them.
class TestSurveyWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale, so text made with it does not vary with the machine's language.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void surveyShowsTheBand();
    void commandAndRefusals();
    void radioInUseIsRefused();
    void mainWindowWaitsForTheSurvey();
    void receiveHereAfterTheSurvey();
    void receiveHereKeepsTheReceiveFile();
    void clickOnThePlot();
    void saving();
    void antennaPowerAsksFirst();
    void failureHint();
    void closingEndsTheSurvey();
    void toolPathFromTheSettings();
};

void TestSurveyWindow::surveyShowsTheBand()
{
    Harness harness;
    QVERIFY(harness.sweep(3));
    QCOMPARE(harness.radioFreed, 1);
    QVERIFY(!harness.window->startAction()->isEnabled());
    QVERIFY(harness.window->stopAction()->isEnabled());
    QVERIFY(!harness.window->form()->isEnabled());

    const SpectrumDisplay &display = harness.window->display();
    QTRY_VERIFY_WITH_TIMEOUT(display.isSurvey() && display.rowsReceived() > 0, waitMs);
    // The second range is asked for as 430 to 440 MHz, but hackrf_sweep works in steps of 20 MHz,
    // so it runs to 450. The centre is then (88 + 450) / 2 = 269 MHz, not the 264 that the typed
    // ranges would give.
    const auto &frame = display.frame();
    // From the first range's start to the last one's swept top, to a bin.
    QVERIFY(std::abs(frame->tuning.centreHz - (88e6 + 450e6) / 2) < 100e3);
    QVERIFY(!frame->hold.empty() && !frame->average.empty());
    // Between the ranges nothing is swept: a gap, not a level.
    QVERIFY(std::ranges::any_of(frame->trace, [](float db) { return !std::isfinite(db); }));
    QCOMPARE(harness.window->panel()->plot()->emptyText().isEmpty(), false);

    // The strongest signals: a station of the FM band among them, at its frequency.
    QTRY_VERIFY_WITH_TIMEOUT(harness.window->signalTable()->rowCount() > 5, waitMs);
    // The frequency is read in hertz from the item's user data, so the check does not depend on
    // how the cell's text is formatted. Within one bin of 97.9 MHz, anything from 97.8 to 98.0
    // counts as the station.
    bool station = false;
    for (int row = 0; row < harness.window->signalTable()->rowCount(); ++row) {
        const double hertz =
            harness.window->signalTable()->item(row, 0)->data(Qt::UserRole).toDouble();
        station = station || std::abs(hertz - 97.9e6) <= 100e3;
    }
    QVERIFY(station);

    // Stopping is only a request: the tool takes time to end, so the controls are checked after
    // the run reports that it is over.
    harness.window->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!harness.window->run().isRunning(), waitMs);
    QVERIFY(harness.window->startAction()->isEnabled());
    QVERIFY(harness.window->form()->isEnabled());
    QVERIFY(harness.window->statusLine()->text().startsWith(u"Survey ended after "_s));
}

void TestSurveyWindow::commandAndRefusals()
{
    Harness harness;
    const QString tool =
        QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s);
    QCOMPARE(harness.window->toolPath(), tool);
    // The expected text is built from the store's settings, so this fails if the command shown and
    // the stored settings drift apart.
    QCOMPARE(harness.window->commandText()->text(),
             sweepDisplayCommand(harness.survey->settings(), tool, QString()));
    QVERIFY(harness.window->validationMessage()->isHidden());

    // A range typed upside down: refused with the form's kind of message, Start off.
    QSpinBox *high = harness.window->form()->rangeHighFields().first();
    // Makes the first range 88 to 50 MHz. The store takes the value as typed; the check on it
    // holds back Start and shows the message, but does not undo the edit.
    high->setValue(50);
    QCOMPARE(harness.survey->settings().ranges.first().highMHz, 50);
    QVERIFY(!harness.window->startAction()->isEnabled());
    QVERIFY(!harness.window->validationMessage()->isHidden());
    QCOMPARE(harness.window->validationMessage()->text(), u"Range 1 must end above its start."_s);
    // Called directly, this bypasses the disabled action, so start() has to refuse invalid
    // settings by itself.
    harness.window->start();
    QVERIFY(!harness.window->run().isRunning());

    // Ranges come and go with their buttons; the last one stays.
    high->setValue(108);
    // The store has the third range at once, while the form's rows are waited for. The fields are
    // fetched anew after each change instead of being kept, and high is not used past this point.
    harness.window->form()->addRangeButton()->click();
    QCOMPARE(harness.survey->settings().ranges.size(), 3);
    QTRY_COMPARE(harness.window->form()->rangeLowFields().size(), 3);
    // Removes 88 to 108 MHz, so 430 to 440 becomes the first of the two left. The command must
    // then begin its ranges with that one and still name another after it.
    harness.window->form()->removeRangeButtons().first()->click();
    QTRY_COMPARE(harness.window->form()->rangeLowFields().size(), 2);
    QCOMPARE(harness.survey->settings().ranges.first().lowMHz, 430);
    QVERIFY(harness.window->commandText()->text().contains(u"-f 430:440 -f "_s));
}

void TestSurveyWindow::radioInUseIsRefused()
{
    Harness harness;
    harness.radioInUse = u"The radio is in use."_s;
    // The refusal has to come before freeRadio is called: a survey that cannot start must not make
    // anything else give up the radio. Hence the count of zero below.
    harness.window->start();
    QVERIFY(!harness.window->run().isRunning());
    QCOMPARE(harness.radioFreed, 0);
    QCOMPARE(harness.window->statusLine()->text(), u"The radio is in use."_s);
}

// While a survey sweeps, the main window's Start and Monitor are off and say why, and a
// Start that does not come from the toolbar (a scheduled one) is refused with the reason;
// both come back once the survey has ended.
void TestSurveyWindow::mainWindowWaitsForTheSurvey()
{
    // The real AppShell is used here in place of Harness, because the test is about what joins the
    // two windows, and the callbacks of Harness would replace just that.
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    shell.store().update([&](TransferSettings &s) {
        s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        s.mode = TransferMode::Receive;
        s.filePath = fixture.path(u"capture.c8"_s);
    });
    shell.surveyStore().update([](SweepSettings &s) {
        s.ranges = {{88, 108}};
        s.binWidthHz = 100'000;
    });
    MainWindow &main = *shell.mainWindow();
    // Keeps a close from deleting the window, since main and the pointers taken from it are used
    // to the end of the test.
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    shell.showMainWindow();
    ContentView &content = *main.content();
    RunController &controller = content.controller();
    QAction *start = content.toolBar()->startAction();
    QAction *monitor = content.toolBar()->monitorAction();
    const IconLabel *why = content.commandBox()->validationMessage();
    QTRY_VERIFY(start->isEnabled() && monitor->isEnabled());
    // Monitoring is running before the survey starts, so the survey has to take the radio from it.
    // By the time the sweep runs, the monitor must have stopped.
    monitor->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(controller.monitor().isMonitoring(), waitMs);

    SurveyWindow *survey = shell.showSurvey();
    survey->start();
    QTRY_VERIFY_WITH_TIMEOUT(survey->run().isRunning(), waitMs);
    QVERIFY(!controller.monitor().isMonitoring());
    // One text serves the tooltips, the message by the command and the log, so all of them are
    // compared with this string.
    const QString reason = controller.radioHeldElsewhere();
    QVERIFY(reason.contains(u"survey"_s));
    QTRY_VERIFY(!start->isEnabled() && !monitor->isEnabled());
    QCOMPARE(start->toolTip(), reason);
    QCOMPARE(monitor->toolTip(), reason);
    QVERIFY(!why->isHidden());
    QCOMPARE(why->text(), reason);
    // Calls the controller directly, past the disabled action. The refusal leaves the phase at
    // Idle and adds the reason as the log's last line, which is read before startMonitoring is
    // tried.
    controller.startRun();
    QVERIFY(!controller.runner().isRunning());
    QCOMPARE(controller.phase(), RunController::Phase::Idle);
    QCOMPARE(controller.log().lines().last(), reason);
    controller.startMonitoring();
    QCOMPARE(controller.monitor().state(), SignalMonitor::State::Idle);

    // Ending the survey must bring back the ordinary help texts as well as the actions, or the
    // tooltips would go on giving a reason that no longer holds.
    survey->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!survey->run().isRunning(), waitMs);
    QTRY_VERIFY(start->isEnabled() && monitor->isEnabled());
    QCOMPARE(start->toolTip(), startHelpText(TransferMode::Receive));
    QCOMPARE(monitor->toolTip(), monitorHelpText());
    QVERIFY(why->isHidden());
}

void TestSurveyWindow::receiveHereAfterTheSurvey()
{
    Harness harness;
    QVERIFY(harness.sweep(2));
    QTRY_VERIFY_WITH_TIMEOUT(harness.window->signalTable()->rowCount() > 0, waitMs);
    // Rows alone are not enough: the action stays off until one is selected.
    QVERIFY(!harness.window->receiveAction()->isEnabled());
    harness.window->signalTable()->selectRow(0);
    QVERIFY(harness.window->receiveAction()->isEnabled());
    // Taken before the trigger, since the list belongs to a live survey and may change before the
    // run has ended. The optional is read only after the enabled action has shown that there is a
    // selection.
    const double chosen = *harness.window->selectedFrequency();
    harness.window->receiveAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(harness.received.has_value(), waitMs);
    QCOMPARE(*harness.received, chosen);
    QVERIFY(!harness.receivedWhileSweeping);
}

// Receive Here from a form in Transmit switches as the mode buttons do: Receive gets its
// own file back, not the transmit source (which its Start would record over).
void TestSurveyWindow::receiveHereKeepsTheReceiveFile()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    const QString source = fixture.writeFile(u"source.c8"_s, QByteArray(4000, '\1'));
    const QString receiveFile = fixture.path(u"next.c8"_s);
    // The receive file is set while the mode is Receive, and only then does switchMode go to
    // Transmit with the source. That order gives the store a receive file to bring back later.
    shell.store().update([&](TransferSettings &s) {
        s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        s.mode = TransferMode::Receive;
        s.filePath = receiveFile;
    });
    shell.store().switchMode(TransferMode::Transmit, source);
    shell.showMainWindow();
    SurveyWindow *survey = shell.showSurvey();
    QVERIFY(survey);
    // Given in hertz, stored in megahertz: 433.92e6 must arrive as 433.92.
    survey->receiveAt(433.92e6);
    QTRY_COMPARE(shell.store().settings().mode, TransferMode::Receive);
    QCOMPARE(shell.store().settings().filePath, receiveFile);
    QCOMPARE(shell.store().settings().frequencyMHz, 433.92);
    // Ends any monitoring and waits for Idle, so the simulated tool is not still at work when the
    // shell is destroyed.
    shell.mainWindow()->content()->controller().stopMonitoring();
    QTRY_COMPARE_WITH_TIMEOUT(shell.mainWindow()->content()->controller().monitor().state(),
                              SignalMonitor::State::Idle, waitMs);
}

// A click that does not drag gives the frequency under it; a drag pans instead.
void TestSurveyWindow::clickOnThePlot()
{
    Harness harness;
    QVERIFY(harness.sweep(1));
    SpectrumPlot *plot = harness.window->panel()->plot();
    QTRY_VERIFY_WITH_TIMEOUT(harness.window->display().frame() != nullptr, waitMs);
    QSignalSpy clicks(plot, &SpectrumPlot::clicked);
    const QRectF area = plotArea(plot->rect(), SpectrumPlot::bottomMargin);
    // A quarter of the way across at mid-height. With all of 88 to 450 MHz in view that is near
    // 178.5 MHz, inside the unswept gap, so a click needs no signal under it. The expected
    // frequency is worked out from at.x(), the whole pixel, because the cut to int shifts it
    // slightly.
    const QPoint at(int(area.left() + area.width() * 0.25), int(area.center().y()));
    QTest::mouseClick(plot, Qt::LeftButton, {}, at);
    QCOMPARE(clicks.count(), 1);
    const auto &frame = harness.window->display().frame();
    QCOMPARE(clicks.first().first().toDouble(),
             frequencyAtX(at.x(), area, frame->tuning, frame->span));
    // The same press, but moved 40 pixels before the release. The count staying at 1 shows that
    // the drag was not also reported as a click.
    QTest::mousePress(plot, Qt::LeftButton, {}, at);
    QTest::mouseMove(plot, at + QPoint(40, 0));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, at + QPoint(40, 0));
    QCOMPARE(clicks.count(), 1);
}

void TestSurveyWindow::saving()
{
    Harness harness;
    QVERIFY(harness.sweep(2));
    harness.window->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!harness.window->run().isRunning(), waitMs);

    const QString csv = harness.fixture.path(u"maximum.csv"_s);
    // Saved after the run has ended, so the survey's data must outlive it. Reading the file back
    // checks that the survey's own reader accepts what was written.
    QVERIFY(harness.window->save(SurveyWindow::Saved::MaximumCsv, csv).ok());
    const Result<SweepFileSurvey> again = readSweepFile(csv);
    QVERIFY(again);
    // hackrf_sweep reports in slices of 5 MHz. The ranges as swept, 88 to 108 and 430 to 450, make
    // 40 MHz together, hence 8.
    QCOMPARE(again->slices, 8);

    // The picture is the converter's, pixel for pixel.
    const QString png = harness.fixture.path(u"survey.png"_s);
    // The scripted answer has to be in place before the action is triggered, because the chooser
    // is asked during the trigger.
    harness.chooser.nextAnswer = png;
    // The action is found by position, the fifth in the menu with any separators counted, so an
    // entry added before it means changing this index.
    harness.window->saveMenu()->actions().at(4)->trigger();
    QCOMPARE(harness.chooser.requests.last().save.defaultSuffix, u"png"_s);
    const QImage saved(png);
    const SurveyPicture picture = harness.window->run().feed()->withModel(
        [](const SurveyModel &model) { return drawSurveyPicture(model); });
    QCOMPARE(saved.width(), picture.width);
    QCOMPARE(saved.height(), picture.height);
    // This QImage uses the picture's pixels without copying them, so picture has to outlive it.
    const QImage expected(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width,
                          picture.height, QImage::Format_RGB32);
    // Compared first because a mismatch here prints both values, while the comparison of whole
    // images can only say false. Both convert to RGB32, since a PNG may load in another format and
    // images of different formats do not compare equal.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32).pixel(300, 200), expected.pixel(300, 200));
    QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == expected.copy());
    QVERIFY(harness.window->statusLine()->text().startsWith(u"Saved "_s));
}

void TestSurveyWindow::antennaPowerAsksFirst()
{
    Harness harness;
    QCheckBox *toggle = harness.window->form()->antennaPowerToggle();
    toggle->click();
    QMessageBox *question = nullptr;
    // The click returns while the question is still open, so the box is looked for until it
    // appears. The assignment inside the condition keeps the pointer for the lines below.
    QTRY_VERIFY((question = harness.window->findChild<QMessageBox *>(u"antennaPowerQuestion"_s)));
    QVERIFY(!harness.survey->settings().antennaPowerEnabled);
    // With Cancel as the default button, pressing Enter leaves the power off.
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::Cancel));
    question->button(QMessageBox::Cancel)->click();
    QVERIFY(!harness.survey->settings().antennaPowerEnabled);
    toggle->click();
    QTRY_VERIFY((question = harness.window->findChild<QMessageBox *>(u"antennaPowerQuestion"_s)));
    // The confirming button is picked by its text, so rewording it means changing this line too.
    for (QAbstractButton *button : question->buttons())
        if (button->text() == u"Turn On"_s)
            button->click();
    QVERIFY(harness.survey->settings().antennaPowerEnabled);
    QVERIFY(harness.window->commandText()->text().contains(u"-p 1"_s));

    // Kept on from an earlier session, it is asked about again at Start; Cancel turns it
    // off and sweeps nothing.
    SurveyStore later(harness.fixture.store().preferencesWriter());
    QVERIFY(later.antennaPowerNeedsConfirming());
    QVERIFY(!harness.survey->antennaPowerNeedsConfirming());
}

void TestSurveyWindow::failureHint()
{
    // Set before the start, because a child process gets its environment when it is launched. It
    // is removed once the run has failed, so that later tests sweep normally.
    qputenv("TIDEWELL_SIM_FAIL", "busy");
    Harness harness;
    harness.window->start();
    // Not running is also true before the tool has started, so the wait asks for a failure text as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(
        !harness.window->run().isRunning() && !harness.window->run().failure().isEmpty(), waitMs);
    qunsetenv("TIDEWELL_SIM_FAIL");
    // The status line gives the hint for the cause, while the log keeps the tool's own words.
    QCOMPARE(harness.window->statusLine()->text(),
             u"Survey failed: "_s + causeHint(FailureCause::Busy));
    QVERIFY(harness.log.lines().contains(u"hackrf_open() failed: HackRF busy (-6)"_s));
}

void TestSurveyWindow::closingEndsTheSurvey()
{
    Harness harness;
    QVERIFY(harness.sweep(1));
    // The close is put off, not lost: the window stays up while the tool is ending, then goes
    // without being asked again.
    harness.window->close();
    QVERIFY(harness.window->isVisible()); // until the tool has ended
    QTRY_VERIFY_WITH_TIMEOUT(!harness.window->isVisible(), waitMs);
    QVERIFY(!harness.window->run().isRunning());
}

// The Settings window's hackrf_sweep row: empty, it shows where the tool is found; a path
// typed there is the one the survey runs.
void TestSurveyWindow::toolPathFromTheSettings()
{
    Harness harness;
    // The view works on the same stores as the window, so an edit here has to reach the window
    // through the survey store.
    SettingsView view(harness.fixture.store(), harness.chooser, nullptr, nullptr,
                      harness.survey.get());
    const QString found = harness.window->toolPath();
    QCOMPARE(view.sweepPathField()->placeholderText(), found);
    QVERIFY(view.sweepPathField()->text().isEmpty());
    // Typed key by key, as a user's edit; setting the text from code would not count as one. The
    // store follows the typing without a separate confirmation.
    QTest::keyClicks(view.sweepPathField(), u"/opt/sdr/hackrf_sweep"_s);
    QCOMPARE(harness.survey->settings().executablePath, u"/opt/sdr/hackrf_sweep"_s);
    QCOMPARE(harness.window->toolPath(), u"/opt/sdr/hackrf_sweep"_s);
    QVERIFY(harness.window->commandText()->text().startsWith(u"/opt/sdr/hackrf_sweep -f "_s));
    // A path typed by the user is used as it stands. When nothing is found there, Start goes off;
    // the tool beside the simulator is not quietly used instead.
    QVERIFY(!harness.window->startAction()->isEnabled());
    QCOMPARE(
        harness.window->validationMessage()->text(),
        u"hackrf_sweep was not found at /opt/sdr/hackrf_sweep. Set its location in Settings."_s);
    view.sweepPathField()->clear();
    QTest::keyClick(view.sweepPathField(), Qt::Key_Backspace); // an edit: the empty path counts
    // Empties the path in the store directly, so the last check rests on the store and not on what
    // the keystroke did. An empty path brings back the tool found at the beginning.
    harness.survey->update([](SweepSettings &s) { s.executablePath.clear(); });
    QCOMPARE(harness.window->toolPath(), found);
}

// Creates the QApplication that the widgets need before the tests run. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSurveyWindow)
#include "tst_surveywindow.moc"
