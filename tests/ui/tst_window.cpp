// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on real models and the simulated radio: toolbar states, the reactions
// to mode, file and gain changes, the log view, the form, sizes, and the application shell.
#include "TestSupport.h"
#include "UiFixture.h"

#include "files/CaptureName.h"
#include "files/DerivedNames.h"
#include "files/TemporaryFolder.h"
#include "hunt/CaptureList.h"
#include "hunt/RecordOnSignal.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "run/RunStatus.h"
#include "run/TransferNotes.h"
#include "settings/CommandLine.h"
#include "settings/PreferencesWriter.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/form/FileChoices.h"
#include "ui/form/GainSection.h"
#include "ui/form/GainSlider.h"
#include "ui/form/ModeSelector.h"
#include "ui/form/NumberField.h"
#include "ui/form/RadioSection.h"
#include "ui/form/TransferForm.h"
#include "ui/form/TransferSection.h"
#include "ui/form/WindowPreferences.h"
#include "ui/hunt/CaptureListView.h"
#include "ui/log/CommandBox.h"
#include "ui/log/LogView.h"
#include "ui/log/OutputBox.h"
#include "ui/log/SelectableText.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/RunStatusBar.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/SettingsView.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/signal/SignalLevelPanel.h"
#include "ui/signal/SignalMeter.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"
#include "ui/style/IconLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

// The rows of toolbarTable_data carry these two types as table columns, which Qt Test stores and
// fetches by meta type. The macro has to stand at global scope, so both lines come before the
// anonymous namespace.
Q_DECLARE_METATYPE(ToolbarInputs)
Q_DECLARE_METATYPE(std::optional<MonitorItem>)

namespace {

// Upper bound in milliseconds for waits that depend on the radio process. The QTRY macros and
// qWaitFor return as soon as their condition holds, so the full 20 seconds pass only when a test
// is about to fail.
constexpr int timeout = 20000;

// The main view with a file chooser that answers from a script, plus short cuts to the parts that
// the tests reach for most. It borrows the store of the fixture passed in, so the fixture has to
// be declared first and outlive it.
struct Window
{
    // The size is set here but the view stays hidden. Tests that depend on focus, key presses or
    // finished layout call show() themselves; the others read isHidden() or the visibility of
    // actions, which work without a shown window.
    explicit Window(UiFixture &fixture) : view(fixture.store(), chooser) { view.resize(1000, 700); }
    // Declared before the view because members are built in declaration order and destroyed in
    // reverse: the view's constructor takes this object, and a test can still set nextAnswer on it
    // later.
    ScriptedFileChooser chooser;
    ContentView view;
    RunController &controller() { return view.controller(); }
    TransferToolBar &toolBar() { return *view.toolBar(); }
    TransferSection &transfer() { return *view.form()->transferSection(); }
};

// Reads a whole file for a comparison. A file that cannot be opened gives an empty array, the same
// as an empty file, so a polling check simply keeps waiting while the file does not exist yet.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool stopMonitor(SignalMonitor &monitor)
{
    QSignalSpy stopped(&monitor, &SignalMonitor::stopped);
    monitor.stop();
    return QTest::qWaitFor([&] { return stopped.size() == 1; }, timeout);
}

} // namespace

class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolbarTable_data();
    void toolbarTable();
    void toolbarActionsFollowRealModels();
    void conversionLocksStartAndForm();
    void formAndCommandBox();
    void monitorToTransmitAndBack();
    void pickedSigMFMetadataLoadsItsRecording();
    void gainChangeRestartsMonitor();
    void clearLogDuringRun();
    void runStatusAndSummary();
    void refusedStartSaysWhyWhereItWasAsked();
    void filesWithoutSamplesAreRefusedBeforeStart_data();
    void filesWithoutSamplesAreRefusedBeforeStart();
    void otherProgramsFilesAreReadByName_data();
    void otherProgramsFilesAreReadByName();
    void eachModeKeepsItsOwnFile();
    void replacingARecordingAsksFirst_data();
    void replacingARecordingAsksFirst();
    void logViewFollowsFloodAndScrolling();
    void logStaysAtEndWhenItsBoxShrinks();
    void minimumSizes();
    void capturesListAtTheSmallestSize();
    void transferNoteHasItsHeightAfterModeSwitch();
    void tabOrderFollowsReading();
    void chosenModeReadsWhileARunGoesOn();
    void endedRunsAndMonitorsLeaveNoStaleWords();
    void sectionsShareOneLabelColumn();
    void toolbarButtonsKeepTheirPlaces();
    void antennaPowerAsksFirstAndWarnsWhileOn();
    void antennaPowerFromBeforeAsksAtTheFirstRun_data();
    void antennaPowerFromBeforeAsksAtTheFirstRun();
    void neutralTextLosesItsTint();
    void dropsSetTheFile();
    void menuMnemonicsShortcutAndRecentFiles();
    void captureNames();
    void recordsASigMFRecordingPair();
    void spareHeightGoesToSignalViews();
    void shellSharesOneStoreAndQuitStopsTransfer();
    void closingShowsStoppingUntilToolHasEnded();
};

void WindowTest::toolbarTable_data()
{
    QTest::addColumn<ToolbarInputs>("in");
    QTest::addColumn<std::optional<MonitorItem>>("monitorItem");
    QTest::addColumn<bool>("monitorEnabled");
    QTest::addColumn<RunItem>("runItem");
    QTest::addColumn<bool>("runEnabled");
    QTest::addColumn<QString>("startHelp");
    QTest::addColumn<bool>("clearEnabled");

    const auto rx = TransferMode::Receive;
    const auto tx = TransferMode::Transmit;
    // "Ctrl+R" here, "⌘R" on a Mac.
    const QString r = QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText);
    const QString record = u"Start recording to the output file ("_s + r + u')';
    const QString send = u"Start transmitting from the input file ("_s + r + u')';
    const std::optional<MonitorItem> none;
    const auto monitor = std::optional(MonitorItem::Monitor);
    const auto stopMonitoring = std::optional(MonitorItem::StopMonitoring);
    const auto start = RunItem::Start;
    const auto stop = RunItem::Stop;

    // mode, running, monitoring, radio valid, transfer valid, converting, starting, log empty
    QTest::newRow("receive idle") << ToolbarInputs{rx, false, false, true, true, false, false, true}
                                  << monitor << true << start << true << record << false;
    QTest::newRow("receive, bad radio")
        << ToolbarInputs{rx, false, false, false, false, false, false, false} << monitor << false
        << start << false << record << true;
    QTest::newRow("receive, no file")
        << ToolbarInputs{rx, false, false, true, false, false, false, true} << monitor << true
        << start << false << record << false;
    QTest::newRow("monitoring") << ToolbarInputs{rx, false, true, true, true, false, false, false}
                                << stopMonitoring << true << start << true << record << true;
    QTest::newRow("monitoring, settings now invalid")
        << ToolbarInputs{rx, false, true, false, false, false, false, false} << stopMonitoring
        << true << start << false << record << true;
    QTest::newRow("receive running")
        << ToolbarInputs{rx, true, false, true, true, false, false, false} << none << false << stop
        << true << record << true;
    QTest::newRow("running, settings edited invalid")
        << ToolbarInputs{rx, true, false, false, false, false, false, false} << none << false
        << stop << true << record << true;
    QTest::newRow("receive, copying C16")
        << ToolbarInputs{rx, false, false, true, true, true, false, false} << monitor << true
        << start << false << record << true;
    QTest::newRow("receive, start waiting for the monitor")
        << ToolbarInputs{rx, false, false, true, true, false, true, false} << monitor << false
        << start << false << record << true;
    QTest::newRow("transmit idle")
        << ToolbarInputs{tx, false, false, true, true, false, false, true} << none << false << start
        << true << send << false;
    QTest::newRow("transmit preparing")
        << ToolbarInputs{tx, false, false, true, true, true, true, false} << none << false << start
        << false << send << true;
    QTest::newRow("transmit running")
        << ToolbarInputs{tx, true, false, true, true, false, false, false} << none << false << stop
        << true << send << true;
    // The survey's window holds the radio: the help says so.
    QTest::newRow("receive, a survey sweeps")
        << ToolbarInputs{rx, false, false, true, true, false, false, true, u"Survey."_s} << monitor
        << false << start << false << u"Survey."_s << false;
    QTest::newRow("transmit, a survey sweeps")
        << ToolbarInputs{tx, false, false, true, true, false, false, true, u"Survey."_s} << none
        << false << start << false << u"Survey."_s << false;
}

void WindowTest::toolbarTable()
{
    QFETCH(ToolbarInputs, in);
    QFETCH(std::optional<MonitorItem>, monitorItem);
    QFETCH(bool, monitorEnabled);
    QFETCH(RunItem, runItem);
    QFETCH(bool, runEnabled);
    QFETCH(QString, startHelp);
    QFETCH(bool, clearEnabled);
    const ToolbarState state = toolbarState(in);
    QCOMPARE(state.monitorItem, monitorItem);
    // Without a monitor item there is nothing for the enabled flag to describe, so it is compared
    // only when an item is expected.
    if (monitorItem)
        QCOMPARE(state.monitorEnabled, monitorEnabled);
    QCOMPARE(state.runItem, runItem);
    QCOMPARE(state.runEnabled, runEnabled);
    QCOMPARE(state.startHelp, startHelp);
    QCOMPARE(state.clearEnabled, clearEnabled);
}

void WindowTest::toolbarActionsFollowRealModels()
{
    UiFixture fixture;
    fixture.store().update([](TransferSettings &s) { s.filePath.clear(); });
    Window w(fixture);
    TransferToolBar &bar = w.toolBar();

    // Titles, help texts and shortcuts; the buttons show the titles, the Run menu the same
    // with their mnemonics. Monitor's shortcut is on whichever of its pair is shown.
    QCOMPARE(bar.monitorAction()->iconText(), u"Monitor"_s);
    QCOMPARE(bar.monitorAction()->toolTip(),
             u"Monitor the signal level with the current gain settings, without recording ("_s +
                 shortcutText(monitorShortcut()) + u')');
    QCOMPARE(bar.monitorAction()->shortcut(), monitorShortcut());
    QCOMPARE(bar.stopMonitoringAction()->shortcut(), QKeySequence());
    QCOMPARE(bar.stopMonitoringAction()->iconText(), u"Stop Monitoring"_s);
    QCOMPARE(bar.stopMonitoringAction()->toolTip(),
             u"Stop monitoring the signal level and release the HackRF ("_s +
                 shortcutText(monitorShortcut()) + u')');
    QCOMPARE(bar.startAction()->iconText(), u"Start"_s);
    QCOMPARE(bar.startAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(bar.stopAction()->iconText(), u"Stop"_s);
    QCOMPARE(bar.stopAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    QCOMPARE(bar.stopAction()->toolTip(),
             u"Stop the transfer ("_s +
                 QKeySequence(Qt::CTRL | Qt::Key_Period).toString(QKeySequence::NativeText) + u')');
    QCOMPARE(bar.clearLogAction()->iconText(), u"Clear Log"_s);
    QCOMPARE(bar.clearLogAction()->toolTip(), u"Clear the output log"_s);
    QVERIFY(!bar.monitorAction()->icon().isNull() && !bar.startAction()->icon().isNull());

    // No file: Monitor yes, Start no, and the Command box says why.
    QVERIFY(bar.monitorAction()->isVisible() && bar.monitorAction()->isEnabled());
    QVERIFY(!bar.stopMonitoringAction()->isVisible());
    QVERIFY(bar.startAction()->isVisible() && !bar.startAction()->isEnabled());
    QVERIFY(!bar.stopAction()->isVisible());
    QVERIFY(!bar.clearLogAction()->isEnabled());
    QCOMPARE(w.view.commandBox()->validationMessage()->text(), u"Choose a file to receive into."_s);

    // A bad frequency disables both.
    fixture.store().update([](TransferSettings &s) { s.frequencyMHz = 0.5; });
    QVERIFY(!bar.monitorAction()->isEnabled() && !bar.startAction()->isEnabled());
    QCOMPARE(w.view.commandBox()->validationMessage()->text(),
             u"Frequency must be between 1 and 6000 MHz."_s);
    QCOMPARE(w.view.commandBox()->validationMessage()->tone(), Tone::Orange);

    // A running recording: Stop instead of Start, no monitor item, form locked, "Running".
    fixture.store().update([&](TransferSettings &s) {
        s.frequencyMHz = 100;
        s.filePath = fixture.path(u"run.c8"_s);
    });
    QVERIFY(bar.startAction()->isEnabled());
    QVERIFY(w.view.commandBox()->validationMessage()->isHidden());
    bar.startAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.controller().runner().isRunning(), timeout);
    QVERIFY(!bar.startAction()->isVisible());
    QVERIFY(bar.stopAction()->isVisible() && bar.stopAction()->isEnabled());
    QVERIFY(!bar.monitorAction()->isVisible() && !bar.stopMonitoringAction()->isVisible());
    QVERIFY(!w.view.form()->isEnabled());
    QCOMPARE(w.view.outputBox()->statusText(), u"Running"_s);
    QVERIFY(!w.view.outputBox()->busyIndicator()->isHidden());
    QVERIFY(w.view.outputBox()->conversionBar()->isHidden());
    QTRY_VERIFY(bar.clearLogAction()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fixture.path(u"run.c8"_s)), timeout);

    bar.stopAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().runner().isRunning(), timeout);
    QVERIFY(bar.startAction()->isVisible() && bar.startAction()->isEnabled());
    QVERIFY(bar.monitorAction()->isVisible());
    QVERIFY(w.view.form()->isEnabled());
    QCOMPARE(w.view.outputBox()->statusText(), QString());

    // Transmit: no monitor item, the transmit help text.
    fixture.store().update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    QVERIFY(!bar.monitorAction()->isVisible() && !bar.stopMonitoringAction()->isVisible());
    QVERIFY(bar.startAction()->toolTip().startsWith(u"Start transmitting from the input file ("_s));
    QVERIFY2(bar.startAction()->isEnabled(),
             qPrintable(w.view.commandBox()->validationMessage()->text()));
}

// Records a short capture with the C16 copy switched on and checks that the form and Start stay
// locked while the copy is made after the recording. At 20 MHz, 4,000,000 samples are 0.2 s of
// signal, short for a test but enough data for the conversion to report progress.
void WindowTest::conversionLocksStartAndForm()
{
    UiFixture fixture;
    fixture.store().update([](TransferSettings &s) {
        s.saveC16Copy = true;
        s.limitSamples = true;
        s.sampleCount = 4'000'000;
        s.sampleRateMHz = 20;
    });
    Window w(fixture);
    // Set only around the trigger, so the launch made here sees the variable and later launches
    // from this process do not inherit it.
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    w.toolBar().startAction()->trigger();
    qunsetenv("TIDEWELL_SIM_UNPACED");

    // Seen at the moment the copy reports, after the views have taken the change.
    bool sawConversion = false;
    bool startEnabled = true;
    bool formEnabled = true;
    QString status;
    // The states are captured inside the signal because the conversion may be over before a
    // polling check looks again. Qt calls slots in the order they were connected, and the views
    // made their connections when the window was built, so they have already reacted when this
    // lambda runs.
    connect(&w.controller(), &RunController::conversionProgressChanged, &w.view, [&] {
        // The signal is also emitted when progress is cleared at the end, and several times in
        // between. Only the first report that carries a progress value is recorded.
        if (!w.controller().conversionProgress() || sawConversion)
            return;
        sawConversion = true;
        startEnabled = w.toolBar().startAction()->isEnabled();
        formEnabled = w.view.form()->isEnabled();
        status = w.view.outputBox()->statusText();
    });
    QTRY_VERIFY_WITH_TIMEOUT(sawConversion, timeout);
    QVERIFY(!startEnabled);
    QVERIFY(!formEnabled);
    QCOMPARE(status, u"Converting"_s);
    // An empty progress value marks the end of the conversion. From then on Start and the form
    // have to be usable again and the copy has to exist.
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().conversionProgress(), timeout);
    QVERIFY(w.toolBar().startAction()->isEnabled());
    QVERIFY(w.view.form()->isEnabled());
    QVERIFY(QFile::exists(fixture.path(u"capture.c16"_s)));
}

void WindowTest::formAndCommandBox()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UiFixture fixture;
    Window w(fixture);
    w.view.show();
    TransferSection &transfer = w.transfer();

    QCOMPARE(transfer.fileRowLabel(), u"Output File"_s);
    QCOMPARE(transfer.fileField()->placeholderText(), u"None"_s);
    QVERIFY(transfer.isRowShown(transfer.c16Toggle()));
    QVERIFY(!transfer.isRowShown(transfer.repeatToggle()));
    QVERIFY(!transfer.isRowShown(transfer.samplesField()));

    transfer.limitToggle()->click();
    QVERIFY(fixture.store().settings().limitSamples);
    QVERIFY(transfer.isRowShown(transfer.samplesField()));
    QCOMPARE(transfer.samplesField()->text(), u"10,000,000"_s);
    transfer.samplesField()->setFocus();
    transfer.samplesField()->selectAll();
    QTest::keyClicks(transfer.samplesField(), u"2,500"_s);
    QCOMPARE(fixture.store().settings().sampleCount, 10000000);
    QTest::keyClick(transfer.samplesField(), Qt::Key_Return);
    QCOMPARE(fixture.store().settings().sampleCount, 2500);
    QVERIFY(displayCommand(fixture.store().settings())->endsWith(u"-n 2500"_s));
    QCOMPARE(w.view.commandBox()->command()->text(), *displayCommand(fixture.store().settings()));
    // Turned off, the field goes but keeps its value for next time.
    transfer.limitToggle()->click();
    QVERIFY(!transfer.isRowShown(transfer.samplesField()));
    QCOMPARE(fixture.store().settings().sampleCount, 2500);
    transfer.limitToggle()->click();
    QCOMPARE(transfer.samplesField()->text(), u"2,500"_s);

    // A frequency typed with seven decimals is shown with six once editing ends.
    DecimalField *frequency = w.view.form()->radioSection()->frequencyField();
    frequency->setFocus();
    frequency->selectAll();
    QTest::keyClicks(frequency, u"2400.1234567"_s);
    QCOMPARE(frequency->text(), u"2400.1234567"_s);
    QTest::keyClick(frequency, Qt::Key_Return);
    QCOMPARE(fixture.store().settings().frequencyMHz, 2400.123457);
    QCOMPARE(frequency->text(), u"2,400.123457"_s);
    QVERIFY(w.view.commandBox()->command()->text().contains(u"-f 2400123457"_s));

    // A value with no hertz count shows no command rather than a wrong one.
    fixture.store().update([](TransferSettings &s) { s.frequencyMHz = 1e300; });
    QVERIFY(w.view.commandBox()->command()->isHidden());
    QVERIFY(!w.view.commandBox()->validationMessage()->isHidden());

    // Transmit: input label, repeat toggle, no C16 toggle; a slow file gets both notes.
    const QString slow = fixture.writeFile(u"slow.c8"_s, QByteArray(64, '\0'));
    fixture.store().update([&](TransferSettings &s) {
        s.frequencyMHz = 100;
        s.mode = TransferMode::Transmit;
        s.filePath = slow;
        s.sampleRateMHz = 0.5;
    });
    QCOMPARE(transfer.fileRowLabel(), u"Input File"_s);
    QVERIFY(transfer.isRowShown(transfer.repeatToggle()));
    QVERIFY(!transfer.isRowShown(transfer.c16Toggle()));
    QVERIFY(transfer.isRowShown(transfer.playbackNoteLabel()));
    QCOMPARE(transfer.playbackNoteLabel()->text(),
             u"Below the HackRF's 2 MHz minimum: it will be upsampled \u00d74 from 0.5 MHz to 2 "
             u"MHz when playback starts."_s);
    QVERIFY(!w.view.commandBox()->commandNoteLabel()->isHidden());
    QCOMPARE(w.view.commandBox()->commandNoteLabel()->text(),
             u"A temporary converted C8 copy replaces the input file in this command."_s);
    // The command names the user's file, not the temporary copy.
    QVERIFY(w.view.commandBox()->command()->text().contains(slow));
    fixture.store().update([](TransferSettings &s) { s.sampleRateMHz = 2; });
    QVERIFY(!transfer.isRowShown(transfer.playbackNoteLabel()));
    QVERIFY(w.view.commandBox()->commandNoteLabel()->isHidden());
    QLocale::setDefault(previous);
}

// Follows one window from receive to transmit and back. A settings file beside a recording counts
// only in transmit mode, and leaving receive mode ends monitoring for good. The sidecar gives
// 433920000 Hz and 2500000 samples per second, which the form shows as 433.92 MHz and 2.5 MHz.
void WindowTest::monitorToTransmitAndBack()
{
    UiFixture fixture;
    const QString recording = fixture.writeFile(u"rec.c8"_s, QByteArray(4096, '\0'));
    fixture.writeFile(u"rec.TXT"_s, "center_frequency=433920000\nsample_rate=2500000\n");
    Window w(fixture);
    GainSection &gain = *w.view.form()->gainSection();

    // Receive: choosing a file with capture settings beside it loads nothing.
    w.chooser.nextAnswer = recording;
    // The click asks the scripted chooser, which returns the path set just before, so no dialog
    // opens.
    w.transfer().chooseButton()->click();
    QCOMPARE(fixture.store().settings().filePath, recording);
    // 100 MHz is the default. It would be 433.92 if the sidecar had been loaded in receive mode.
    QCOMPARE(fixture.store().settings().frequencyMHz, 100.0);

    w.toolBar().monitorAction()->trigger();
    SignalMonitor &monitor = w.controller().monitor();
    QVERIFY(monitor.isMonitoring());
    QVERIFY(w.toolBar().stopMonitoringAction()->isVisible());
    // Monitoring counts as on right after the click, but a level exists only once the radio has
    // delivered samples, so this one is polled.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level().has_value(), timeout);
    QVERIFY(!w.view.signalLevelGroup()->isHidden());

    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();
    QCOMPARE(fixture.store().settings().mode, TransferMode::Transmit);
    // The mode switch turns monitoring off within the click. The last level is cleared later, when
    // the stop has gone through, which is why it is polled at the end of this block.
    QVERIFY(!monitor.isMonitoring());
    QVERIFY(!w.toolBar().monitorAction()->isVisible());
    QVERIFY(!w.toolBar().stopMonitoringAction()->isVisible());
    QVERIFY(w.view.signalLevelGroup()->isHidden());
    QVERIFY(gain.lnaSlider()->isHidden() && gain.vgaSlider()->isHidden());
    QVERIFY(!gain.txVGASlider()->isHidden());
    // The file was already chosen, so it is the mode switch itself that loads the sidecar.
    QCOMPARE(fixture.store().settings().frequencyMHz, 433.92);
    QCOMPARE(fixture.store().settings().sampleRateMHz, 2.5);
    QCOMPARE(w.view.form()->radioSection()->frequencyField()->text(), u"433.92"_s);
    QVERIFY(w.transfer().isRowShown(w.transfer().loadedSettingsLabel()));
    QCOMPARE(w.transfer().loadedSettingsLabel()->text(),
             u"Frequency and sample rate loaded from rec.TXT"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.level().has_value(), timeout);

    // Back to receive: nothing restarts and nothing is loaded.
    fixture.store().update([](TransferSettings &s) { s.frequencyMHz = 101; });
    // The frequency was first moved to 101 MHz so that an unwanted reload, which would bring back
    // 433.92, could be noticed.
    QSignalSpy monitoring(&monitor, &SignalMonitor::isMonitoringChanged);
    w.transfer().modeSelector()->button(TransferMode::Receive)->click();
    // A check that nothing happens has to wait longer than the thing would take. Three times the
    // monitor's restart delay gives a wrongly scheduled restart time to show up.
    QVERIFY(!monitoring.wait(SignalMonitor::restartDelayMilliseconds * 3));
    QVERIFY(!monitor.isMonitoring());
    QCOMPARE(fixture.store().settings().frequencyMHz, 101.0);
    QVERIFY(!w.view.signalLevelGroup()->isHidden());
    QVERIFY(!gain.lnaSlider()->isHidden() && gain.txVGASlider()->isHidden());
    QVERIFY(!w.transfer().isRowShown(w.transfer().loadedSettingsLabel()));
}

void WindowTest::pickedSigMFMetadataLoadsItsRecording()
{
    UiFixture fixture;
    const QString recording = fixture.writeFile(u"night.cu8"_s, QByteArray(4096, '\x80'));
    const QString meta =
        fixture.writeFile(u"night.sigmf-meta"_s,
                          R"({"global": {"core:datatype": "cu8", "core:sample_rate": 1.024e6,
                       "core:version": "1.2.0", "core:dataset": "night.cu8"},
            "captures": [{"core:sample_start": 0, "core:frequency": 433.92e6}],
            "annotations": []})");
    Window w(fixture);
    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();

    w.chooser.nextAnswer = meta;
    w.transfer().chooseButton()->click();

    QCOMPARE(fixture.store().settings().filePath, recording);
    QCOMPARE(w.view.form()->radioSection()->frequencyField()->text(), u"433.92"_s);
    QCOMPARE(fixture.store().settings().sampleRateMHz, 1.024);
    QCOMPARE(w.transfer().loadedSettingsLabel()->text(),
             u"Frequency and sample rate loaded from night.sigmf-meta"_s);
    QVERIFY(w.transfer().isRowShown(w.transfer().playbackNoteLabel()));
    QCOMPARE(w.transfer().playbackNoteLabel()->text(),
             u"Unsigned 8-bit file (cu8): it will be converted to C8 and upsampled ×2 from "
             "1.024 MHz to 2.048 MHz when playback starts."_s);
    QCOMPARE(
        w.controller().log().lines(),
        QStringList{u"Loaded center frequency 433920000 Hz and sample rate 1024000 Hz from "_s +
                    meta});
}

// Uses the generation counter to tell a restarted monitor from one that kept running. With
// monitoring off a gain change must leave the counter alone; with it on, one change has to raise
// it by exactly one.
void WindowTest::gainChangeRestartsMonitor()
{
    UiFixture fixture;
    Window w(fixture);
    SignalMonitor &monitor = w.controller().monitor();
    GainSection &gain = *w.view.form()->gainSection();

    // Not monitoring: a gain change starts nothing.
    const qint64 idleGeneration = monitor.generation();
    gain.vgaSlider()->slider()->setValue(12); // 24 dB
    QCOMPARE(fixture.store().settings().vgaGain, 24);
    QSignalSpy generations(&monitor, &SignalMonitor::generationChanged);
    QVERIFY(!generations.wait(SignalMonitor::restartDelayMilliseconds * 3));
    QCOMPARE(monitor.generation(), idleGeneration);
    // The level check below depends on the gains, so the VGA gain has to be back at 20 dB before
    // monitoring starts. One slider step is 2 dB here: position 10 means 20 dB.
    gain.vgaSlider()->slider()->setValue(10); // back to 20 dB

    w.toolBar().monitorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level().has_value(), timeout);
    QVERIFY(monitor.level()->peakDBFS < -10); // 16 + 20 dB is a moderate level
    const qint64 first = monitor.generation();

    // LNA to 40 dB: the radio restarts with the new gain, and the level shows it.
    gain.lnaSlider()->slider()->setValue(5);
    // One LNA step is 8 dB, so position 5 means 40 dB, which is 24 dB more than the 16 dB used so
    // far.
    QCOMPARE(fixture.store().settings().lnaGain, 40);
    QCOMPARE(gain.lnaSlider()->readOut(), u"40 dB"_s);
    // The restart is delayed and goes through the event loop, so it is polled. Comparing with
    // first + 1 also catches one slider change that causes two restarts.
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), first + 1, timeout);
    // The level may be empty while the radio restarts, so it is tested before it is read. The
    // added 24 dB push the peak from below -10 dBFS to near full scale, which the status then
    // reports as clipping.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level() && monitor.level()->peakDBFS > -3, timeout);
    QCOMPARE(monitor.levelStatus(), LevelStatus::Clipping);
    QVERIFY(monitor.isMonitoring());
    // Stopping and waiting here means that the monitor is no longer running when the window is
    // destroyed.
    QVERIFY(stopMonitor(monitor));
}

// The status line while a recording runs and before a transmit; the summary of each run
// under its file, red with the cause when it failed, and gone once the form names another
// file or mode.
void WindowTest::runStatusAndSummary()
{
    UiFixture fixture;
    fixture.store().update([](TransferSettings &s) {
        s.limitSamples = true;
        s.sampleCount = 3'000'000;
    });
    Window w(fixture);
    w.view.show();
    RunStatusBar &bar = *w.view.runStatusBar();
    const auto notes = [&w] {
        QStringList texts;
        for (const IconLabel *label : w.transfer().fileNoteLabels())
            texts << label->text();
        return texts;
    };
    QVERIFY2(bar.text().contains(u" free for recording: "_s), qPrintable(bar.text()));
    QCOMPARE(notes(), QStringList());

    w.toolBar().startAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bar.text().startsWith(u"Recording "_s) &&
                                 bar.text().contains(u" MB/s"_s) && bar.text().contains(u" left"_s),
                             timeout);
    QVERIFY(!bar.progressBar()->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(
        notes(),
        QStringList{u"Recorded 1.5 s, 6.0 MB to "_s + fixture.path(u"capture.c8"_s) + u'.'},
        timeout);
    QCOMPARE(w.transfer().fileNoteLabels().first()->tone(), Tone::Secondary);
    QVERIFY(bar.progressBar()->isHidden());

    // Into a new file, so that nothing asks about replacing the first: the first file's
    // summary goes with the name.
    fixture.store().update([&](TransferSettings &s) { s.filePath = fixture.path(u"busy.c8"_s); });
    QCOMPARE(notes(), QStringList());
    qputenv("TIDEWELL_SIM_FAIL", "busy");
    w.toolBar().startAction()->trigger();
    const bool failed = QTest::qWaitFor(
        [&] {
            return w.controller().status().lastSummary() &&
                   w.controller().status().lastSummary()->failed;
        },
        timeout);
    qunsetenv("TIDEWELL_SIM_FAIL");
    QVERIFY(failed);
    QCOMPARE(notes().size(), 1);
    QCOMPARE(w.transfer().fileNoteLabels().first()->tone(), Tone::Red);
    QVERIFY2(
        notes().first().endsWith(
            u"The HackRF is busy: another program is using it. Close that program and start again."_s),
        qPrintable(notes().first()));

    // A transmit of the first recording: its air time shows before Start, and the failed
    // recording's note does not follow into Transmit, nor come back in Receive.
    fixture.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = fixture.path(u"capture.c8"_s);
        s.limitSamples = false;
    });
    QCOMPARE(bar.text(), u"Air time 1.5 s at 2 MHz"_s);
    QCOMPARE(notes(), QStringList());
    fixture.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Receive;
        s.filePath = fixture.path(u"busy.c8"_s);
    });
    QCOMPARE(notes(), QStringList());
}

// A Start that cannot go says so in the status line and under the file, not only in the
// log, until the file changes.
void WindowTest::refusedStartSaysWhyWhereItWasAsked()
{
    UiFixture fixture;
    // More samples than any disk holds: only Start finds that out.
    fixture.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Receive;
        s.filePath = fixture.path(u"rec.c8"_s);
        s.limitSamples = true;
        s.sampleCount = 4'000'000'000'000'000;
    });
    Window w(fixture);
    w.view.show();
    RunStatusBar &bar = *w.view.runStatusBar();
    QVERIFY(!bar.showsWarning());

    QVERIFY(w.toolBar().startAction()->isEnabled());
    w.toolBar().startAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bar.showsWarning(), timeout);
    const QString reason = w.controller().log().lines().last();
    QVERIFY2(reason.startsWith(u"Not enough free space to record: "_s), qPrintable(reason));
    QCOMPARE(bar.text(), reason);
    QCOMPARE(w.transfer().fileNoteLabels().size(), 1);
    QCOMPARE(w.transfer().fileNoteLabels().first()->text(), reason);
    QCOMPARE(w.transfer().fileNoteLabels().first()->tone(), Tone::Red);

    fixture.store().update([&](TransferSettings &s) { s.filePath = fixture.path(u"other.c8"_s); });
    QVERIFY(!bar.showsWarning());
    QVERIFY(bar.text() != reason);
    QVERIFY(w.transfer().fileNoteLabels().isEmpty());
}

// Typed into the file field, a file that holds no samples Tidewell reads (or a recording
// named as another format) is refused before Start: Start is off, the reason stands under
// the command and at the field, and nothing runs.
void WindowTest::filesWithoutSamplesAreRefusedBeforeStart_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("SigMF metadata")
        << true << u"rec.sigmf-meta"_s
        << u"Cannot play rec.sigmf-meta: it is SigMF metadata, not samples; choose its "
           "recording, rec.sigmf-data."_s;
    QTest::newRow("a SigMF archive")
        << true << u"rec.sigmf"_s
        << u"Cannot play rec.sigmf: it is a SigMF archive (tar), which Tidewell does not read; "
           "unpack it first (tar -xf rec.sigmf) and choose the recording inside."_s;
    QTest::newRow("an unplayable datatype")
        << true << u"rec.sigmf-data"_s
        << u"Cannot play rec.sigmf-data: the sample format ri16_le (real-valued) is not "
           "supported; Tidewell plays ci8, ci16_le, cu8 and cf32_le."_s;
    QTest::newRow("an empty file")
        << true << u"empty.c8"_s << u"Cannot play empty.c8: it holds no samples."_s;
    QTest::newRow("less than one sample")
        << true << u"short.cf32"_s << u"Cannot play short.cf32: it holds no samples."_s;
    QTest::newRow("a folder") << true << u"folder.c8"_s
                              << u"Cannot play folder.c8: it is a folder, not a file."_s;
    QTest::newRow("a recording named as floats")
        << false << u"night.cf32"_s
        << u"A recording holds the HackRF's C8 samples, but the name night.cf32 says cf32_le "
           "samples: give it a .c8 name."_s;
    QTest::newRow("a recording named as metadata")
        << false << u"night.sigmf-meta"_s
        << u"A recording holds the HackRF's C8 samples, but the name night.sigmf-meta says "
           "SigMF metadata: give it a .c8 name."_s;
}

void WindowTest::filesWithoutSamplesAreRefusedBeforeStart()
{
    QFETCH(bool, transmit);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    UiFixture fixture;
    fixture.writeFile(u"rec.sigmf-data"_s, QByteArray(4000, '\1'));
    fixture.writeFile(u"rec.sigmf-meta"_s,
                      R"({"global": {"core:datatype": "ri16_le", "core:sample_rate": 2e6},
                          "captures": [{"core:sample_start": 0, "core:frequency": 1e8}],
                          "annotations": []})");
    fixture.writeFile(u"rec.sigmf"_s, QByteArray(10240, '\0'));
    fixture.writeFile(u"empty.c8"_s, QByteArray());
    fixture.writeFile(u"short.cf32"_s, QByteArray(7, '\1'));
    QVERIFY(QDir().mkpath(fixture.path(u"folder.c8"_s)));
    fixture.store().update([&](TransferSettings &s) {
        s.mode = transmit ? TransferMode::Transmit : TransferMode::Receive;
        s.filePath.clear();
    });
    Window w(fixture);
    w.view.show();
    QLineEdit *field = w.transfer().fileField();
    field->setFocus();
    QTest::keyClicks(field, fixture.path(name));
    QTRY_COMPARE(fixture.store().settings().filePath, fixture.path(name));

    QVERIFY(!w.toolBar().startAction()->isEnabled());
    if (transmit) {
        // Under the file too.
        const IconLabel *note = w.transfer().playbackNoteLabel();
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), u"Cannot play this file: "_s + reason.section(u": "_s, 1));
        // Laid out with the lines it wraps onto, though the row was shown and hidden again
        // with each character typed.
        QTRY_VERIFY(note->isVisible() && note->height() > 0);
        QTRY_VERIFY2(
            note->height() >= note->heightForWidth(note->width()),
            qPrintable(
                u"%1 px for %2"_s.arg(note->height()).arg(note->heightForWidth(note->width()))));
        // Nothing more to check before a Start that cannot be (its missing settings).
        QVERIFY(w.transfer().fileNoteLabels().isEmpty());
    }
    IconLabel *validation = w.view.commandBox()->validationMessage();
    QVERIFY(!validation->isHidden());
    QCOMPARE(validation->text(), reason);
    QCOMPARE(field->toolTip(), reason);
    // Ctrl+R as well: nothing starts, nothing is written.
    const QStringList before = TestSupport::entries(fixture.path(QString()));
    QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!w.controller().runner().isRunning() &&
            w.controller().phase() == RunController::Phase::Idle);
    QCOMPARE(TestSupport::entries(fixture.path(QString())), before);
}

// Other programs' recordings are read as their names say, and a name that says nothing is
// read as C8 with a word under the file, once; a file without capture settings says the
// form's frequency and rate are used.
void WindowTest::otherProgramsFilesAreReadByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("settings"); // as NAME.TXT; empty: none
    QTest::addColumn<QStringList>("notes");   // under the file
    QTest::addColumn<QString>("playbackNote");
    QTest::addColumn<double>("frequencyMHz");
    const QByteArray txt = "center_frequency=868000000\nsample_rate=2000000\n";
    QTest::newRow("cf32 with its settings")
        << u"rec.cf32"_s << txt << QStringList()
        << u"32-bit float file (cf32_le): it will be converted to C8 when playback starts."_s
        << 868.0;
    QTest::newRow("gqrx: the settings in the name")
        << u"gqrx_20240101_120000_433920000_2000000_fc.raw"_s << QByteArray() << QStringList()
        << u"32-bit float file (cf32_le): it will be converted to C8 when playback starts."_s
        << 433.92;
    QTest::newRow("a name that says nothing")
        << u"rec.bin"_s << txt << QStringList{assumedFormatNote()} << QString() << 868.0;
    QTest::newRow("no capture settings")
        << u"other.cs8"_s << QByteArray() << QStringList{noCaptureSettingsNote()} << QString()
        << 100.0;
    QTest::newRow("neither") << u"other.iq"_s << QByteArray()
                             << QStringList{assumedFormatNote(), noCaptureSettingsNote()}
                             << QString() << 100.0;
}

void WindowTest::otherProgramsFilesAreReadByName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, notes);
    QFETCH(QString, playbackNote);
    QFETCH(double, frequencyMHz);
    UiFixture fixture;
    const QString file = fixture.writeFile(name, QByteArray(8000, '\0'));
    if (!settings.isEmpty())
        fixture.writeFile(name.section(u'.', 0, 0) + u".TXT"_s, settings);
    fixture.store().update([](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.frequencyMHz = 100.0;
        s.sampleRateMHz = 2.0;
    });
    Window w(fixture);
    w.view.show();
    w.chooser.nextAnswer = file;
    chooseTransferFile(fixture.store(), w.chooser, &w.view);
    QTRY_COMPARE(fixture.store().settings().filePath, file);

    QCOMPARE(fixture.store().settings().frequencyMHz, frequencyMHz);
    QStringList shown;
    for (const IconLabel *label : w.transfer().fileNoteLabels())
        shown << label->text();
    QCOMPARE(shown, notes);
    IconLabel *note = w.transfer().playbackNoteLabel();
    QCOMPARE(note->isHidden() ? QString() : note->text(), playbackNote);
    if (!playbackNote.isEmpty())
        QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
    QVERIFY(w.toolBar().startAction()->isEnabled());
    // Another file: the notes were this file's.
    fixture.store().update([&](TransferSettings &s) { s.filePath = fixture.path(u"x.c8"_s); });
    QVERIFY(w.transfer().fileNoteLabels().isEmpty());
}

// After a transmit of big.c8, Receive does not offer big.c8 as the recording's file (Start
// and Replace would overwrite it): each mode keeps its own last file. And a transmit the
// sample limit cuts short says so before Start.
void WindowTest::eachModeKeepsItsOwnFile()
{
    UiFixture fixture;
    const QString big = fixture.writeFile(u"big.c8"_s, QByteArray(4'000'000, '\1'));
    fixture.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = big;
        s.otherModeFilePath.clear(); // as an older document reads
        s.sampleRateMHz = 2.0;
        s.limitSamples = true;
        s.sampleCount = 200'000;
    });
    Window w(fixture);
    w.view.show();
    QCOMPARE(w.view.runStatusBar()->text(),
             u"Air time 0.1 s of 1.0 s: limited to 200,000 samples"_s);

    w.transfer().modeSelector()->button(TransferMode::Receive)->click();
    QCOMPARE(fixture.store().settings().mode, TransferMode::Receive);
    QCOMPARE(w.transfer().fileField()->text(), QString());
    QVERIFY(!w.toolBar().startAction()->isEnabled());

    const QString capture = fixture.path(u"capture.c8"_s);
    QTest::keyClicks(w.transfer().fileField(), capture);
    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();
    QCOMPARE(w.transfer().fileField()->text(), big);
    w.transfer().modeSelector()->button(TransferMode::Receive)->click();
    QCOMPARE(w.transfer().fileField()->text(), capture);
    QCOMPARE(fileBytes(big).size(), 4'000'000);
}

void WindowTest::clearLogDuringRun()
{
    UiFixture fixture;
    Window w(fixture);
    w.view.show();
    TransferRunner &runner = w.controller().runner();
    OutputLog &output = w.controller().log();
    LogView &log = *w.view.outputBox()->log();

    qputenv("TIDEWELL_SIM_PRINT_LINES", "2500");
    w.toolBar().startAction()->trigger();
    qunsetenv("TIDEWELL_SIM_PRINT_LINES");
    QTRY_VERIFY_WITH_TIMEOUT(runner.isRunning(), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(output.lines().size(), qsizetype(OutputLog::maxLines), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(log.lineCount(), OutputLog::maxLines, timeout);
    QVERIFY(log.isScrolledToBottom());

    QVERIFY(w.toolBar().clearLogAction()->isEnabled());
    w.toolBar().clearLogAction()->trigger();
    QVERIFY(output.lines().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(log.lineCount(), 0, timeout);
    QCOMPARE(log.toPlainText(), QString());
    QCOMPARE(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
    QTRY_VERIFY(!w.toolBar().clearLogAction()->isEnabled());
    QVERIFY(runner.isRunning());

    // The tool's status lines keep coming after the clear, and the view shows them.
    QTRY_VERIFY_WITH_TIMEOUT(!output.lines().isEmpty(), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(log.toPlainText(), output.lines().join(u'\n'), timeout);

    w.toolBar().stopAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(log.toPlainText(), output.lines().join(u'\n'), timeout);
}

void WindowTest::replacingARecordingAsksFirst_data()
{
    // The key pressed in the question, as a Qt::Key value. Zero is free to mean a mouse click on
    // Replace, because the two rows that press a key have values other than zero.
    QTest::addColumn<int>("key"); // 0: click Replace
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return takes the default, Cancel") << int(Qt::Key_Return) << false;
    QTest::newRow("Replace") << 0 << true;
}

// A receive into an existing file starts only once the user has said to replace it; the
// monitor, which writes no file, never asks.
void WindowTest::replacingARecordingAsksFirst()
{
    QFETCH(int, key);
    QFETCH(bool, replaced);
    UiFixture fixture;
    const QString capture = fixture.writeFile(u"capture.c8"_s, "a capture to keep");
    const QString sidecar = fixture.writeFile(u"capture.TXT"_s, "its settings");
    Window w(fixture);
    w.view.show();
    TransferRunner &runner = w.controller().runner();
    const OutputLog &output = w.controller().log();

    w.toolBar().monitorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.controller().monitor().isMonitoring(), timeout);
    QVERIFY(!w.view.findChild<QMessageBox *>());
    QVERIFY(stopMonitor(w.controller().monitor()));

    w.toolBar().startAction()->trigger();
    QPointer<QMessageBox> box = w.view.findChild<QMessageBox *>(u"replaceQuestion"_s);
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), u"Replace the existing capture.c8?"_s);
    QVERIFY2(box->informativeText().startsWith(u"A new recording overwrites it and its settings "
                                               "file capture.TXT and its SigMF metadata "
                                               "capture.sigmf-meta, in "_s),
             qPrintable(box->informativeText()));
    QCOMPARE(box->defaultButton()->text(), u"Cancel"_s);
    QCOMPARE(box->escapeButton(), box->defaultButton());
    QAbstractButton *replace = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (button->text() == u"&Replace"_s)
            replace = button;
    // With its mnemonic: Alt+R answers it from the keyboard.
    QVERIFY(replace);
    QCOMPARE(replace->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
    QCOMPARE(box->buttons().size(), 2);
    // Nothing has started, nothing is written while the question is open.
    QVERIFY(!runner.isRunning() && !w.controller().isStarting());
    QVERIFY(output.lines().isEmpty());

    if (key)
        QTest::keyClick(box, Qt::Key(key));
    else
        replace->click();
    QTRY_VERIFY(!box);

    if (replaced) {
        QTRY_VERIFY_WITH_TIMEOUT(runner.isRunning(), timeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(capture).size() != qint64(sizeof "a capture to keep" - 1), timeout);
        w.toolBar().stopAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isRunning(), timeout);
        // The new capture's settings replace the old ones once it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(sidecar).startsWith("center_frequency="), timeout);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!runner.isRunning() && !w.controller().isStarting());
        QVERIFY2(output.lines().isEmpty(), qPrintable(output.lines().join(u'\n')));
        QCOMPARE(fileBytes(capture), "a capture to keep");
        QCOMPARE(fileBytes(sidecar), "its settings");
    }
}

// Drives the view from a bare OutputLog without a process, so the test decides exactly when lines
// arrive. flush() applies waiting lines at once, which lets the checks after it run without
// polling.
void WindowTest::logViewFollowsFloodAndScrolling()
{
    OutputLog runner;
    LogView log(runner);
    log.resize(500, 300);
    log.show();
    for (int i = 1; i <= 5000; ++i)
        runner.append(u"line %1"_s.arg(i));
    QTRY_COMPARE(log.lineCount(), OutputLog::maxLines);
    QCOMPARE(log.toPlainText(), runner.lines().join(u'\n'));
    QVERIFY(log.toPlainText().startsWith(u"line 3001\n"_s));
    QVERIFY(log.isScrolledToBottom());

    // Full log, reader scrolled up: new lines replace old ones, the view stays put.
    QScrollBar *bar = log.verticalScrollBar();
    bar->setValue(0);
    runner.append(u"line 5001"_s);
    log.flush();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(log.toPlainText(), runner.lines().join(u'\n'));

    // Back at the bottom, it follows the output again.
    bar->setValue(bar->maximum());
    runner.append(u"line 5002"_s);
    log.flush();
    QVERIFY(log.isScrolledToBottom());

    // Until the log is full, every change of the count scrolls down, even after scrolling up.
    runner.clear();
    // Starting again with 200 lines keeps the log well below its cap, so the line appended later
    // changes the count from 200 to 201.
    for (int i = 0; i < 200; ++i)
        runner.append(u"again %1"_s.arg(i));
    log.flush();
    bar->setValue(0);
    runner.append(u"one more"_s);
    log.flush();
    QVERIFY(log.isScrolledToBottom());
    QCOMPARE(log.toPlainText(), runner.lines().join(u'\n'));
}

void WindowTest::logStaysAtEndWhenItsBoxShrinks()
{
    OutputLog runner;
    LogView log(runner);
    log.resize(600, 400);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    for (int i = 1; i <= 300; ++i)
        runner.append(u"line %1 with some words so that a narrow box wraps it"_s.arg(i));
    log.flush();
    QScrollBar *bar = log.verticalScrollBar();
    QVERIFY(log.isScrolledToBottom() && log.isFollowingEnd());

    // Shorter, then narrower (more wrapped lines): still at the end.
    log.resize(600, 150);
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_VERIFY(log.isScrolledToBottom());
    const int before = bar->maximum();
    log.resize(250, 150);
    QTRY_VERIFY(bar->maximum() > before);
    QTRY_VERIFY(log.isScrolledToBottom());

    // A reader who scrolled up stays where they are.
    bar->setValue(bar->maximum() / 2);
    QVERIFY(!log.isFollowingEnd());
    const int reading = bar->value();
    const int range = bar->maximum();
    log.resize(250, 100);
    QTRY_VERIFY(bar->maximum() > range); // fewer lines show: the range has grown
    QCOMPARE(bar->value(), reading);
}

// Record on signal's captures list at the smallest size: the spectrum keeps its readable
// minimum and the list shows a few rows, the newest in view, scrolling for the rest.
void WindowTest::capturesListAtTheSmallestSize()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    MainWindow &window = *shell.mainWindow();
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    shell.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ContentView &content = *window.content();
    CaptureList &captures = content.recordOnSignal().captures();
    for (int i = 1; i <= 12; ++i) {
        HuntCapture capture;
        capture.number = i;
        capture.firstSampleTime = QDateTime::currentDateTimeUtc();
        capture.sampleRateHz = 2e6;
        capture.pairs = 2'000'000;
        capture.finished = true;
        capture.path = fixture.path(u"capture-%1.c8"_s.arg(i));
        captures.note(capture);
    }
    CaptureListView *list = content.captureListView();
    QTRY_VERIFY(list->isVisible());
    const SpectrumPlot *plot = content.spectrumPanel()->plot();
    QTableView *table = list->table();
    for (const bool waterfall : {false, true}) {
        if (content.spectrumPanel()->showWaterfall()->isChecked() != waterfall)
            content.spectrumPanel()->showWaterfall()->click();
        for (const QSize size : {QSize(200, 200), QSize(910, 512), QSize(1400, 900)}) {
            window.resize(size);
            QTRY_VERIFY(window.width() >= window.minimumSizeHint().width());
            QCoreApplication::processEvents();
            const QString where =
                u"%1x%2, waterfall %3"_s.arg(window.width()).arg(window.height()).arg(waterfall);
            QVERIFY2(plot->height() >= plot->minimumHeight(), qPrintable(where));
            // Two rows at the least, the newest whole, and never more than its few rows.
            const QRect newest = table->visualRect(captures.index(captures.rowCount() - 1, 0));
            QVERIFY2(table->viewport()->height() >=
                         CaptureListView::minimumRows *
                             table->verticalHeader()->defaultSectionSize(),
                     qPrintable(where));
            QVERIFY2(table->viewport()->rect().contains(newest), qPrintable(where));
            QVERIFY2(list->height() <= list->sizeHint().height(), qPrintable(where));
        }
    }
}

void WindowTest::minimumSizes()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    MainWindow &window = *shell.mainWindow();
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    shell.showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"Tidewell"_s);
    ContentView &content = *window.content();
    QCOMPARE(content.form()->width(), TransferForm::formWidth);

    // Small enough for a 1366x768 screen at 150 % (910x512 points less the frame) in both
    // modes, with everything the form holds shown.
    for (const TransferMode mode : {TransferMode::Receive, TransferMode::Transmit}) {
        shell.store().update([&](TransferSettings &s) {
            s.mode = mode;
            s.limitSamples = true;
            s.filePath = fixture.path(u"a-rather-long-folder-name/another-one/capture.c16"_s);
        });
        // Within a 1600x1000 screen at a scale of 2 (800x500 points), its frame included.
        const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
        QVERIFY2(minimum.width() <= 780 && minimum.height() <= 460,
                 qPrintable(u"%1x%2"_s.arg(minimum.width()).arg(minimum.height())));
    }

    // Asked to shrink below that, the window keeps its minimum; the form scrolls instead of
    // being cut off, and the command, signal level and output stay in view.
    shell.store().update([](TransferSettings &s) { s.mode = TransferMode::Receive; });
    window.resize(200, 200);
    QTRY_VERIFY(window.width() >= window.minimumSizeHint().width());
    QTRY_VERIFY(window.height() >= window.minimumSizeHint().height());
    QVERIFY(window.width() <= 800 && window.height() <= 600);
    // The form scrolls when it is taller than the window allows (with the spectrum's share
    // of the height it may just fit); either way its last row can be brought into view.
    QScrollBar *formBar = content.formScrollArea()->verticalScrollBar();
    QTRY_VERIFY(content.formScrollArea()->viewport()->height() > 0 &&
                (formBar->maximum() > 0 ||
                 content.form()->height() <= content.formScrollArea()->viewport()->height()));
    formBar->setValue(formBar->maximum());
    QWidget *antenna = content.form()->gainSection()->antennaPowerToggle();
    const QPoint bottom = antenna->mapTo(content.formScrollArea()->viewport(), QPoint(0, 0));
    QVERIFY(bottom.y() + antenna->height() <= content.formScrollArea()->viewport()->height());
    // The column scrolls rather than squeezing its views: each can be brought into view
    // whole, and the spectrum keeps its readable height.
    QScrollArea *column = content.columnScrollArea();
    for (QGroupBox *box : QList<QGroupBox *>{content.commandBox(), content.signalLevelGroup(),
                                             content.spectrumGroup(), content.outputBox()}) {
        const auto shown = [&] {
            return QRect(box->mapTo(column->viewport(), QPoint(0, 0)), box->size());
        };
        // Each pass of the layout may still move the box: ask again until it has settled.
        const auto inView = [&] {
            column->ensureWidgetVisible(box, 0, 0);
            const QRect r = shown();
            const bool whole = r.top() >= 0 && r.bottom() < column->viewport()->height();
            return whole || (box->height() > column->viewport()->height() &&
                             r.intersects(column->viewport()->rect()));
        };
        QTRY_VERIFY2(inView(), qPrintable(u"%1 %2..%3 in %4"_s.arg(box->title())
                                              .arg(shown().top())
                                              .arg(shown().bottom())
                                              .arg(column->viewport()->height())));
        // Wrapped text needs a height for the width it has.
        const int needed = box->hasHeightForWidth() ? box->heightForWidth(box->width())
                                                    : box->minimumSizeHint().height();
        QVERIFY2(box->height() >= needed, box->metaObject()->className());
    }
    const SpectrumPlot *plot = content.spectrumPanel()->plot();
    QCOMPARE_GE(plot->height(), plot->minimumHeight());

    // However long the file's path (the temporary folder's differs from one machine to
    // the next), the command box at the smallest size has the height its wrapped command
    // needs, and the command breaks between words, unless a word is wider than the box.
    // One character more at a time moves every later word across a line's end; each is
    // shown wide first, as a window is opened and then made small.
    SelectableText *command = content.commandBox()->command();
    for (int extra = 0; extra <= 50; ++extra) {
        const QString path = fixture.path(u"a-rather-long-folder-name/"_s + QString(extra, u'x') +
                                          u"/capture.c16"_s);
        window.resize(1200, 900);
        shell.store().update([&](TransferSettings &s) { s.filePath = path; });
        QTRY_COMPARE(window.width(), 1200);
        window.resize(200, 200);
        QTRY_VERIFY(window.height() <= 600);
        QVERIFY2(command->text().contains(path), qPrintable(command->text()));
        QGroupBox *box = content.commandBox();
        // Right from the first pass after the resize, not a pass later.
        QCoreApplication::processEvents();
        // Every wrapped line in view: the text never scrolls inside its box.
        const int hidden = command->verticalScrollBar()->maximum();
        const int needed = box->hasHeightForWidth() ? box->heightForWidth(box->width())
                                                    : box->minimumSizeHint().height();
        QVERIFY2(hidden == 0 && box->height() >= needed,
                 qPrintable(u"path of %1 characters: box %2 for %3, %4 px of the command hidden"_s
                                .arg(path.size())
                                .arg(box->height())
                                .arg(needed)
                                .arg(hidden)));
        const QString text = command->text();
        const QList<int> wordStarts = commandWordStarts(text);
        const int room = command->viewport()->width();
        for (const int start : command->lineStarts().mid(1)) {
            if (wordStarts.contains(start))
                continue;
            int wordStart = 0;
            for (const int w : wordStarts)
                if (w < start)
                    wordStart = w;
            const int wordEnd = int(text.indexOf(u' ', start));
            const QString word = text.mid(wordStart, wordEnd < 0 ? -1 : wordEnd - wordStart);
            QVERIFY2(command->fontMetrics().horizontalAdvance(word) > room,
                     qPrintable(u"a break inside \"%1\""_s.arg(word)));
        }
    }

    // While monitoring, the read-outs wrap in the narrow column; the level group still
    // shows the whole meter, every read-out and the advice, and the spectrum keeps its
    // minimum height.
    content.controller().startMonitoring();
    const SignalLevelPanel *panel = content.findChild<SignalLevelPanel *>();
    QTRY_VERIFY_WITH_TIMEOUT(panel->readOuts()->isVisible(), timeout);
    window.resize(200, 200);
    QTRY_VERIFY(window.height() >= window.minimumSizeHint().height());
    QVERIFY(window.width() <= 800 && window.height() <= 600);
    column->ensureWidgetVisible(content.signalLevelGroup(), 0, 0);
    const QWidget *group = content.signalLevelGroup();
    QList<const QWidget *> parts{panel->meter(), panel->advice()};
    for (const QObject *child : panel->readOuts()->children())
        if (child->isWidgetType())
            parts.append(static_cast<const QWidget *>(child));
    QTRY_VERIFY(std::ranges::all_of(parts, [&](const QWidget *part) {
        const QRect shown(part->mapTo(group, QPoint(0, 0)), part->size());
        return part->isVisible() && group->contentsRect().contains(shown) &&
               part->parentWidget()->rect().contains(part->geometry()) &&
               part->height() >= (part->hasHeightForWidth() ? part->heightForWidth(part->width())
                                                            : part->minimumSizeHint().height());
    }));
    QCOMPARE_GE(content.spectrumGroup()->height(), content.spectrumGroup()->minimumHeight());
    QVERIFY(stopMonitor(content.controller().monitor()));
}

// Covers the shell's life in three launches: one with nothing stored, one with edits in both
// windows and a running transfer that is closed, and one that reads the edits back. Each shell
// lives in its own block, so it is destroyed before the next step looks at the files.
void WindowTest::shellSharesOneStoreAndQuitStopsTransfer()
{
    UiFixture fixture;
    QFile::remove(fixture.preferencesFile());
    fixture.relaunch();
    ScriptedFileChooser chooser;
    {
        // A launch with nothing stored shows the defaults and writes nothing.
        AppShell shell(fixture.preferences(), chooser);
        QCOMPARE(shell.store().settings().frequencyMHz, 100.0);
        // Writes out whatever is pending, so a missing file shows that nothing was stored and not
        // merely that writing was late.
        fixture.preferences().sync();
        QVERIFY(!QFile::exists(fixture.preferencesFile()));
    }

    const QString marker = fixture.path(u"interrupted"_s);
    // The script creates this file after installing its interrupt handler, and the handler writes
    // the marker file. Its short sleeps matter because a shell runs a trap only once the current
    // command has ended.
    const QString ready = fixture.path(u"ready"_s);
    // The tool says when its handler is in place, so the interrupt cannot come before it.
    const QString tool =
        fixture.writeScript(u"tool"_s, u"trap 'echo yes > \"%1\"; exit 0' INT\ntouch \"%2\"\n"
                                       u"while :; do sleep 0.05; done"_s.arg(marker, ready));
    // Declared outside the block and as a QPointer, because the window deletes itself on close and
    // the test has to see that happen.
    QPointer<MainWindow> window;
    {
        AppShell shell(fixture.preferences(), chooser);
        window = shell.mainWindow();
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        shell.showMainWindow();
        SettingsView &settings = *shell.settingsDialog()->view();
        ContentView &content = *window->content();

        // One edit in each window, on the same store.
        settings.pathField()->setText(tool);
        // QLineEdit emits textEdited only for edits by the user and not for setText, so the test
        // emits it itself. The serial number below is typed with key events and needs no such
        // help.
        Q_EMIT settings.pathField()->textEdited(tool);
        QTest::keyClicks(settings.serialField(), u"abc123"_s);
        // The edits were made in the settings window and show in the main window's command, which
        // proves that both work on one store.
        QVERIFY(content.commandBox()->command()->text().startsWith(tool + u" -d abc123 "_s));
        content.form()->transferSection()->fileField()->setText(fixture.path(u"shell.c8"_s));
        Q_EMIT content.form()->transferSection()->fileField()->textEdited(
            fixture.path(u"shell.c8"_s));

        // The menu opens the settings window without blocking.
        QAction *preferencesAction = nullptr;
        for (QAction *menu : window->menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->menuRole() == QAction::PreferencesRole)
                    preferencesAction = item;
        QVERIFY(preferencesAction);
        preferencesAction->trigger();
        QVERIFY(shell.settingsDialog()->isVisible());
        QVERIFY(!shell.settingsDialog()->isModal());

        // Closing the main window ends its transfer and deletes the window.
        content.toolBar()->startAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(content.controller().runner().isRunning(), timeout);
        // Closing before the handler is installed would let the interrupt end the script without
        // writing the marker, so this wait has to come before close().
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), timeout);
        window->close();
        // The window goes only after the transfer has been ended, so its deletion is polled.
        // References into it, such as content, must not be used from here on.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), timeout);
        // The marker shows that the tool was ended by an interrupt that it could handle, and not
        // killed outright.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), timeout);
    }

    // Both edits survive a relaunch.
    fixture.relaunch();
    QCOMPARE(fixture.store().settings().executablePath, tool);
    QCOMPARE(fixture.store().settings().serialNumber, u"abc123"_s);
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"shell.c8"_s));
}

void WindowTest::closingShowsStoppingUntilToolHasEnded()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    // A tool that only the terminate request ends, 3 s after the interrupt.
    fixture.store().update([](TransferSettings &s) { s.limitSamples = false; });
    qputenv("TIDEWELL_SIM_IGNORE_SIGINT", "1");
    const auto unset = qScopeGuard([] { qunsetenv("TIDEWELL_SIM_IGNORE_SIGINT"); });
    AppShell shell(fixture.preferences(), chooser);
    QPointer<MainWindow> window = shell.mainWindow();
    shell.showMainWindow();
    ContentView &content = *window->content();
    RunController &controller = content.controller();
    content.toolBar()->startAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(controller.runner().isRunning(), timeout);
    const qint64 pid = controller.runner().pid();
    QVERIFY(pid > 0);
    // Its first status line: it ignores the interrupt by then.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.log().lines().last().startsWith(u"$ "_s), timeout);

    QAction *quit = nullptr;
    for (QAction *menu : window->menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (item->menuRole() == QAction::QuitRole)
                quit = item;
    QVERIFY(quit);
    quit->trigger();
    // Still there, saying so, while the tool is being ended.
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(controller.phase(), RunController::Phase::Finishing);
    QCOMPARE(content.outputBox()->statusText(), u"Stopping before quitting"_s);
    QCOMPARE(controller.log().lines().last(), u"Stopping before quitting\u2026"_s);
    // So it stays until the tool is terminated, 3 s after the interrupt.
    std::optional<QString> statusWhenTerminating;
    connect(&controller.log(), &OutputLog::linesAppended, this, [&](const QStringList &lines) {
        if (window && window->isVisible() &&
            lines.contains(u"Process did not exit after interrupt; terminating."_s))
            statusWhenTerminating = content.outputBox()->statusText();
    });
    QTRY_VERIFY_WITH_TIMEOUT(statusWhenTerminating.has_value(), timeout);
    QCOMPARE(*statusWhenTerminating, u"Stopping before quitting"_s);

    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), timeout);
    QVERIFY(::kill(pid_t(pid), 0) == -1);
}

// A wrapped label that becomes visible on a mode switch can be laid out with a height that does
// not match its width. The .c16 input makes the note appear in transmit mode, and its height is
// compared with what its text needs at the width it was given.
void WindowTest::transferNoteHasItsHeightAfterModeSwitch()
{
    UiFixture fixture;
    const QString wide = fixture.writeFile(u"wide.c16"_s, QByteArray(64, '\0'));
    Window w(fixture);
    w.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    fixture.store().update([&](TransferSettings &s) { s.filePath = wide; });
    // Lets the receive layout settle first, so the note really appears in a finished layout when
    // the mode changes.
    QCoreApplication::processEvents();

    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();
    IconLabel *note = w.transfer().playbackNoteLabel();
    QVERIFY(w.transfer().isRowShown(note));
    // Laid out with the height its wrapped text needs, without any resize of the window.
    QTRY_VERIFY(note->isVisible() && note->height() > 0);
    QTRY_COMPARE(note->height(), note->heightForWidth(note->width()));
    // Equality alone could hold for a uselessly small value, so the note also has to be at least
    // one line of text high.
    QVERIFY(note->height() >= note->fontMetrics().height());
    // And again after a round trip through receive.
    w.transfer().modeSelector()->button(TransferMode::Receive)->click();
    // Without this the two mode changes could merge into one layout pass, and the note would never
    // have been gone.
    QCoreApplication::processEvents();
    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();
    QTRY_COMPARE(note->height(), note->heightForWidth(note->width()));
}

// The mode selector is disabled while a run goes on; the chosen segment's label stays
// readable on its tint, in a light palette and a dark one whose disabled text is dim.
void WindowTest::chosenModeReadsWhileARunGoesOn()
{
    QPalette dark;
    dark.setColor(QPalette::Button, QColor(58, 58, 62));
    dark.setColor(QPalette::ButtonText, QColor(225, 225, 228));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 125));
    for (const QPalette &palette : {QApplication::palette(), dark}) {
        ModeSelector selector;
        selector.setPalette(palette);
        selector.setMode(TransferMode::Transmit);
        selector.setEnabled(false);
        QCoreApplication::processEvents(); // the palette's change is followed once queued
        const QPalette chosen = selector.button(TransferMode::Transmit)->palette();
        const double ratio = contrast(chosen.color(QPalette::Disabled, QPalette::ButtonText),
                                      chosen.color(QPalette::Disabled, QPalette::Button));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        // Still the chosen one: not the other segment's colour.
        QVERIFY(chosen.color(QPalette::Disabled, QPalette::Button) !=
                selector.button(TransferMode::Receive)
                    ->palette()
                    .color(QPalette::Disabled, QPalette::Button));
    }
}

// What a monitor or a run said goes with it: a monitor's failure is not shown after a
// good recording, and a run that failed before its first samples leaves no "Waiting for
// samples…" on the spectrum.
void WindowTest::endedRunsAndMonitorsLeaveNoStaleWords()
{
    UiFixture fixture;
    const QString failing = fixture.writeScript(
        u"failing"_s, u"echo 'hackrf_open() failed: HACKRF_ERROR_NOT_FOUND (-5)' >&2\nexit 1\n"_s);
    fixture.store().update([&](TransferSettings &s) {
        s.executablePath = failing;
        s.mode = TransferMode::Receive;
        s.filePath = fixture.path(u"capture.c8"_s);
        s.limitSamples = true;
        s.sampleCount = 400'000;
    });
    Window w(fixture);
    w.view.show();
    RunController &controller = w.controller();
    const IconLabel *advice = w.view.signalLevelPanel()->advice();
    const SpectrumDisplay *spectrum = w.view.spectrumDisplay();
    controller.startMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(controller.monitor().errorMessage().has_value(), timeout);
    QVERIFY(advice->text().startsWith(u"Monitoring stopped: "_s));
    QVERIFY(!spectrum->hasSource());

    controller.startRun();
    QTRY_VERIFY_WITH_TIMEOUT(controller.phase() == RunController::Phase::Idle &&
                                 !controller.runner().isRunning() && !controller.activeRun(),
                             timeout);
    QVERIFY(!spectrum->hasSource());

    fixture.store().update(
        [](TransferSettings &s) { s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM); });
    controller.startMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(controller.monitor().errorMessage().has_value() ||
                                 controller.monitor().levelStatus().has_value(),
                             timeout);
    QVERIFY(!controller.monitor().errorMessage());
    QVERIFY(stopMonitor(controller.monitor()));
    // A failed monitor, then a good recording.
    fixture.store().update([&](TransferSettings &s) { s.executablePath = failing; });
    controller.startMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(controller.monitor().errorMessage().has_value(), timeout);
    fixture.store().update(
        [](TransferSettings &s) { s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM); });
    controller.startRun();
    QTRY_VERIFY_WITH_TIMEOUT(controller.activeRun().has_value(), timeout);
    QTRY_VERIFY_WITH_TIMEOUT(
        controller.phase() == RunController::Phase::Idle && !controller.activeRun(), timeout);
    QVERIFY(QFileInfo(fixture.path(u"capture.c8"_s)).size() > 0);
    QVERIFY2(!advice->text().startsWith(u"Monitoring stopped"_s), qPrintable(advice->text()));
}

void WindowTest::tabOrderFollowsReading()
{
    UiFixture fixture;
    Window w(fixture);
    w.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    TransferSection &t = w.transfer();
    GainSection &g = *w.view.form()->gainSection();
    RadioSection &r = *w.view.form()->radioSection();
    fixture.store().update([](TransferSettings &s) { s.limitSamples = true; });

    // Receive mode, as a keyboard user meets the controls.
    // The mode's segments are one stop, at the chosen one (the arrow keys move between them).
    const QList<QWidget *> expected{t.modeSelector()->button(TransferMode::Receive),
                                    t.fileField(),
                                    t.chooseButton(),
                                    t.nameButton(),
                                    t.c16Toggle(),
                                    t.limitToggle(),
                                    t.samplesField(),
                                    r.frequencyField(),
                                    r.sampleRateField(),
                                    r.filterPicker(),
                                    r.correctionField(),
                                    g.lnaSlider()->slider(),
                                    g.vgaSlider()->slider(),
                                    g.ampToggle(),
                                    g.antennaPowerToggle(),
                                    w.view.commandBox()->command(),
                                    w.view.outputBox()->log()};
    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> walked{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    auto names = [](const QList<QWidget *> &widgets) {
        QStringList out;
        for (QWidget *widget : widgets)
            out << (widget ? QString::fromLatin1(widget->metaObject()->className()) + u':' +
                                 widget->accessibleName()
                           : u"none"_s);
        return out;
    };
    QCOMPARE(names(walked), names(expected));
    QCOMPARE(walked, expected);

    // The gain slider shows it has the keyboard: focus changes its picture.
    QSlider *lna = g.lnaSlider()->slider();
    lna->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(lna->hasFocus());
    const QImage focused = lna->grab().toImage();
    g.vgaSlider()->slider()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!lna->hasFocus());
    QVERIFY(lna->grab().toImage() != focused);
}

void WindowTest::sectionsShareOneLabelColumn()
{
    UiFixture fixture;
    Window w(fixture);
    w.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    fixture.store().update([](TransferSettings &s) { s.limitSamples = true; });
    QCoreApplication::processEvents();
    // The fields of every section start at the same distance from the form's edge.
    const QList<QWidget *> fields{w.transfer().modeSelector(), w.transfer().samplesField(),
                                  w.view.form()->radioSection()->frequencyField(),
                                  w.view.form()->radioSection()->filterPicker(),
                                  w.view.form()->gainSection()->lnaSlider()};
    QList<int> lefts;
    // The fields have different parents, so their left edges are mapped to the form before they
    // are compared. A set drops equal values, so a size of 1 means that they all line up.
    for (QWidget *field : fields)
        lefts << field->mapTo(w.view.form(), QPoint(0, 0)).x();
    QCOMPARE(QSet<int>(lefts.begin(), lefts.end()).size(), 1);
    // The column has to be wide enough for this label in the font in use, so the width is measured
    // and not fixed in pixels.
    QVERIFY(w.view.form()->labelColumnWidth() >=
            w.view.fontMetrics().horizontalAdvance(u"Sample Rate (MHz)"_s));
}

void WindowTest::toolbarButtonsKeepTheirPlaces()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    MainWindow window(fixture.store(), chooser);
    // The window lives on the stack, so it must not delete itself when it is closed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TransferToolBar &bar = *window.content()->toolBar();
    // Lambdas and not stored rectangles, because the toolbar moves its buttons again after each
    // change of visibility and the position has to be read afresh.
    auto startLeft = [&] { return bar.widgetForAction(bar.startAction())->geometry().left(); };
    auto clearLeft = [&] { return bar.widgetForAction(bar.clearLogAction())->geometry().left(); };
    const int start = startLeft();
    const int clear = clearLeft();

    bar.monitorAction()->trigger();
    QTRY_VERIFY(bar.stopMonitoringAction()->isVisible());
    QTRY_COMPARE(startLeft(), start);
    QCOMPARE(clearLeft(), clear);
    // Equal widths are what keep the buttons to the right in place when one item replaces the
    // other.
    QCOMPARE(bar.widgetForAction(bar.stopMonitoringAction())->width(),
             bar.widgetForAction(bar.monitorAction())->width());
    QVERIFY(stopMonitor(window.content()->controller().monitor()));
    QTRY_VERIFY(bar.monitorAction()->isVisible());
    QTRY_COMPARE(startLeft(), start);
    // Start and Stop share a slot too.
    QCOMPARE(bar.widgetForAction(bar.stopAction())->minimumWidth(),
             bar.widgetForAction(bar.startAction())->minimumWidth());
}

// Turning antenna power on needs a confirmation, turning it off does not, and a value already
// stored as on is accepted without asking. The first window lives in its own block, so it is gone
// before the relaunch reads the stored value.
void WindowTest::antennaPowerAsksFirstAndWarnsWhileOn()
{
    UiFixture fixture;
    {
        ScriptedFileChooser chooser;
        MainWindow window(fixture.store(), chooser);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Only gives this window the w.view form that the other tests use.
        struct
        {
            ContentView &view;
        } w{*window.content()};
        QCheckBox *toggle = w.view.form()->gainSection()->antennaPowerToggle();
        QVERIFY(toggle->toolTip().contains(u"damaged"_s));
        QVERIFY(w.view.form()->gainSection()->ampToggle()->toolTip().contains(u"overloads"_s));
        QVERIFY(w.view.toolBar()->antennaPowerWarning()->isHidden());

        // Waits for the question by its object name and clicks the button with the given text. The
        // checks in here return from the lambda only, but a failure is still recorded for the
        // test.
        auto answer = [&](const QString &button) {
            QMessageBox *question = nullptr;
            QTRY_VERIFY((question = window.findChild<QMessageBox *>(u"antennaPowerQuestion"_s)));
            QVERIFY(question->informativeText().contains(u"damaged"_s));
            for (QAbstractButton *b : question->buttons())
                if (b->text() == button)
                    b->click();
        };
        // Declined: stays off, nothing saved.
        toggle->click();
        // The click does not count until it is confirmed: the box has to be unchecked again while
        // the question is still open.
        QVERIFY(!toggle->isChecked());
        answer(u"Cancel"_s);
        // The old question has to be deleted before the next click, or the next lookup could find
        // it in place of the new one.
        QTRY_VERIFY(!window.findChild<QMessageBox *>(u"antennaPowerQuestion"_s));
        QVERIFY(!fixture.store().settings().antennaPowerEnabled);
        QVERIFY(!toggle->isChecked());

        // Confirmed: on, and the toolbar says so.
        toggle->click();
        answer(u"Turn On"_s);
        QTRY_VERIFY(fixture.store().settings().antennaPowerEnabled);
        QVERIFY(toggle->isChecked());
        QTRY_VERIFY(w.view.toolBar()->antennaPowerWarning()->isVisible());
        QVERIFY(w.view.toolBar()->antennaPowerWarning()->text().contains(u"Antenna power"_s));
        // At the toolbar's end, beyond every button.
        QWidget *warning = w.view.toolBar()->antennaPowerWarning();
        // The right edge has to lie within 40 pixels of the toolbar's end, which leaves room for
        // margins.
        QVERIFY(warning->geometry().right() >= w.view.toolBar()->width() - 40);

        // Off needs no question.
        toggle->click();
        QVERIFY(!fixture.store().settings().antennaPowerEnabled);
        QVERIFY(!window.findChild<QMessageBox *>(u"antennaPowerQuestion"_s));
        QTRY_VERIFY(w.view.toolBar()->antennaPowerWarning()->isHidden());
        // Leaves the option stored as on, without the dialog, for the relaunch below.
        fixture.store().update([](TransferSettings &s) { s.antennaPowerEnabled = true; });
    }
    // Stored on: the warning is there from the start, and the stored value is kept.
    fixture.relaunch();
    QVERIFY(fixture.store().settings().antennaPowerEnabled);
    ScriptedFileChooser chooser;
    MainWindow again(fixture.store(), chooser);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.resize(800, 600);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.content()->toolBar()->antennaPowerWarning()->isVisible());
}

// Antenna power kept on from the last session asks, at the first Monitor or Start, the
// question that switching it on asks; Return takes Cancel, which turns it off and runs
// nothing. Once confirmed, later runs do not ask again.
void WindowTest::antennaPowerFromBeforeAsksAtTheFirstRun_data()
{
    QTest::addColumn<bool>("monitor"); // else Start, of a receive
    QTest::newRow("Monitor") << true;
    QTest::newRow("Start") << false;
}

void WindowTest::antennaPowerFromBeforeAsksAtTheFirstRun()
{
    QFETCH(bool, monitor);
    UiFixture fixture;
    fixture.store().update([&](TransferSettings &s) {
        s.antennaPowerEnabled = true;
        s.filePath = fixture.path(u"rec.c8"_s);
        s.limitSamples = true;
        s.sampleCount = 20000;
    });
    fixture.relaunch();
    ScriptedFileChooser chooser;
    MainWindow window(fixture.store(), chooser);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TransferToolBar &bar = *window.content()->toolBar();
    RunController &controller = window.content()->controller();
    QAction *action = monitor ? bar.monitorAction() : bar.startAction();
    const auto question = [&window] {
        return window.findChild<QMessageBox *>(u"antennaPowerQuestion"_s);
    };

    // Return: Cancel, the default. Antenna power goes off and nothing runs.
    action->trigger();
    QTRY_VERIFY(question());
    QVERIFY(!controller.monitor().isMonitoring() && !controller.runner().isRunning());
    QTest::keyClick(question(), Qt::Key_Return);
    QTRY_VERIFY(!question());
    QVERIFY(!fixture.store().settings().antennaPowerEnabled);
    QVERIFY(!controller.monitor().isMonitoring() && !controller.runner().isRunning());
    QVERIFY(!QFileInfo::exists(fixture.path(u"rec.c8"_s)));
    QVERIFY(!controller.log().lines().join(u'\n').contains(u"-p 1"_s));

    // On again from the earlier session: Turn On runs it, with the voltage.
    fixture.store().update([](TransferSettings &s) { s.antennaPowerEnabled = true; });
    fixture.relaunch();
    MainWindow next(fixture.store(), chooser);
    next.setAttribute(Qt::WA_DeleteOnClose, false);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    TransferToolBar &nextBar = *next.content()->toolBar();
    RunController &nextController = next.content()->controller();
    (monitor ? nextBar.monitorAction() : nextBar.startAction())->trigger();
    QMessageBox *asked = nullptr;
    QTRY_VERIFY((asked = next.findChild<QMessageBox *>(u"antennaPowerQuestion"_s)));
    for (QAbstractButton *button : asked->buttons())
        if (button->text() == u"Turn On"_s)
            button->click();
    if (monitor) {
        QTRY_VERIFY_WITH_TIMEOUT(nextController.monitor().isMonitoring(), 10000);
        const QStringList arguments = nextController.monitor().arguments();
        QVERIFY(arguments.indexOf(u"-p"_s) >= 0 &&
                arguments.value(arguments.indexOf(u"-p"_s) + 1) == u"1"_s);
    } else {
        const QString running = u"-r "_s + fixture.path(u"rec.c8"_s);
        QTRY_VERIFY_WITH_TIMEOUT(nextController.log().lines().join(u'\n').contains(running), 10000);
        QVERIFY(nextController.log().lines().join(u'\n').contains(u" -p 1 "_s));
    }
    QVERIFY(fixture.store().settings().antennaPowerEnabled);
    // Confirmed for the session: the next run does not ask.
    if (monitor) {
        nextBar.stopMonitoringAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(nextBar.monitorAction()->isEnabled(), 10000);
        QTRY_VERIFY(!next.findChild<QMessageBox *>(u"antennaPowerQuestion"_s));
        nextBar.monitorAction()->trigger();
        QVERIFY(!next.findChild<QMessageBox *>(u"antennaPowerQuestion"_s));
        QTRY_VERIFY_WITH_TIMEOUT(nextController.monitor().isMonitoring(), 10000);
        nextController.stopMonitoring();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!nextController.monitor().isMonitoring() &&
                                 nextController.phase() == RunController::Phase::Idle,
                             10000);
}

void WindowTest::neutralTextLosesItsTint()
{
    UiFixture fixture;
    Window w(fixture);
    w.view.show();
    IconLabel &advice = *w.view.findChild<SignalLevelPanel *>()->advice();
    auto textColour = [&] { return advice.textLabel()->palette().color(QPalette::WindowText); };
    const QColor idle = textColour();
    // A measurement tints it; stopping brings back the neutral colour, not a dimmed tint.
    w.toolBar().monitorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(advice.tone() != Tone::Secondary || advice.hasIcon(), timeout);
    QTRY_VERIFY_WITH_TIMEOUT(advice.hasIcon(), timeout);
    QVERIFY(textColour() != idle);
    QVERIFY(stopMonitor(w.controller().monitor()));
    QTRY_COMPARE(advice.tone(), Tone::Secondary);
    QCOMPARE(textColour(), idle);
    QCOMPARE(idle, toneColor(Tone::Secondary, w.view.palette()));

    // A dark palette gets colours made for it, and the views follow a switch.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    const QPalette light = QApplication::palette();
    QVERIFY(isDarkPalette(dark) && !isDarkPalette(light));
    for (const Tone tone : {Tone::Orange, Tone::Red, Tone::Green, Tone::Yellow, Tone::Secondary}) {
        const double onDark = std::abs(toneColor(tone, dark).lightnessF() -
                                       dark.color(QPalette::Window).lightnessF());
        const double onLight = std::abs(toneColor(tone, light).lightnessF() -
                                        light.color(QPalette::Window).lightnessF());
        QVERIFY2(onDark > 0.3 && onLight > 0.3, qPrintable(QString::number(int(tone))));
    }
    QApplication::setPalette(dark);
    QTRY_COMPARE(textColour(), toneColor(Tone::Secondary, dark));
    QApplication::setPalette(light);
    QTRY_COMPARE(textColour(), idle);
}

// Goes through what a drop can mean: a file becomes the transmit source, metadata stands for its
// recording, Shift makes the path a capture name, and a folder receives a generated name. What is
// dropped and the modifier decide the mode, whatever it was before.
void WindowTest::dropsSetTheFile()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    MainWindow window(fixture.store(), chooser);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString recording = fixture.writeFile(u"dropped.c8"_s, QByteArray(4096, '\0'));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(recording)});
    QVERIFY(window.acceptsDrop(&data));
    QMimeData web;
    web.setUrls({QUrl(u"https://example.org/a.c8"_s)});
    // Only local files can be used, so a web address is refused although its name ends in .c8.
    QVERIFY(!window.acceptsDrop(&web));

    // A file: the transmit source.
    QVERIFY(window.handleDrop(&data, Qt::NoModifier));
    QCOMPARE(fixture.store().settings().mode, TransferMode::Transmit);
    QCOMPARE(fixture.store().settings().filePath, recording);
    QCOMPARE(window.content()->windowPreferences().recentFiles(), QStringList{recording});

    // SigMF metadata: its recording.
    const QString night = fixture.writeFile(u"night.sigmf-data"_s, QByteArray(64, '\x80'));
    QMimeData meta;
    meta.setUrls({QUrl::fromLocalFile(fixture.writeFile(u"night.sigmf-meta"_s, "{}"))});
    // This metadata is an empty object and names no data file, so the recording has to be found
    // beside it by its name: night.sigmf-meta leads to night.sigmf-data.
    QVERIFY(window.handleDrop(&meta, Qt::NoModifier));
    QCOMPARE(fixture.store().settings().filePath, night);

    // With Shift: the capture name; a folder gets a fresh name inside it.
    const QString elsewhere = fixture.path(u"elsewhere.c8"_s);
    QMimeData name;
    name.setUrls({QUrl::fromLocalFile(elsewhere)});
    // The file does not exist, which is fine here, since with Shift the path is where the next
    // recording goes.
    QVERIFY(window.handleDrop(&name, Qt::ShiftModifier));
    QCOMPARE(fixture.store().settings().mode, TransferMode::Receive);
    QCOMPARE(fixture.store().settings().filePath, elsewhere);
    QVERIFY(QDir().mkpath(fixture.path(u"captures"_s)));
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(fixture.path(u"captures"_s))});
    QVERIFY(window.handleDrop(&folder, Qt::NoModifier));
    // Only the start and the end of the name are compared, because the part between them holds the
    // current time.
    QVERIFY(fixture.store().settings().filePath.startsWith(fixture.path(u"captures/"_s)));
    QVERIFY(fixture.store().settings().filePath.endsWith(u"MHz_2Msps.c8"_s));

    // Not while a transfer locks the form.
    window.content()->form()->setEnabled(false);
    // The drop is refused both when it is offered and when it is delivered, so a form that gets
    // locked in between is covered too.
    QVERIFY(!window.acceptsDrop(&data));
    QVERIFY(!window.handleDrop(&data, Qt::NoModifier));
}

void WindowTest::menuMnemonicsShortcutAndRecentFiles()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    QPointer<MainWindow> window = shell.mainWindow();
    QStringList titles;
    QAction *settings = nullptr;
    for (QAction *menu : window->menuBar()->actions()) {
        titles << menu->text();
        for (QAction *item : menu->menu()->actions()) {
            if (!item->isSeparator())
                titles << item->text();
            if (item->menuRole() == QAction::PreferencesRole)
                settings = item;
        }
    }
    // Every title has its mnemonic.
    for (const QString &title : titles)
        QVERIFY2(title.contains(u'&'), qPrintable(title));
    QVERIFY(settings);
    QVERIFY(!settings->shortcut().isEmpty());
    if (QKeySequence::keyBindings(QKeySequence::Preferences).isEmpty())
        QCOMPARE(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));

    // Run holds every toolbar action; Monitor's shortcut works from a field and toggles.
    TransferToolBar &bar = *window->content()->toolBar();
    QMenu *run = nullptr;
    for (QAction *menu : window->menuBar()->actions())
        if (menu->text() == u"&Run"_s)
            run = menu->menu();
    QVERIFY(run);
    for (QAction *action : {bar.monitorAction(), bar.stopMonitoringAction(), bar.startAction(),
                            bar.stopAction(), bar.clearLogAction()})
        QVERIFY2(run->actions().contains(action), qPrintable(action->text()));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *field = window->content()->form()->radioSection()->frequencyField();
    field->setFocus();
    SignalMonitor &monitor = window->content()->controller().monitor();
    QTest::keySequence(window, monitorShortcut());
    QTRY_VERIFY(monitor.isMonitoring());
    QTest::keySequence(window, monitorShortcut());
    QTRY_COMPARE_WITH_TIMEOUT(monitor.state(), SignalMonitor::State::Idle, timeout);

    // Open Recent lists the files that still exist, and opens one for transmitting; the
    // desktop's list is told of those only, not of a missing file or a temporary one.
    const QString kept = fixture.writeFile(u"kept.c8"_s, QByteArray(64, '\0'));
    const Result<QString> temporaryFolder = processTemporaryFolder();
    QVERIFY(temporaryFolder);
    const QString temporary = *temporaryFolder + u"/rec-selection.c8"_s;
    QVERIFY(TestSupport::writeFile(temporary, QByteArray(64, '\0')));
    QSignalSpy toDesktop(&shell.windowPreferences(), &WindowPreferences::recentFileAdded);
    shell.windowPreferences().addRecentFile(fixture.path(u"gone.c8"_s));
    shell.windowPreferences().addRecentFile(temporary);
    shell.windowPreferences().addRecentFile(kept);
    QCOMPARE(toDesktop.size(), 1);
    QCOMPARE(toDesktop.first().first().toString(), kept);
    // Nor does the temporary folder become the folder file panels and capture names start in.
    shell.windowPreferences().rememberFolderOf(kept);
    shell.windowPreferences().rememberFolderOf(temporary);
    QCOMPARE(shell.windowPreferences().lastFolder(), folderOfPath(kept));
    QList<QAction *> items = shell.recentMenu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->toolTip(), kept);
    items.first()->trigger();
    QCOMPARE(shell.store().settings().mode, TransferMode::Transmit);
    QCOMPARE(shell.store().settings().filePath, kept);

    // Remembered across launches, with the folder.
    QVERIFY(shell.store().preferencesWriter().flush());
    QSettings file(fixture.preferencesFile(), QSettings::IniFormat);
    PreferencesWriter again(file);
    WindowPreferences reread(&again);
    QCOMPARE(reread.recentFiles().first(), kept);
    QCOMPARE(reread.lastFolder(), folderOfPath(kept));
}

void WindowTest::captureNames()
{
    // A fixed moment in UTC makes the names predictable: 10:15:00 becomes T101500Z. The frequency
    // gets three decimals, so 433.92 turns into 433.920, and a rate below 1 MHz is written in
    // ksps, so 0.5 gives 500ksps.
    const QDateTime when(QDate(2026, 12, 22), QTime(10, 15, 0), QTimeZone::utc());
    QCOMPARE(captureFileName(when, 433.92, 2.0), u"2026-12-22T101500Z_433.920MHz_2Msps.c8"_s);
    QCOMPARE(captureFileName(when, 2400.0, 2.5), u"2026-12-22T101500Z_2400.000MHz_2.5Msps.c8"_s);
    QCOMPARE(captureFileName(when, 100.0, 0.5), u"2026-12-22T101500Z_100.000MHz_500ksps.c8"_s);

    // The button proposes one in the folder last used, never an existing file's name.
    UiFixture fixture;
    Window w(fixture);
    QVERIFY(QDir().mkpath(fixture.path(u"last"_s)));
    w.view.windowPreferences().setLastFolder(fixture.path(u"last"_s));
    fixture.store().update([](TransferSettings &s) {
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 2;
    });
    proposeCaptureName(fixture.store(), w.view.windowPreferences(), when);
    const QString first = fixture.path(u"last/2026-12-22T101500Z_433.920MHz_2Msps.c8"_s);
    QCOMPARE(fixture.store().settings().filePath, first);
    // Once the first name is taken on disk, the same moment and settings have to give a name with
    // _2 added.
    fixture.writeFile(u"last/2026-12-22T101500Z_433.920MHz_2Msps.c8"_s, "x");
    proposeCaptureName(fixture.store(), w.view.windowPreferences(), when);
    QCOMPARE(fixture.store().settings().filePath,
             fixture.path(u"last/2026-12-22T101500Z_433.920MHz_2Msps_2.c8"_s));
    QVERIFY(!w.transfer().nameButton()->isHidden());
    w.transfer().nameButton()->click();
    // The button uses the current time, so only the folder can be predicted.
    QVERIFY(fixture.store().settings().filePath.startsWith(fixture.path(u"last/"_s)));

    // With the option on, every Start records into a fresh name.
    w.view.windowPreferences().setNameEveryRecording(true);
    fixture.store().update([&](TransferSettings &s) {
        s.filePath = first;
        s.limitSamples = true;
        s.sampleCount = 1000;
    });
    w.toolBar().startAction()->trigger();
    // Both conditions are needed: before the tool runs there is a pending start but no active run.
    // Recording only 1000 samples keeps the wait short.
    QTRY_VERIFY_WITH_TIMEOUT(!w.controller().activeRun() && !w.controller().isStarting(), timeout);
    // The fresh name is written back to the settings, so the path set before Start is no longer
    // there.
    const QString recorded = fixture.store().settings().filePath;
    QVERIFY(recorded != first && recorded.startsWith(fixture.path(u"last/"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recorded).size() > 0, timeout);
    QCOMPARE(w.view.windowPreferences().recentFiles().first(), recorded);
}

// With the Settings choice on, a new recording is a SigMF recording that other tools open
// by its metadata: NAME.sigmf-data beside NAME.sigmf-meta with no core:dataset, the .TXT
// still beside them, and the C16 copy described by metadata of its own.
void WindowTest::recordsASigMFRecordingPair()
{
    UiFixture fixture;
    Window w(fixture);
    ScriptedFileChooser chooser;
    SettingsView settings(fixture.store(), chooser, nullptr, &w.view.windowPreferences());
    QCheckBox *names = settings.sigmfNamesSwitch();
    // Without metadata there is no SigMF recording to name.
    settings.sigmfSwitch()->click();
    QVERIFY(!fixture.store().writesSigMFMetadata() && !names->isEnabled());
    settings.sigmfSwitch()->click();
    QVERIFY(names->isEnabled());
    names->click();
    QVERIFY(fixture.store().namesSigMFRecordings());

    QVERIFY(QDir().mkpath(fixture.path(u"last"_s)));
    w.view.windowPreferences().setLastFolder(fixture.path(u"last"_s));
    fixture.store().update([](TransferSettings &s) {
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 2;
        s.limitSamples = true;
        s.sampleCount = 4000;
        s.saveC16Copy = true;
    });
    w.transfer().nameButton()->click();
    const QString named = fixture.store().settings().filePath;
    QVERIFY2(named.startsWith(fixture.path(u"last/"_s)) && named.endsWith(u"Msps.sigmf-data"_s),
             qPrintable(named));
    w.view.windowPreferences().setNameEveryRecording(true);
    w.toolBar().startAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.controller().phase() == RunController::Phase::Idle &&
                                 !w.controller().activeRun() &&
                                 w.controller().log().lines().join(u'\n').contains(u"C16 copy"_s),
                             timeout);
    const QString data = fixture.store().settings().filePath;
    QVERIFY2(data.endsWith(u".sigmf-data"_s) && QFileInfo(data).size() == 8000, qPrintable(data));
    const QString base = data.chopped(QStringLiteral(".sigmf-data").size());
    QCOMPARE(fileBytes(base + u".TXT"_s), "center_frequency=433920000\nsample_rate=2000000\n");

    // Read back as SigMF tools read it: the metadata by the data's name, nothing naming it.
    const QString meta = base + u".sigmf-meta"_s;
    const Result<SigMFDescription> read = readSigMFMeta(meta);
    QCOMPARE(TestSupport::failureOf(read), QString());
    QCOMPARE(read->datasetName, std::nullopt);
    QCOMPARE(read->metadata, (CaptureMetadata{433920000, 2000000}));
    QCOMPARE(datasetOfMeta(meta, *read), data);
    QVERIFY(!QJsonDocument::fromJson(fileBytes(meta))
                 .object()
                 .value(u"global"_s)
                 .toObject()
                 .contains(u"core:dataset"_s));
    const Result<FileFormat> format = sampleFileFormat(data);
    QCOMPARE(TestSupport::failureOf(format), QString());
    QCOMPARE(format->source, FormatSource::SigMF);
    QCOMPARE(transmitFileForChoice(meta), data);

    // The C16 copy: ci16_le metadata of its own, beside the recording's which stays.
    const QString copy = base + u".c16"_s;
    const QString copyMeta = copy + u".sigmf-meta"_s;
    QCOMPARE(QFileInfo(copy).size(), 16000);
    const std::optional<SigMFBeside> beside = sigmfBeside(copy);
    QVERIFY(beside && beside->location == copyMeta && beside->describes(copy));
    QCOMPARE(beside->description()->datatype, u"ci16_le"_s);
    QCOMPARE(beside->description()->metadata, (CaptureMetadata{433920000, 2000000}));
    const auto copySettings = findCaptureSettings(copy);
    QVERIFY(copySettings && *copySettings);
    QCOMPARE((*copySettings)->metadata, (CaptureMetadata{433920000, 2000000}));
    const QStringList lines = w.controller().log().lines();
    QVERIFY2(lines.contains(u"Wrote SigMF metadata to "_s + meta) &&
                 lines.contains(u"Wrote SigMF metadata of the C16 copy to "_s + copyMeta),
             qPrintable(lines.join(u'\n')));
    const TestSupport::SigMFSchemaCheck check = TestSupport::checkSigMFSchema({meta, copyMeta});
    if (!check.ran)
        QSKIP("python3 with jsonschema is not installed (scripts/install-deps installs it)");
    QVERIFY2(check.valid, qPrintable(check.errors));
}

void WindowTest::spareHeightGoesToSignalViews()
{
    UiFixture fixture;
    Window w(fixture);
    // Larger than the usual test size, so there is height to spare for the layout to share out.
    w.view.resize(1600, 1000);
    w.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    // The level group keeps the height it needs; the spectrum, a signal view of its own,
    // takes most of the rest, the output what is left.
    QGroupBox *level = w.view.signalLevelGroup();
    // Two pixels of tolerance for rounding; beyond that the level group must not grow past its
    // preferred height.
    QTRY_VERIFY(level->height() <= level->sizeHint().height() + 2);
    QVERIFY(w.view.signalSplitter());
    QWidget *spectrum = w.view.spectrumGroup();
    QTRY_VERIFY(spectrum->isVisible());
    QTRY_VERIFY(spectrum->height() > w.view.outputBox()->height());

    auto *another = new QWidget;
    // Stands in for a further signal view: willing to grow in both directions, but with a minimum
    // height so that it cannot be squeezed to nothing.
    another->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    another->setMinimumHeight(60);
    w.view.addSignalView(another);
    QTRY_VERIFY(another->isVisible());
    // In transmit mode the level group goes; the added views stay.
    fixture.store().update([](TransferSettings &s) { s.mode = TransferMode::Transmit; });
    // Only the level group depends on receive mode. The splitter's views have to stay visible when
    // the mode changes.
    QVERIFY(level->isHidden());
    QVERIFY(spectrum->isVisible() && another->isVisible());
}

// Supplies main() with the application object that widgets need. The class is declared in this
// source file and not in a header, so the generated meta-object code has to be included below,
// after the class.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
