// SPDX-License-Identifier: GPL-3.0-or-later
// What monitoring keeps from one start and stop to the next, on the simulated radio: in
// the whole window (level meter, advice, spectrum and waterfall), or with "--bare" in the
// monitor alone; resident memory over many cycles after a warm-up. Figures only.
// Arguments: [--bare] [cycles (250)] [milliseconds each monitors after its first level (0)]
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/CommandLine.h"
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
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The field after the label is taken as the number: "VmRSS:   51234 kB" loses its first six
// characters, is trimmed to "51234 kB", and its first word gives 51234. A status file that cannot
// be opened, or has no such line, gives 0.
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

// Monitoring on (`start`), until the first level arrives and `milliseconds` more have
// passed, then off, until its process has gone.
bool cycle(SignalMonitor &monitor, const std::function<void()> &start, int milliseconds)
{
    QEventLoop loop;
    QElapsedTimer measured;
    // The loop is the connection's context, so the connection ends with this cycle and the
    // references to its locals are not used by the next one.
    QObject::connect(&monitor, &SignalMonitor::levelChanged, &loop, [&] {
        if (!monitor.level() || monitor.state() != SignalMonitor::State::Running)
            return;
        // The clock starts at the first level while Running, not at start(), so launch time is
        // left out. With 0 milliseconds the test below holds at once and that first level stops
        // the monitor; otherwise the stop comes with the first level update after the time has
        // passed.
        if (!measured.isValid())
            measured.start();
        if (measured.elapsed() >= milliseconds)
            monitor.stop();
    });
    QObject::connect(&monitor, &SignalMonitor::stopped, &loop, &QEventLoop::quit);
    start();
    // A start that did not take hold must return here, since only the stopped signal quits the
    // loop below.
    if (!monitor.isMonitoring())
        return false;
    loop.exec();
    return !monitor.errorMessage();
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen when QApplication is constructed, so the default has to be set before
    // it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // The flag is taken out wherever it stands, which leaves the numbers at positions 0 and 1:
    // "--bare 100 50" means 100 cycles of 50 ms.
    const bool bare = arguments.removeAll(u"--bare"_s) > 0;
    const int cycles = arguments.size() > 0 ? arguments[0].toInt() : 250;
    const int monitorMilliseconds = arguments.size() > 1 ? arguments[1].toInt() : 0;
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
    SignalMonitor alone;
    SignalMonitor &monitor = bare ? alone : view.controller().monitor();
    const std::optional<QStringList> command = monitorArguments(store.settings());
    const std::function<void()> start = [&] {
        if (bare)
            alone.start(store.settings().executablePath, command.value_or(QStringList{}));
        else
            view.controller().startMonitoring();
    };
    if (!bare) {
        view.resize(1040, 760);
        view.show();
    }

    for (int i = 0; i < 50; ++i) {
        if (!cycle(monitor, start, monitorMilliseconds)) {
            std::fprintf(stderr, "monitoring failed\n");
            return 1;
        }
    }
    // Objects waiting for deleteLater() are deleted first, so that they do not count as memory
    // kept; the same is done before the closing figure.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double before = residentKilobytes();
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(monitor, start, monitorMilliseconds)) {
            std::fprintf(stderr, "monitoring failed\n");
            return 1;
        }
        if (i % 50 == 0)
            std::printf("after %d cycles: resident %.0f kB\n", i, residentKilobytes());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double after = residentKilobytes();
    // The growth is spread over the counted cycles only: 52,000 kB before and 53,000 kB after 250
    // cycles is 4.00 kB per cycle.
    std::printf("monitoring started, kept on %d ms after its first level and stopped, %d times "
                "%s (after 50 to warm up): resident %.0f kB before, %.0f kB after, "
                "%.2f kB per cycle\n",
                monitorMilliseconds, cycles, bare ? "in the monitor alone" : "in the window",
                before, after, (after - before) / cycles);
    return 0;
}
