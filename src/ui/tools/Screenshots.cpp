// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real windows on the simulated radio and saves pictures of them for the README:
//   tidewell-screenshots RADIO_EXECUTABLE OUTPUT_FOLDER
// It uses preferences and files of its own in a temporary folder.
#include "monitor/SignalMonitor.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/shell/ContentView.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumSources.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A driver, not the application: waiting in a local event loop keeps the steps readable.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool save(QWidget *widget, const QString &folder, const QString &name)
{
    settle(150);
    const QString path = QDir(folder).filePath(name);
    const bool ok = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "tidewell-screenshots: %s\n", what);
    return false;
}

// A dark palette of the kind desktop themes give, to check that every view stays readable.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(80, 160, 255));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Link, QColor(255, 170, 60));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    dark.setColor(QPalette::ToolTipText, QColor(240, 240, 240));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return dark;
}

bool run(const QString &radio, const QString &output)
{
    QTemporaryDir home;
    if (!home.isValid())
        return fail("no temporary folder");
    // The command shown reads like one for the real tool.
    QDir(home.path()).mkpath(u"bin"_s);
    const QString tool = home.filePath(u"bin/hackrf_transfer"_s);
    if (!QFile::link(QFileInfo(radio).absoluteFilePath(), tool))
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
    if (!waitUntil([&] { return controller.monitor().levelStatus().has_value(); }, 10000))
        return fail("no level measured");
    settle(2500);
    if (!save(&window, output, u"receive-monitoring.png"_s))
        return false;
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    settle(600);
    if (!save(&window, output, u"receive-monitoring-dark.png"_s))
        return false;
    QApplication::setPalette(light);
    const QSize size = window.size();
    window.resize(window.minimumSizeHint());
    settle(1500);
    if (!save(&window, output, u"receive-monitoring-small.png"_s))
        return false;
    window.resize(size);
    settle(300);

    bool stopped = false;
    controller.monitor().stop([&] { stopped = true; });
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

    SettingsDialog dialog(store, chooser, &window);
    store.update(
        [](TransferSettings &s) { s.executablePath = u"/opt/homebrew/bin/hackrf_transfer"_s; });
    dialog.show();
    return save(&dialog, output, u"settings-missing-tool.png"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Tidewell"_s);
    QApplication::setApplicationName(u"Tidewell"_s);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: tidewell-screenshots RADIO_EXECUTABLE OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QDir().mkpath(args[2]);
    return run(args[1], args[2]) ? 0 : 1;
}
