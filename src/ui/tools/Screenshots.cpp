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

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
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
    settle(400);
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
    settle(1200);
    if (!save(&window, output, u"receive-monitoring.png"_s))
        return false;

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
