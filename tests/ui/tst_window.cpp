// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on real models and the simulated radio: toolbar states, the reactions
// to mode, file and gain changes, the log view, the form, sizes, and the application shell.
#include "UiFixture.h"

#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/CommandLine.h"
#include "ui/shell/AppShell.h"
#include "ui/log/CommandBox.h"
#include "ui/shell/ContentView.h"
#include "ui/form/GainSection.h"
#include "ui/form/GainSlider.h"
#include "ui/shell/IconLabel.h"
#include "ui/log/LogView.h"
#include "ui/shell/MainWindow.h"
#include "ui/form/ModeSelector.h"
#include "ui/form/NumberField.h"
#include "ui/log/OutputBox.h"
#include "ui/form/RadioSection.h"
#include "ui/log/SelectableText.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/SettingsView.h"
#include "ui/form/TransferForm.h"
#include "ui/form/TransferSection.h"
#include "ui/shell/TransferToolBar.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ToolbarInputs)
Q_DECLARE_METATYPE(std::optional<MonitorItem>)

namespace {

constexpr int timeout = 20000;

struct Window
{
    explicit Window(UiFixture &fixture) : view(fixture.store(), chooser) { view.resize(1000, 700); }
    ScriptedFileChooser chooser;
    ContentView view;
    RunController &controller() { return view.controller(); }
    TransferToolBar &toolBar() { return *view.toolBar(); }
    TransferSection &transfer() { return *view.form()->transferSection(); }
};

bool stopMonitor(SignalMonitor &monitor)
{
    bool done = false;
    monitor.stop([&] { done = true; });
    return QTest::qWaitFor([&] { return done; }, timeout);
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
    void gainChangeRestartsMonitor();
    void clearLogDuringRun();
    void logViewFollowsFloodAndScrolling();
    void minimumSizes();
    void shellSharesOneStoreAndQuitStopsTransfer();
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

    // Titles, help texts and shortcuts.
    QCOMPARE(bar.monitorAction()->text(), u"Monitor"_s);
    QCOMPARE(bar.monitorAction()->toolTip(),
             u"Monitor the signal level with the current gain settings, without recording"_s);
    QCOMPARE(bar.stopMonitoringAction()->text(), u"Stop Monitoring"_s);
    QCOMPARE(bar.stopMonitoringAction()->toolTip(),
             u"Stop monitoring the signal level and release the HackRF"_s);
    QCOMPARE(bar.startAction()->text(), u"Start"_s);
    QCOMPARE(bar.startAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(bar.stopAction()->text(), u"Stop"_s);
    QCOMPARE(bar.stopAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    QCOMPARE(bar.stopAction()->toolTip(),
             u"Stop the transfer ("_s +
                 QKeySequence(Qt::CTRL | Qt::Key_Period).toString(QKeySequence::NativeText) + u')');
    QCOMPARE(bar.clearLogAction()->text(), u"Clear Log"_s);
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
    qputenv("TIDEWELL_SIM_UNPACED", "1");
    w.toolBar().startAction()->trigger();
    qunsetenv("TIDEWELL_SIM_UNPACED");

    // Seen at the moment the copy reports, after the views have taken the change.
    bool sawConversion = false;
    bool startEnabled = true;
    bool formEnabled = true;
    QString status;
    connect(&w.controller(), &RunController::conversionProgressChanged, &w.view, [&] {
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
    QCOMPARE(fixture.store().settings().frequencyMHz, 2400.123457);
    QTest::keyClick(frequency, Qt::Key_Return);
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

void WindowTest::monitorToTransmitAndBack()
{
    UiFixture fixture;
    const QString recording = fixture.writeFile(u"rec.c8"_s, QByteArray(4096, '\0'));
    fixture.writeFile(u"rec.TXT"_s, "center_frequency=433920000\nsample_rate=2500000\n");
    Window w(fixture);
    GainSection &gain = *w.view.form()->gainSection();

    // Receive: choosing a file with capture settings beside it loads nothing.
    w.chooser.nextAnswer = recording;
    w.transfer().chooseButton()->click();
    QCOMPARE(fixture.store().settings().filePath, recording);
    QCOMPARE(fixture.store().settings().frequencyMHz, 100.0);

    w.toolBar().monitorAction()->trigger();
    SignalMonitor &monitor = w.controller().monitor();
    QVERIFY(monitor.isMonitoring());
    QVERIFY(w.toolBar().stopMonitoringAction()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level().has_value(), timeout);
    QVERIFY(!w.view.signalLevelGroup()->isHidden());

    w.transfer().modeSelector()->button(TransferMode::Transmit)->click();
    QCOMPARE(fixture.store().settings().mode, TransferMode::Transmit);
    QVERIFY(!monitor.isMonitoring());
    QVERIFY(!w.toolBar().monitorAction()->isVisible());
    QVERIFY(!w.toolBar().stopMonitoringAction()->isVisible());
    QVERIFY(w.view.signalLevelGroup()->isHidden());
    QVERIFY(gain.lnaSlider()->isHidden() && gain.vgaSlider()->isHidden());
    QVERIFY(!gain.txVGASlider()->isHidden());
    QCOMPARE(fixture.store().settings().frequencyMHz, 433.92);
    QCOMPARE(fixture.store().settings().sampleRateMHz, 2.5);
    QCOMPARE(w.view.form()->radioSection()->frequencyField()->text(), u"433.92"_s);
    QVERIFY(w.transfer().isRowShown(w.transfer().loadedSettingsLabel()));
    QCOMPARE(w.transfer().loadedSettingsLabel()->text(),
             u"Frequency and sample rate loaded from rec.TXT"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!monitor.level().has_value(), timeout);

    // Back to receive: nothing restarts and nothing is loaded.
    fixture.store().update([](TransferSettings &s) { s.frequencyMHz = 101; });
    QSignalSpy monitoring(&monitor, &SignalMonitor::isMonitoringChanged);
    w.transfer().modeSelector()->button(TransferMode::Receive)->click();
    QVERIFY(!monitoring.wait(SignalMonitor::restartDelayMilliseconds * 3));
    QVERIFY(!monitor.isMonitoring());
    QCOMPARE(fixture.store().settings().frequencyMHz, 101.0);
    QVERIFY(!w.view.signalLevelGroup()->isHidden());
    QVERIFY(!gain.lnaSlider()->isHidden() && gain.txVGASlider()->isHidden());
    QVERIFY(!w.transfer().isRowShown(w.transfer().loadedSettingsLabel()));
}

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
    gain.vgaSlider()->slider()->setValue(10); // back to 20 dB

    w.toolBar().monitorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level().has_value(), timeout);
    QVERIFY(monitor.level()->peakDBFS < -10); // 16 + 20 dB is a moderate level
    const qint64 first = monitor.generation();

    // LNA to 40 dB: the radio restarts with the new gain, and the level shows it.
    gain.lnaSlider()->slider()->setValue(5);
    QCOMPARE(fixture.store().settings().lnaGain, 40);
    QCOMPARE(gain.lnaSlider()->readOut(), u"40 dB"_s);
    QTRY_COMPARE_WITH_TIMEOUT(monitor.generation(), first + 1, timeout);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level() && monitor.level()->peakDBFS > -3, timeout);
    QCOMPARE(monitor.levelStatus(), LevelStatus::Clipping);
    QVERIFY(monitor.isMonitoring());
    QVERIFY(stopMonitor(monitor));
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
    QTRY_COMPARE_WITH_TIMEOUT(output.lines().size(), qsizetype(OutputLog::maxLines),
                              timeout);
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
    for (int i = 0; i < 200; ++i)
        runner.append(u"again %1"_s.arg(i));
    log.flush();
    bar->setValue(0);
    runner.append(u"one more"_s);
    log.flush();
    QVERIFY(log.isScrolledToBottom());
    QCOMPARE(log.toPlainText(), runner.lines().join(u'\n'));
}

void WindowTest::minimumSizes()
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    MainWindow window(fixture.store(), chooser);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"Tidewell"_s);
    ContentView &content = *window.content();
    QCOMPARE(content.form()->width(), TransferForm::formWidth);
    QVERIFY(content.minimumSizeHint().height() >= ContentView::minimumContentHeight ||
            content.minimumHeight() >= ContentView::minimumContentHeight);
    QVERIFY(content.commandBox()->parentWidget()->minimumWidth() >= ContentView::minimumColumnWidth);

    // Asked to shrink below the content, the window keeps the content's minimum.
    window.resize(200, 200);
    QTRY_VERIFY(window.width() >= TransferForm::formWidth + ContentView::minimumColumnWidth);
    QVERIFY(window.height() >= ContentView::minimumContentHeight);
    QVERIFY(content.height() >= ContentView::minimumContentHeight);
}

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
        fixture.preferences().sync();
        QVERIFY(!QFile::exists(fixture.preferencesFile()));
    }

    const QString marker = fixture.path(u"interrupted"_s);
    const QString ready = fixture.path(u"ready"_s);
    // The tool says when its handler is in place, so the interrupt cannot come before it.
    const QString tool =
        fixture.writeScript(u"tool"_s, u"trap 'echo yes > \"%1\"; exit 0' INT\ntouch \"%2\"\n"
                                       u"while :; do sleep 0.05; done"_s.arg(marker, ready));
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
        Q_EMIT settings.pathField()->textEdited(tool);
        QTest::keyClicks(settings.serialField(), u"abc123"_s);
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
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), timeout);
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), timeout);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), timeout);
    }

    // Both edits survive a relaunch.
    fixture.relaunch();
    QCOMPARE(fixture.store().settings().executablePath, tool);
    QCOMPARE(fixture.store().settings().serialNumber, u"abc123"_s);
    QCOMPARE(fixture.store().settings().filePath, fixture.path(u"shell.c8"_s));
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
