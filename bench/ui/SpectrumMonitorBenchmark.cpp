// SPDX-License-Identifier: GPL-3.0-or-later
// What the spectrum costs while monitoring at 20 MHz on the simulated radio, in a window
// 1600 pixels wide: the process's CPU with and without the spectrum and waterfall, and the
// GUI thread's time per displayed frame. Figures only.
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/shell/ContentView.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int warmUpMilliseconds = 1500;
constexpr int measureMilliseconds = 8000;

// User and system time of all threads together, the GUI's included. Only the difference of two
// readings is of use.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The clock covers the calling thread alone. It gives the GUI's share because it is read from the
// main thread, so it must not be moved to another one.
double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Returns once the monitoring process has gone.
void stopMonitoring(ContentView &view)
{
    SignalMonitor &monitor = view.controller().monitor();
    // An idle monitor has nothing to stop, and the loop below ends only on the stopped signal.
    if (monitor.state() == SignalMonitor::State::Idle)
        return;
    QEventLoop loop;
    QObject::connect(&monitor, &SignalMonitor::stopped, &loop, &QEventLoop::quit);
    monitor.stop();
    loop.exec();
}

void runFor(int milliseconds)
{
    // A precise timer keeps to the millisecond, where Qt's default coarse one may be off by 5 %,
    // which is 400 ms in 8 seconds.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
    QApplication::exec();
}

// The CPU figures are fractions of one core, so 0.15 is 15 %, and processCores already contains
// guiCores. The defaults hold where nothing was shown: lastStride stays 1 when the display has no
// frame.
struct Figures
{
    double processCores = 0.0; // CPU seconds per second
    double guiCores = 0.0;
    int updates = 0;
    int lastStride = 1;
    double seconds = 0.0; // measured, not the timer's nominal time
};

// Builds a fresh view for each call, so nothing on screen carries over from the run without the
// spectrum to the run with it. The warm-up is left out by taking the first CPU readings after it.
Figures monitorFor(SettingsStore &store, bool withSpectrum)
{
    DialogFileChooser chooser;
    ContentView view(store, chooser);
    view.resize(1600, 1000);
    view.show();
    auto *display = view.findChild<SpectrumDisplay *>();
    if (!withSpectrum) {
        // The empty factory has to be in place before startMonitoring(), so that this run has no
        // spectrum feed. Hiding the group also takes its painting out of the figures.
        view.controller().monitor().setStreamSinkFactory({});
        view.spectrumGroup()->hide();
    }
    int updates = 0;
    QObject::connect(display, &SpectrumDisplay::updated, display, [&] { ++updates; });
    view.controller().startMonitoring();
    runFor(warmUpMilliseconds);
    const double process = processCpuSeconds();
    const double gui = threadCpuSeconds();
    // Updates counted during the warm-up are dropped, so that the count covers the same span as
    // the CPU readings.
    updates = 0;
    QElapsedTimer clock;
    clock.start();
    runFor(measureMilliseconds);
    Figures figures;
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    // CPU seconds over measured seconds: 1.2 s of CPU in 8 s is 0.15 of a core.
    figures.processCores = (processCpuSeconds() - process) / figures.seconds;
    figures.guiCores = (threadCpuSeconds() - gui) / figures.seconds;
    figures.updates = updates;
    // Taken while monitoring still runs; the stride is that of the latest frame, not an average
    // over the run.
    if (display->frame())
        figures.lastStride = display->frame()->segmentStride;
    stopMonitoring(view);
    return figures;
}

// The paint alone: the plot and the waterfall repainted at once, many times.
double paintMilliseconds(SettingsStore &store)
{
    DialogFileChooser chooser;
    ContentView view(store, chooser);
    view.resize(1600, 1000);
    view.show();
    view.controller().startMonitoring();
    // A second more than the usual warm-up, 2.5 s in all, before the widgets are drawn.
    runFor(warmUpMilliseconds + 1000);
    SpectrumPanel &panel = *view.spectrumPanel();
    constexpr int repeats = 200;
    // Both images are made once, outside the timed loop, so allocation is not part of the figure.
    // The premultiplied format is one that Qt's raster painter draws into efficiently.
    QImage plotImage(panel.plot()->size() * panel.devicePixelRatioF(),
                     QImage::Format_ARGB32_Premultiplied);
    QImage waterfallImage(panel.waterfall()->size() * panel.devicePixelRatioF(),
                          QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    // render() paints directly, without waiting for a paint event, so the repeats are not held to
    // the rate of the display. 300 ms for the 200 repeats would be 1.5 ms a frame.
    for (int i = 0; i < repeats; ++i) {
        panel.plot()->render(&plotImage);
        panel.waterfall()->render(&waterfallImage);
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / repeats;
    std::printf("plot %d px and waterfall %dx%d px painted: %.2f ms per frame\n",
                panel.plot()->width(), panel.waterfall()->width(), panel.waterfall()->height(),
                milliseconds);
    stopMonitoring(view);
    return milliseconds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SettingsStore store(preferences);
    store.update([](TransferSettings &s) {
        s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        s.filePath = QString();
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 20.0;
    });

    const Figures without = monitorFor(store, false);
    const Figures with = monitorFor(store, true);
    std::printf("monitoring at 20 MHz, %d s measured, window 1600 px wide:\n",
                measureMilliseconds / 1000);
    std::printf("  without spectrum: Tidewell %.1f %% of one core (GUI thread %.1f %%)\n",
                100 * without.processCores, 100 * without.guiCores);
    std::printf("  with spectrum and waterfall: Tidewell %.1f %% of one core (GUI thread %.1f %%), "
                "%d frames shown (%.1f a second), 1 in %d segments transformed\n",
                100 * with.processCores, 100 * with.guiCores, with.updates,
                with.updates / with.seconds, with.lastStride);
    // The cost is the difference of the two runs: 12 % with and 4 % without is 8 %. The time per
    // frame turns the share back into CPU seconds: 0.04 of a core over 8 s is 0.32 s, and over 160
    // frames that is 2 ms. With no updates it is printed as 0.
    std::printf("  spectrum's cost: %.1f %% of one core; GUI thread %.2f ms per frame shown\n",
                100 * (with.processCores - without.processCores),
                with.updates > 0 ? 1000.0 * with.guiCores * with.seconds / with.updates : 0.0);
    paintMilliseconds(store);
    return 0;
}
