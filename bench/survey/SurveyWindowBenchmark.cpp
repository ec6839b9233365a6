// SPDX-License-Identifier: GPL-3.0-or-later
// The Survey window at the real tool's full rate on the simulated hackrf_sweep: the whole
// band (0-6000 MHz) at the finest bins (2445 Hz, 2.45 M values a sweep, a sweep every
// 0.75 s) and at the default 1 MHz, in a window 1600 pixels wide. Figures: the CPU of the
// reading (every thread but the GUI's), and the GUI thread's time per displayed frame
// (everything it did, painting included, over the frames the plot painted), with the goals.
#include "process/OutputLog.h"
#include "settings/PreferencesWriter.h"
#include "settings/SettingsStore.h"
#include "survey/SurveyRun.h"
#include "survey/SurveyStore.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/survey/SurveyWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int warmUpMilliseconds = 3000;
constexpr int measureMilliseconds = 10000;

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Counts the plot's paints: the frames the user sees.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The event loop itself, as the application runs it: idle until something comes.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool measure(qint64 binWidthHz)
{
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SettingsStore store(preferences);
    store.update(
        [](TransferSettings &s) { s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM); });
    SurveyStore survey(store.preferencesWriter());
    survey.update([binWidthHz](SweepSettings &s) {
        s.ranges = {{0, 6000}};
        s.binWidthHz = binWidthHz;
    });
    OutputLog log;
    DialogFileChooser chooser;
    SurveyWindow::Services services;
    services.transfer = &store;
    services.survey = &survey;
    services.log = &log;
    services.chooser = &chooser;
    SurveyWindow window(std::move(services));
    window.resize(1600, 1000);
    window.show();
    PaintCounter counter;
    window.panel()->plot()->installEventFilter(&counter);

    window.start();
    wait(warmUpMilliseconds);
    if (!window.run().isRunning() || !window.run().snapshot()) {
        std::fprintf(stderr, "the survey did not run\n");
        return false;
    }
    const qint64 sweepsBefore = window.run().snapshot()->sweeps;
    const int paintsBefore = counter.paints;
    const double processBefore = processCpuSeconds();
    const double guiBefore = threadCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    wait(measureMilliseconds);
    const double seconds = timer.elapsed() / 1000.0;
    const double gui = threadCpuSeconds() - guiBefore;
    const double reading = processCpuSeconds() - processBefore - gui;
    const int frames = counter.paints - paintsBefore;
    const qint64 sweeps = window.run().snapshot()->sweeps - sweepsBefore;
    window.stop();
    wait(1000);

    const double readingShare = reading / seconds * 100;
    const double perFrame = frames > 0 ? gui / frames * 1000 : 0;
    std::printf("bins of %lld Hz: %lld sweeps in %.1f s (%.2f a second), %d frames (%.1f a "
                "second); reading %.1f %% of a core, GUI %.2f ms a frame (%.1f %% of a core)\n",
                static_cast<long long>(binWidthHz), static_cast<long long>(sweeps), seconds,
                double(sweeps) / seconds, frames, frames / seconds, readingShare, perFrame,
                gui / seconds * 100);
    const QString job = binWidthHz == 2445 ? u"finest bins"_s : u"1 MHz bins"_s;
    std::printf(
        "goal: survey window, %s: reading | %.1f %% of a core | 10 %% | %.2f | <= 10 %% | %s\n",
        qPrintable(job), readingShare, readingShare / 10, readingShare <= 10 ? "met" : "not met");
    std::printf("goal: survey window, %s: GUI per frame | %.2f ms | 4 ms | %.2f | <= 4 ms | %s\n",
                qPrintable(job), perFrame, perFrame / 4, perFrame <= 4 ? "met" : "not met");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    bool ok = measure(2445);
    ok = measure(1'000'000) && ok;
    return ok ? 0 : 1;
}
