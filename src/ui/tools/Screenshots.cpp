// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows on the simulated radio and saves pictures of them for the README:
//   tidewell-screenshots RADIO_EXECUTABLE OUTPUT_FOLDER
// With --review [--dark] it instead pictures the whole window, menus and toolbar included,
// at its minimum size and at 1600x1000 in receive (monitoring) and transmit mode. With
// --capture [--dark] it pictures the capture view of a recording of the simulated radio,
// its bursts found and one of them selected, at its minimum size and at 1400x800. With
// --armed [--dark] it pictures the main window armed for record on signal, the key fob's
// presses caught in the captures list, at its minimum size and at 1400x900. With
// --survey [--dark] it pictures the Survey window sweeping the simulated band, at its
// minimum size and at 1400x860, and a signal received from it in the main window. With
// --notes [--dark] it pictures the notes under the file (a recording without a radio, refused
// files, formats, air time, Monitor's hint) and the antenna power question, at the main
// window's minimum size.
// It uses preferences and files of its own in a temporary folder.
#include "hunt/RecordOnSignal.h"
#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "run/RunStatus.h"
#include "settings/PreferencesWriter.h"
#include "settings/SettingsStore.h"
#include "survey/SurveyRun.h"
#include "ui/capture/CaptureCanvas.h"
#include "ui/capture/CaptureWindow.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/hunt/CaptureListView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/SettingsView.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/shell/Translations.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumSources.h"
#include "ui/survey/SurveyWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A driver, not the application: waiting in a local event loop keeps the steps readable.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tested before the clock, so one that already holds returns true at once
    // without handling an event, and one that comes true during the last pass still counts.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Handles events for at most 20 ms but returns as soon as none are waiting, so the short
        // sleep below keeps the loop from spinning. Runs and monitoring advance only while this
        // loop turns.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms)
{
    // The condition never holds, so this handles events for the whole time; the false it returns
    // is expected and ignored.
    waitUntil([] { return false; }, ms);
}

bool save(QWidget *widget, const QString &folder, const QString &name)
{
    // Changes made just before the call, such as a resize or a settings update, reach the layout
    // and the views through events, so they get 150 ms before the picture.
    settle(150);
    const QString path = QDir(folder).filePath(name);
    // The picture holds the widget and its children without the window frame, and the suffix of
    // the name selects the file format.
    const bool ok = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

bool fail(const char *what)
{
    // Returning false lets a step print its reason and end its caller in one statement.
    std::fprintf(stderr, "tidewell-screenshots: %s\n", what);
    return false;
}

bool run(const QString &radio, const QString &output)
{
    QTemporaryDir home;
    if (!home.isValid())
        return fail("no temporary folder");
    // The command shown reads like one for the real tool.
    QDir(home.path()).mkpath(u"bin"_s);
    const QString tool = home.filePath(u"bin/hackrf_transfer"_s);
    if (!QFile::link(QFileInfo(radio).absoluteFilePath(), tool) ||
        !QFile::link(QFileInfo(radio).absoluteFilePath(), home.filePath(u"bin/hackrf_info"_s)))
        return fail("could not link the simulated radio");
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SettingsStore store(preferences);
    const QString capture = home.filePath(u"capture.c8"_s);
    store.update([&](TransferSettings &s) {
        s.executablePath = tool;
        s.filePath = capture;
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 2.0;
        s.limitSamples = true;
        s.sampleCount = 2'000'000;
        s.saveC16Copy = true;
    });

    DialogFileChooser chooser;
    MainWindow window(store, chooser);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    if (qEnvironmentVariableIsSet("TIDEWELL_SCREENSHOTS_DARK"))
        window.resize(window.minimumSizeHint());
    else
        window.resize(1040, 760);
    window.show();
    RunController &controller = window.content()->controller();

    // A one-second recording with its 16-bit copy, so the log shows a whole run.
    controller.startRun();
    if (!waitUntil([&] { return controller.runner().isRunning(); }, 10000))
        return fail("the recording did not start");
    settle(900);
    if (!save(&window, output, u"receive-recording.png"_s))
        return false;
    if (!waitUntil(
            [&] {
                return !controller.runner().isRunning() && !controller.conversionProgress() &&
                       !controller.isStarting();
            },
            30000))
        return fail("the recording did not end");
    settle(500);
    if (!save(&window, output, u"receive-idle.png"_s))
        return false;

    controller.startMonitoring();
    if (!waitUntil([&] { return controller.monitor().levelStatus().has_value(); }, 10000)) {
        for (const QString &line : controller.log().lines())
            std::fprintf(stderr, "%s\n", qPrintable(line));
        return fail("no level measured");
    }
    settle(2500);
    if (!save(&window, output, u"receive-monitoring.png"_s))
        return false;

    bool stopped = false;
    QObject::connect(
        &controller.monitor(), &SignalMonitor::stopped, &window, [&] { stopped = true; },
        Qt::SingleShotConnection);
    controller.monitor().stop();
    if (!waitUntil([&] { return stopped; }, 10000))
        return fail("monitoring did not stop");

    // The 16-bit copy of the recording: converted for playback, settings loaded from its file.
    store.update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = home.filePath(u"capture.c16"_s);
        s.limitSamples = false;
    });
    if (!waitUntil([&] { return controller.loadedSettingsFileName().has_value(); }, 5000))
        return fail("the capture settings were not loaded");
    const auto *display = window.content()->findChild<SpectrumDisplay *>();
    if (!waitUntil([&] { return display->isOverview(); }, 20000))
        return fail("the transmit file's overview did not come");
    if (!save(&window, output, u"transmit.png"_s))
        return false;

    // Playing it back in a loop: the status line counts the passes.
    store.update([](TransferSettings &s) { s.repeatTransmit = true; });
    controller.startRun();
    if (!waitUntil([&] { return controller.runner().isRunning(); }, 30000))
        return fail("the transmit did not start");
    settle(1500);
    if (!save(&window, output, u"transmit-running.png"_s))
        return false;
    controller.stopRun();
    if (!waitUntil([&] { return !controller.runner().isRunning(); }, 10000))
        return fail("the transmit did not stop");
    store.update([](TransferSettings &s) { s.repeatTransmit = false; });

    SettingsDialog dialog(store, chooser, &window);
    qputenv("TIDEWELL_SIM_BOARDS", "2");
    dialog.show();
    if (!waitUntil([&] { return dialog.view()->boardPicker()->count() == 2; }, 10000))
        return fail("the simulated boards were not listed");
    if (!save(&dialog, output, u"settings-boards.png"_s))
        return false;
    dialog.hide();
    store.update(
        [](TransferSettings &s) { s.executablePath = u"/opt/homebrew/bin/hackrf_transfer"_s; });
    dialog.show();
    return save(&dialog, output, u"settings-missing-tool.png"_s);
}

QPalette darkPalette()
{
    // Starts from the application's current palette, so roles not set below keep their present
    // colours.
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(225, 225, 228);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(58, 58, 62));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 145));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(62, 62, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    // The calls above set a colour for every group, disabled included, so the greyed text has to
    // be set after them or it would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 125));
    return p;
}

// A home of its own: the simulated radio linked as the transfer tool, a folder for the
// captures, and preferences set to the radio at 433.92 MHz and 2 MHz, then `configure`d.
bool seedHome(const QTemporaryDir &home, const QString &radio, QSettings &preferences,
              const std::function<void(TransferSettings &)> &configure)
{
    QDir(home.path()).mkpath(u"bin"_s);
    QDir(home.path()).mkpath(u"captures"_s);
    const QString tool = home.filePath(u"bin/hackrf_transfer"_s);
    if (!QFile::link(QFileInfo(radio).absoluteFilePath(), tool))
        return false;
    SettingsStore seed(preferences);
    seed.update([&](TransferSettings &s) {
        s.executablePath = tool;
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 2.0;
        configure(s);
    });
    return seed.preferencesWriter().flush();
}

bool review(const QString &radio, const QString &output, bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    if (!seedHome(home, radio, preferences, [&](TransferSettings &s) {
            s.filePath = home.filePath(u"captures/2026-12-22T101500Z_433.920MHz_2Msps.c8"_s);
            s.limitSamples = true;
        }))
        return fail("could not link the simulated radio");
    DialogFileChooser chooser;
    AppShell shell(preferences, chooser);
    MainWindow &window = *shell.mainWindow();
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    shell.showMainWindow();
    RunController &controller = window.content()->controller();
    const QString tag = dark ? u"dark"_s : u"light"_s;
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                              ? u"-x"_s + qEnvironmentVariable("QT_SCALE_FACTOR")
                              : QString();

    // Antenna power kept on from before: the picture is of a user who confirmed it.
    shell.store().confirmAntennaPower();
    controller.startMonitoring();
    if (!waitUntil([&] { return controller.monitor().levelStatus().has_value(); }, 10000)) {
        for (const QString &line : controller.log().lines())
            std::fprintf(stderr, "%s\n", qPrintable(line));
        return fail("no level measured");
    }
    // As it opens on this screen first, then the smallest size, 1024x768 and 1600x1000.
    settle(900);
    if (!save(&window, output, u"review-receive-opened-%1%2.png"_s.arg(tag, scale)))
        return false;
    for (const QSize size : {window.minimumSizeHint(), QSize(1024, 768), QSize(1600, 1000)}) {
        window.resize(size);
        settle(900);
        const QString name = u"review-receive-%1x%2-%3%4.png"_s.arg(window.width())
                                 .arg(window.height())
                                 .arg(tag, scale);
        if (!save(&window, output, name))
            return false;
    }
    shell.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.sampleRateMHz = 0.5;
        s.antennaPowerEnabled = false;
    });
    for (const QSize size : {window.minimumSizeHint(), QSize(1024, 768), QSize(1600, 1000)}) {
        window.resize(size);
        settle(400);
        const QString name = u"review-transmit-%1x%2-%3%4.png"_s.arg(window.width())
                                 .arg(window.height())
                                 .arg(tag, scale);
        if (!save(&window, output, name))
            return false;
    }
    shell.showSettings();
    return save(shell.settingsDialog(), output, u"review-settings-%1%2.png"_s.arg(tag, scale));
}

bool captureView(const QString &radio, const QString &output, bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    QTemporaryDir home;
    const QString capture = home.filePath(u"keyfob.c8"_s);
    QProcess sim;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TIDEWELL_SIM_UNPACED"_s, u"1"_s);
    sim.setProcessEnvironment(environment);
    sim.start(radio, {u"-r"_s, capture, u"-f"_s, u"433920000"_s, u"-s"_s, u"2000000"_s, u"-n"_s,
                      u"4000000"_s});
    if (!sim.waitForFinished(60000) || sim.exitCode() != 0)
        return fail("the simulated radio recorded nothing");
    QFile settings(home.filePath(u"keyfob.TXT"_s));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("center_frequency=433920000\nsample_rate=2000000\n") < 0)
        return fail("could not write the capture settings");
    settings.close();
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    DialogFileChooser chooser;
    AppShell shell(preferences, chooser);
    shell.mainWindow()->setAttribute(Qt::WA_DeleteOnClose, false);
    CaptureWindow *view = shell.openCapture(capture);
    if (!view)
        return fail("the capture view did not open");
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString tag = dark ? u"dark"_s : u"light"_s;
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                              ? u"-x"_s + qEnvironmentVariable("QT_SCALE_FACTOR")
                              : QString();
    bool found = false;
    QObject::connect(view, &CaptureWindow::burstsFound, view, [&] { found = true; });
    view->findBursts();
    if (!waitUntil([&] { return found; }, 30000))
        return fail("no bursts were found");
    for (const QSize size : {view->minimumSizeHint(), QSize(1400, 800)}) {
        view->resize(size);
        view->canvas()->showAll();
        if (!waitUntil([&] { return view->canvas()->isPictureComplete(); }, 30000))
            return fail("the whole file's picture did not complete");
        if (!save(view, output,
                  u"capture-whole-%1x%2-%3%4.png"_s.arg(view->width())
                      .arg(view->height())
                      .arg(tag, scale)))
            return false;
        view->markTable()->setCurrentCell(2, 0);
        if (!waitUntil([&] { return view->canvas()->isPictureComplete(); }, 30000))
            return fail("the burst's picture did not complete");
        if (!save(view, output,
                  u"capture-burst-%1x%2-%3%4.png"_s.arg(view->width())
                      .arg(view->height())
                      .arg(tag, scale)))
            return false;
        view->markTable()->setCurrentCell(-1, 0);
    }
    return true;
}

bool armedWindow(const QString &radio, const QString &output, bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    // A press of the key fob every 1.2 s, so that the list fills while the pictures wait.
    qputenv("TIDEWELL_SIM_PRESSES", "1000,2,1200,400");
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    if (!seedHome(home, radio, preferences, [&](TransferSettings &s) {
            s.filePath = home.filePath(u"captures/keyfob.c8"_s);
            s.limitSamples = false;
        }))
        return fail("could not link the simulated radio");
    DialogFileChooser chooser;
    AppShell shell(preferences, chooser);
    MainWindow &window = *shell.mainWindow();
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    shell.showMainWindow();
    ContentView &content = *window.content();
    TriggerSettings trigger;
    trigger.enabled = true;
    trigger.thresholdDBFS = -50;
    trigger.band = TriggerBand{433'920'000 - 470'000, 433'920'000 - 370'000};
    trigger.preRollSeconds = 0.5;
    trigger.holdSeconds = 0.2;
    trigger.maxCaptures = 50;
    content.recordOnSignal().setTrigger(trigger);
    RunController &controller = content.controller();
    controller.startRun();
    if (!waitUntil([&] { return content.recordOnSignal().captures().rowCount() >= 4; }, 30000))
        return fail("no captures came");
    const QString tag = dark ? u"dark"_s : u"light"_s;
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                              ? u"-x"_s + qEnvironmentVariable("QT_SCALE_FACTOR")
                              : QString();
    // The smallest, a 1366x768 screen at 150 % less the frame, and a large one.
    for (const QSize size : {window.minimumSizeHint(), QSize(910, 512), QSize(1400, 900)}) {
        window.resize(size.expandedTo(window.minimumSizeHint()));
        settle(1500);
        const QString name =
            u"armed-%1x%2-%3%4.png"_s.arg(window.width()).arg(window.height()).arg(tag, scale);
        if (!save(&window, output, name))
            return false;
        // Where the column scrolls, its lower part: the spectrum and the captures list.
        if (content.columnScrollArea()->verticalScrollBar()->maximum() > 0) {
            content.columnScrollArea()->ensureWidgetVisible(content.captureListView(), 0, 0);
            settle(500);
            if (!save(&window, output, u"scrolled-"_s + name))
                return false;
        }
    }
    bool done = false;
    controller.finishAll([&] { done = true; });
    return waitUntil([&] { return done; }, 30000);
}

bool surveyView(const QString &radio, const QString &output, bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"bin"_s);
    const QString tool = home.filePath(u"bin/hackrf_transfer"_s);
    for (const QString &name : {u"hackrf_transfer"_s, u"hackrf_sweep"_s})
        if (!QFile::link(QFileInfo(radio).absoluteFilePath(), home.filePath(u"bin/"_s + name)))
            return fail("could not link the simulated radio");
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    DialogFileChooser chooser;
    AppShell shell(preferences, chooser);
    shell.store().update([&](TransferSettings &s) {
        s.executablePath = tool;
        s.sampleRateMHz = 2.0;
    });
    shell.mainWindow()->setAttribute(Qt::WA_DeleteOnClose, false);
    SurveyWindow *window = shell.showSurvey();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString tag = dark ? u"dark"_s : u"light"_s;
    const QString scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                              ? u"-x"_s + qEnvironmentVariable("QT_SCALE_FACTOR")
                              : QString();
    window->start();
    if (!waitUntil(
            [&] { return window->run().snapshot() && window->run().snapshot()->sweeps >= 6; },
            30000))
        return fail("the survey did not sweep");
    for (const QSize size : {window->minimumSizeHint(), QSize(1400, 860)}) {
        window->resize(size);
        settle(2500);
        if (!save(window, output,
                  u"survey-%1x%2-%3%4.png"_s.arg(window->width())
                      .arg(window->height())
                      .arg(tag, scale)))
            return false;
    }
    window->signalTable()->selectRow(0);
    window->receiveAt(*window->selectedFrequency());
    MainWindow &main = *shell.mainWindow();
    RunController &controller = main.content()->controller();
    if (!waitUntil([&] { return controller.monitor().levelStatus().has_value(); }, 15000))
        return fail("Receive Here did not start monitoring");
    main.resize(1040, 760);
    settle(1500);
    return save(&main, output, u"survey-received-%1%2.png"_s.arg(tag, scale));
}

// The notes a file gets under it, each in the window at its minimum size: a recording
// that found no radio beside an earlier capture, refused files, a name that says nothing,
// no capture settings, an air time cut by the limit, Monitor's hint, and the antenna
// power question at the first run of a session.
bool notesView(const QString &radio, const QString &output, bool dark)
{
    if (dark)
        QApplication::setPalette(darkPalette());
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"bin"_s);
    const QString tool = home.filePath(u"bin/hackrf_transfer"_s);
    if (!QFile::link(QFileInfo(radio).absoluteFilePath(), tool))
        return fail("could not link the simulated radio");
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(home.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray samples(4'000'000, '\x10');
    if (!write(u"capture.c8"_s, samples) ||
        !write(u"capture.TXT"_s, "center_frequency=100000000\nsample_rate=2000000\n") ||
        !write(u"night.bin"_s, samples) || !write(u"big.cs8"_s, samples) ||
        !write(u"rec.sigmf-data"_s, samples) ||
        !write(u"rec.sigmf-meta"_s, R"({"global": {"core:datatype": "ci8",
            "core:sample_rate": 2e6}, "captures": [{"core:sample_start": 0,
            "core:frequency": 433.92e6}]})"))
        return fail("could not write the files");
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SettingsStore store(preferences);
    store.update([&](TransferSettings &s) {
        s.executablePath = tool;
        s.mode = TransferMode::Receive;
        s.filePath = home.filePath(u"capture.c8"_s);
        s.frequencyMHz = 915;
        s.sampleRateMHz = 2.0;
        s.limitSamples = true;
        s.sampleCount = 2'000'000;
    });
    DialogFileChooser chooser;
    MainWindow window(store, chooser);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(window.minimumSizeHint());
    window.show();
    RunController &controller = window.content()->controller();
    const QString tag = dark ? u"dark"_s : u"light"_s;
    const auto shot = [&](const QString &what) {
        return save(&window, output, u"notes-%1-%2.png"_s.arg(what, tag));
    };
    const auto idle = [&] {
        return waitUntil(
            [&] {
                return controller.phase() == RunController::Phase::Idle &&
                       !controller.runner().isRunning();
            },
            20000);
    };

    // No radio: the earlier capture and its files stay, and the note says so.
    qputenv("TIDEWELL_SIM_FAIL", "not-found");
    controller.startRun();
    if (!waitUntil([&] { return controller.status().lastSummary().has_value(); }, 20000) || !idle())
        return fail("the failed recording did not end");
    if (!shot(u"no-radio"_s))
        return false;
    // Monitoring that finds no radio gives the same hint.
    controller.startMonitoring();
    if (!waitUntil([&] { return controller.monitor().errorMessage().has_value(); }, 20000))
        return fail("monitoring did not stop");
    qunsetenv("TIDEWELL_SIM_FAIL");
    if (!shot(u"monitor-hint"_s))
        return false;

    // A recording named as another format.
    store.update([&](TransferSettings &s) { s.filePath = home.filePath(u"night.cf32"_s); });
    if (!shot(u"recording-named-cf32"_s))
        return false;

    // Transmit: each mode has its own file; metadata is refused with what to do.
    store.switchMode(TransferMode::Transmit, home.filePath(u"rec.sigmf-meta"_s));
    if (!shot(u"metadata-refused"_s))
        return false;
    store.update([&](TransferSettings &s) { s.filePath = home.filePath(u"night.bin"_s); });
    if (!shot(u"name-says-nothing"_s))
        return false;
    store.update([&](TransferSettings &s) {
        s.filePath = home.filePath(u"big.cs8"_s);
        s.sampleCount = 400'000;
    });
    if (!shot(u"air-time-limited"_s))
        return false;

    // Antenna power kept on from an earlier session: the first Monitor asks.
    store.update([](TransferSettings &s) {
        s.mode = TransferMode::Receive;
        s.antennaPowerEnabled = true;
    });
    store.preferencesWriter().flush();
    SettingsStore again(preferences);
    MainWindow next(again, chooser);
    next.setAttribute(Qt::WA_DeleteOnClose, false);
    next.resize(next.minimumSizeHint());
    next.show();
    next.content()->toolBar()->monitorAction()->trigger();
    QWidget *question = nullptr;
    if (!waitUntil(
            [&] { return (question = next.findChild<QWidget *>(u"antennaPowerQuestion"_s)); },
            5000))
        return fail("no antenna power question");
    return save(question, output, u"notes-antenna-question-%1.png"_s.arg(tag));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Tidewell"_s);
    QApplication::setApplicationName(u"Tidewell"_s);
    // In the system's language, as the application: scripts/screenshots fixes English, and
    // LANG=de_DE.UTF-8 pictures the German windows.
    installTranslations(app);
    const QStringList args = QApplication::arguments();
    const bool reviewing = args.size() >= 4 && args[3] == u"--review"_s;
    const bool capture = args.size() >= 4 && args[3] == u"--capture"_s;
    const bool armed = args.size() >= 4 && args[3] == u"--armed"_s;
    const bool survey = args.size() >= 4 && args[3] == u"--survey"_s;
    const bool notes = args.size() >= 4 && args[3] == u"--notes"_s;
    if (args.size() < 3 ||
        (args.size() > 3 && !reviewing && !capture && !armed && !survey && !notes)) {
        std::fputs("usage: tidewell-screenshots RADIO_EXECUTABLE OUTPUT_FOLDER "
                   "[--review [--dark] | --capture [--dark] | --armed [--dark] | "
                   "--survey [--dark] | --notes [--dark]]\n",
                   stderr);
        return 2;
    }
    // The README's pictures in the dark palette at the smallest window size, for checking.
    if (qEnvironmentVariableIsSet("TIDEWELL_SCREENSHOTS_DARK"))
        QApplication::setPalette(darkPalette());
    QDir().mkpath(args[2]);
    if (reviewing)
        return review(args[1], args[2], args.contains(u"--dark"_s)) ? 0 : 1;
    if (capture)
        return captureView(args[1], args[2], args.contains(u"--dark"_s)) ? 0 : 1;
    if (armed)
        return armedWindow(args[1], args[2], args.contains(u"--dark"_s)) ? 0 : 1;
    if (survey)
        return surveyView(args[1], args[2], args.contains(u"--dark"_s)) ? 0 : 1;
    if (notes)
        return notesView(args[1], args[2], args.contains(u"--dark"_s)) ? 0 : 1;
    return run(args[1], args[2]) ? 0 : 1;
}
