// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window costs while monitoring at 20 MHz on the simulated radio: the real
// window as Tidewell opens it (menus, toolbar, form, level, spectrum, waterfall, log,
// status line), its buttons pressed as a user would. For each state the process's CPU,
// the GUI thread's, and the GUI thread's time per frame shown; then the goals. Figures
// only; run under X (bench/ui/window-monitoring.sh starts Xvfb) or offscreen.
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "ui/form/DialogFileChooser.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/signal/WaterfallView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int warmUpMilliseconds = 2000;
// Not constants, because --profile replaces this and the number of rounds below.
int measureMilliseconds = 6000;
int rounds = 3; // each state measured this often, in turn; medians reported

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU of the calling thread only. The bench and the timing application both call it on the GUI
// thread, which makes it the GUI's figure.
double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The average over the last minute, printed so that a reader can tell whether other work disturbed
// the figures; -1 when the system gives none.
double loadAverage()
{
    double load[1] = {0.0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// A loop of its own: QApplication::quit() would close the window.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    // The widget is also the parent, so it deletes the counter and nobody else may.
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// One measurement of one state, or the medians of several. The GUI's percentage is part of the
// process's, not in addition to it.
struct Figures
{
    double processPercent = 0; // of one core
    double guiPercent = 0;
    double framesPerSecond = 0;
    double guiMillisecondsPerFrame = 0;
};

// One way of running the window. The name heads the printed row, and the flags are applied by
// Bench::measure() before monitoring starts.
struct State
{
    const char *name;
    bool spectrum; // the spectrum's feed is attached
    bool waterfall;
    bool paused;
};

// Takes a copy, as it sorts. For an even count it gives the upper of the two middle values: 1, 2,
// 3, 4 gives index 2, which is 3. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Takes one window through the states in turn. Each measure() first stops the monitoring left by
// the one before and leaves its own running, so the caller must end with stopMonitoring(). The
// shell is held by reference and must outlive the bench.
class Bench
{
public:
    Bench(AppShell &shell) : m_shell(shell)
    {
        // The main window must exist by now, which is why main() shows it before making the bench.
        ContentView &content = *m_shell.mainWindow()->content();
        m_panel = content.spectrumPanel();
        m_plotPaints = new PaintCounter(m_panel->plot());
        m_controller = &content.controller();
    }

    Figures measure(const State &state)
    {
        SignalMonitor &monitor = m_controller->monitor();
        // The feed is made at each launch; without one only the level is measured.
        stopMonitoring();
        if (!state.spectrum) {
            // The factory is set aside, not lost: the next state that wants the spectrum puts it
            // back. In a full run the state without it is the last of a round, so the first state
            // of the next round restores it.
            m_savedFactory = monitor.streamSinkFactory();
            monitor.setStreamSinkFactory({});
        } else if (m_savedFactory) {
            // The exchange leaves the saved factory empty, so later states with the spectrum leave
            // the monitor's own factory alone.
            monitor.setStreamSinkFactory(std::exchange(m_savedFactory, {}));
        }
        setChecked(m_panel->showWaterfall(), state.waterfall);
        setChecked(m_panel->pause(), state.paused);
        m_controller->startMonitoring();
        runFor(warmUpMilliseconds);

        const double process = processCpuSeconds();
        const double gui = threadCpuSeconds();
        // Reset together with the CPU readings, after the warm-up, so that paints and CPU time
        // cover the same span.
        m_plotPaints->count = 0;
        QElapsedTimer clock;
        clock.start();
        runFor(measureMilliseconds);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        Figures figures;
        figures.processPercent = 100.0 * (processCpuSeconds() - process) / seconds;
        const double guiSeconds = threadCpuSeconds() - gui;
        figures.guiPercent = 100.0 * guiSeconds / seconds;
        figures.framesPerSecond = m_plotPaints->count / seconds;
        // 0.3 s of GUI time in 6 s is 5 %; with 150 paints in that time it is 25 frames a second
        // and 2 ms a frame. All the thread did is charged to the frames, not painting alone.
        // Without paints the figure is 0.
        figures.guiMillisecondsPerFrame =
            m_plotPaints->count > 0 ? 1000.0 * guiSeconds / m_plotPaints->count : 0.0;
        return figures;
    }

    void stopMonitoring()
    {
        SignalMonitor &monitor = m_controller->monitor();
        if (monitor.state() == SignalMonitor::State::Idle)
            return;
        QEventLoop loop;
        bool stopped = false;
        const QMetaObject::Connection watch =
            QObject::connect(&monitor, &SignalMonitor::stopped, &loop, [&] {
                // The signal may come from within stop(), before the loop runs. Quitting a loop
                // that has not started has no effect, and exec() would then wait for a signal
                // already gone; the flag prevents that.
                stopped = true;
                loop.quit();
            });
        monitor.stop();
        if (!stopped)
            loop.exec();
        QObject::disconnect(watch);
    }

private:
    // Pressed as a user does, so that the panel does what its button does.
    static void setChecked(QToolButton *button, bool checked)
    {
        // A click toggles the button, so it is pressed only when its state differs from the one
        // wanted.
        if (button->isChecked() != checked)
            button->click();
    }

    AppShell &m_shell;
    SpectrumPanel *m_panel = nullptr;
    PaintCounter *m_plotPaints = nullptr;
    RunController *m_controller = nullptr;
    // Holds the monitor's factory while a state without the spectrum is measured, and is empty
    // otherwise.
    SignalMonitor::StreamSinkFactory m_savedFactory;
};

// With --profile: where the GUI thread's time goes, by widget class for paints and by
// event type for the rest of what the event loop delivers.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool timing = false;
    // CPU seconds by key: "paint" and the widget's class, or "event", the type's number and the
    // receiver's class.
    QHash<QByteArray, double> seconds;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt calls notify() in other threads too, for objects living there. Those are passed
        // straight on, since the table and the depth have no lock and only the GUI thread's time
        // is wanted.
        if (!timing || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool paint = event->type() == QEvent::Paint;
        // An event sent while another is handled is already in the outer one's time, so it gets no
        // entry of its own. Paints get one at any depth, so a paint inside another event counts in
        // both entries, and the entries may add up to more than the thread's time.
        if (!paint && m_depth > 0)
            return QApplication::notify(receiver, event);
        // Before the delivery, which may delete the receiver.
        QByteArray key =
            paint ? QByteArray("paint ") : "event " + QByteArray::number(int(event->type())) + ' ';
        key += receiver->metaObject()->className();
        // The thread's own CPU, not the clock: waiting for the X server costs nothing.
        const double started = threadCpuSeconds();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        const double spent = threadCpuSeconds() - started;
        seconds[key] += spent;
        return result;
    }

private:
    int m_depth = 0;
};

// Prints one row of six fields: job, measured value, limit, ratio, target and verdict. The verdict
// is the caller's; the target is only text, so the two must be changed together.
void goal(const char *job, const QString &now, const QString &limit, const QString &ratio,
          const char *target, bool met)
{
    std::printf("goal: %s | %s | %s | %s | %s | %s\n", job, qPrintable(now), qPrintable(limit),
                qPrintable(ratio), target, met ? "met" : "not met");
}

} // namespace

int main(int argc, char *argv[])
{
    // Without an X display or a platform chosen by the caller the window is drawn offscreen. This
    // must come before the application object, which picks the platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    QTemporaryDir home;
    QSettings preferences(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    {
        // The settings go in through a store of their own, gone again before the shell is given
        // the same preferences.
        SettingsStore seed(preferences);
        seed.update([](TransferSettings &s) {
            s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
            s.filePath = QString();
            s.frequencyMHz = 433.92;
            s.sampleRateMHz = 20.0;
        });
    }
    DialogFileChooser chooser;
    AppShell shell(preferences, chooser);
    shell.showMainWindow();
    MainWindow &window = *shell.mainWindow();
    // As large as the screen lets it be, as one monitors with a large waterfall.
    window.setGeometry(window.screen()->availableGeometry());
    // Lets the new size and the first paints be dealt with before anything is measured.
    runFor(500);
    Bench bench(shell);

    // The order matters: the goals below read the medians at positions 0, 1 and 3, and --profile
    // takes the position as its argument.
    State states[] = {
        {"spectrum and waterfall", true, true, false},
        {"waterfall hidden", true, false, false},
        {"spectrum paused", true, true, true},
        {"level only (no spectrum)", false, true, false},
    };
    int stateCount = int(std::size(states));
    // --profile N: state N alone, once, for 20 s (to run under a profiler).
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(u"--profile"_s); at >= 0) {
        // A missing or unreadable number becomes 0, and one out of range is brought to the nearest
        // end: 9 gives state 3.
        const int chosen = std::clamp(arguments.value(at + 1).toInt(), 0, stateCount - 1);
        // Brings the chosen state to the front, where a count of 1 measures it alone: choosing 2
        // gives the order 2, 3, 0, 1.
        std::rotate(std::begin(states), std::begin(states) + chosen, std::end(states));
        stateCount = 1;
        rounds = 1;
        measureMilliseconds = 20000;
        app.timing = true;
    }
    std::vector<std::vector<Figures>> measured(std::size_t(stateCount), std::vector<Figures>{});
    const double loadBefore = loadAverage();
    // All states are taken once before any is repeated, so a slow change in the machine's load
    // falls on all of them and not on one. Three rounds of four states, at 2 s of warm-up and 6 s
    // measured, take about 96 s.
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < stateCount; ++i)
            measured[std::size_t(i)].push_back(bench.measure(states[i]));
    bench.stopMonitoring();
    const double loadAfter = loadAverage();

    std::printf("the main window monitoring at 20 MHz on the simulated radio, %s platform, window "
                "%dx%d at a scale of %.2f, %d rounds of %d s each, medians; load average %.2f "
                "before, %.2f after, %d cores\n",
                qPrintable(QGuiApplication::platformName()), window.width(), window.height(),
                window.devicePixelRatioF(), rounds, measureMilliseconds / 1000, loadBefore,
                loadAfter, QThread::idealThreadCount());
    std::vector<Figures> medians;
    for (int i = 0; i < stateCount; ++i) {
        // Each field has its own median, so a row may join values from different rounds, and its
        // frame rate times its time per frame need not match its GUI percentage exactly.
        const auto pick = [&](double Figures::*field) {
            std::vector<double> values;
            for (const Figures &f : measured[std::size_t(i)])
                values.push_back(f.*field);
            return median(values);
        };
        Figures m{pick(&Figures::processPercent), pick(&Figures::guiPercent),
                  pick(&Figures::framesPerSecond), pick(&Figures::guiMillisecondsPerFrame)};
        medians.push_back(m);
        std::printf("  %-26s Tidewell %5.1f %% of one core, GUI thread %5.1f %%, %4.1f frames a "
                    "second, GUI %.2f ms a frame\n",
                    states[i].name, m.processPercent, m.guiPercent, m.framesPerSecond,
                    m.guiMillisecondsPerFrame);
    }
    // Only --profile measures fewer than four states. The comparisons below need all of them, so
    // it prints the event times and ends here.
    if (stateCount < 4) {
        QList<std::pair<double, QByteArray>> spent;
        for (auto it = app.seconds.cbegin(); it != app.seconds.cend(); ++it)
            spent.append({it.value(), it.key()});
        // The seconds come first in the pair, and sorting through reverse iterators puts the
        // largest at the front.
        std::sort(spent.rbegin(), spent.rend());
        // The timing was already on during the warm-up, so that counts too: 2 s and 20 s make 22
        // s. An entry of 0.44 s is then 20 ms a second.
        const double total = (warmUpMilliseconds + measureMilliseconds) / 1000.0;
        for (qsizetype i = 0; i < std::min<qsizetype>(25, spent.size()); ++i)
            std::printf("  %7.3f ms of CPU a second  %s\n", 1000.0 * spent[i].first / total,
                        spent[i].second.constData());
        return 0;
    }
    const Figures &shown = medians[0];
    const Figures &hidden = medians[1];
    const Figures &levelOnly = medians[3];
    // Positive when hiding the waterfall saves CPU; the last goal is judged by this sign alone.
    const double waterfallShare = shown.processPercent - hidden.processPercent;
    std::printf("  the spectrum's cost %.1f %% of one core; the waterfall's share %.1f %%\n",
                shown.processPercent - levelOnly.processPercent, waterfallShare);

    const auto percent = [](double value) -> QString {
        return QString::number(value, 'f', 1) + u" %"_s;
    };
    goal("window monitoring 20 MHz, spectrum and waterfall: CPU", percent(shown.processPercent),
         u"one core"_s, QString::number(shown.processPercent / 100.0, 'f', 3),
         "<= 15 % of one core", shown.processPercent <= 15.0);
    // Compares the work for a frame with the time until the next: at 25 frames a second there are
    // 40 ms between frames, and 2 ms of work is a ratio of 0.050. The floor of one frame a second
    // avoids a division by zero when nothing was painted.
    goal("window monitoring 20 MHz: GUI thread a frame",
         QString::number(shown.guiMillisecondsPerFrame, 'f', 2) + u" ms"_s,
         QString::number(1000.0 / std::max(1.0, shown.framesPerSecond), 'f', 1) +
             u" ms between frames"_s,
         QString::number(shown.guiMillisecondsPerFrame * shown.framesPerSecond / 1000.0, 'f', 3),
         "<= 1 ms a frame", shown.guiMillisecondsPerFrame <= 1.0);
    // The ratio is hidden over shown, so 9 % against 12 % is 0.75; the floor of 0.1 keeps the
    // divisor above zero.
    goal("window monitoring 20 MHz, waterfall hidden: CPU", percent(hidden.processPercent),
         percent(shown.processPercent) + u" shown"_s,
         QString::number(hidden.processPercent / std::max(0.1, shown.processPercent), 'f', 2),
         "below shown (saves its share)", waterfallShare > 0.0);
    return 0;
}
