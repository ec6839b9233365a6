// SPDX-License-Identifier: GPL-3.0-or-later
// What monitoring keeps from one start and stop to the next, in the whole window (level
// meter, spectrum and waterfall) on the simulated radio: resident memory over many
// cycles after a warm-up. Figures only. Arguments: the number of cycles (250), and how
// long each monitors after its first level, in milliseconds (0).
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/shell/ContentView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

double residentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Monitoring on, until the first level arrives and `milliseconds` more have passed, then
// off, until its process has gone.
bool cycle(ContentView &view, int milliseconds)
{
    SignalMonitor &monitor = view.controller().monitor();
    QEventLoop loop;
    QElapsedTimer measured;
    QObject::connect(&monitor, &SignalMonitor::levelChanged, &loop, [&] {
        if (!monitor.level() || monitor.state() != SignalMonitor::State::Running)
            return;
        if (!measured.isValid())
            measured.start();
        if (measured.elapsed() >= milliseconds)
            monitor.stop();
    });
    QObject::connect(&monitor, &SignalMonitor::stopped, &loop, &QEventLoop::quit);
    view.controller().startMonitoring();
    if (!monitor.isMonitoring())
        return false;
    loop.exec();
    return !monitor.errorMessage();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 250;
    const int monitorMilliseconds = argc > 2 ? std::atoi(argv[2]) : 0;
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    SettingsStore store(preferences);
    store.update([](TransferSettings &s) {
        s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        s.filePath = QString();
        s.frequencyMHz = 433.92;
        s.sampleRateMHz = 2.0;
    });
    DialogFileChooser chooser;
    ContentView view(store, chooser);
    view.resize(1040, 760);
    view.show();

    for (int i = 0; i < 50; ++i) {
        if (!cycle(view, monitorMilliseconds)) {
            std::fprintf(stderr, "monitoring failed\n");
            return 1;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double before = residentKilobytes();
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(view, monitorMilliseconds)) {
            std::fprintf(stderr, "monitoring failed\n");
            return 1;
        }
        if (i % 50 == 0)
            std::printf("after %d cycles: resident %.0f kB\n", i, residentKilobytes());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double after = residentKilobytes();
    std::printf("monitoring started, kept on %d ms after its first level and stopped, %d times "
                "in the window (after 50 to warm up): resident %.0f kB before, %.0f kB after, "
                "%.2f kB per cycle\n",
                monitorMilliseconds, cycles, before, after, (after - before) / cycles);
    return 0;
}
