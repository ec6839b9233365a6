// SPDX-License-Identifier: GPL-3.0-or-later
// An armed run at 20 MHz on the simulated radio in real time, through a pipe as the
// monitor reads it: the process's CPU while monitoring alone, armed and watching, and
// armed and writing every sample; and its memory against the pre-roll. Figures only.
#include "hunt/BandLevel.h"
#include "hunt/CaptureWriter.h"
#include "hunt/TriggerSink.h"
#include "monitor/LevelReader.h"
#include "process/ChildProcess.h"
#include "spectrum/SpectrumFeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Measures what the signal path costs this process: measure() starts the simulator as a child,
// reads its pipe through a list of sinks and returns one set of figures. A stopwatch sink in that
// list marks where the warm-up ends, and CPU and wall time count from there. Captures are finished
// on the writer's side, so their totals come back through shared atomic counters, while a separate
// thread polls resident memory. main() measures monitoring alone first, because the armed runs are
// printed as a difference from it, and then repeats the armed run with growing pre-rolls.
constexpr double rateHz = 20e6;
constexpr double centreHz = 433.92e6;
constexpr double warmUpSeconds = 1.5;

double processCpuSeconds()
{
    // RUSAGE_SELF sums all threads of this process but leaves out child processes, so the
    // simulator's own work is not counted.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident memory now, from /proc (Linux).
double residentMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmRSS:   123456 kB" loses its six-character label, then its padding and
    // unit, and gives 123.456. Without such a line the result is 0.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1000.0;
    return 0;
}

// Placed first: notes the CPU and the clock once the warm-up's samples have passed.
class Stopwatch : public StreamSink
{
public:
    void consume(const std::int8_t *, std::size_t count) override
    {
        // The count is in bytes, two per I/Q pair. The warm-up ends with the block that brings the
        // total to 1.5 × 20e6 = 30 million pairs; cpuSince() and secondsSince() mean something
        // only after that.
        m_pairs += count / 2;
        if (!m_started && double(m_pairs) >= warmUpSeconds * rateHz) {
            m_started = true;
            m_cpu = processCpuSeconds();
            m_clock = std::chrono::steady_clock::now();
        }
    }
    double cpuSince() const { return processCpuSeconds() - m_cpu; }
    double secondsSince() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_clock).count();
    }

private:
    std::size_t m_pairs = 0;
    bool m_started = false;
    double m_cpu = 0;
    std::chrono::steady_clock::time_point m_clock;
};

struct Run
{
    const char *name;
    bool armed = false;
    double thresholdDBFS = -50;
    double preRollSeconds = 1;
    QString presses; // the key fob's presses, for the simulator
};

struct Figures
{
    double cores = 0;
    // Growth over the resident memory at the start of the same run, not the process's total.
    double peakExtraMB = 0;
    int captures = 0;
    double writtenMB = 0;
    double behindSeconds = 0;
};

Figures measure(const Run &run, double seconds, const QString &folder)
{
    // The simulator gets its presses through the environment, so the variable has to be set before
    // the start and is removed right after it, leaving nothing behind for the next run.
    qputenv("TIDEWELL_SIM_PRESSES", run.presses.toUtf8());
    ChildProcess sim;
    const Result<void> started =
        sim.start(QString::fromUtf8(TIDEWELL_RADIO_SIM),
                  {u"-r"_s, u"-"_s, u"-f"_s, QString::number(qint64(centreHz)), u"-s"_s,
                   QString::number(qint64(rateHz)), u"-n"_s,
                   QString::number(qint64((warmUpSeconds + seconds) * rateHz))},
                  ChildProcess::Channels::Separate);
    qunsetenv("TIDEWELL_SIM_PRESSES");
    if (!started) {
        std::fprintf(stderr, "cannot start the simulator: %s\n", qPrintable(started.error()));
        std::exit(1);
    }
    // Taken before the sinks exist, so that whatever they allocate, the pre-roll ring included,
    // counts as growth.
    const double baseline = residentMegabytes();
    auto stopwatch = std::make_shared<Stopwatch>();
    StreamSinks sinks{stopwatch, std::make_shared<LevelSink>([](const SignalLevel &) {})};
    SpectrumTuning tuning{centreHz, rateHz, 2048};
    sinks.push_back(std::make_shared<SpectrumFeed>(tuning, std::make_shared<SpectrumControls>(),
                                                   [](std::shared_ptr<const SpectrumFrame>) {}));

    // The callbacks copy these pointers, not the values, so they and this function share the same
    // counters.
    auto written = std::make_shared<std::atomic<qint64>>(0);
    auto captures = std::make_shared<std::atomic<int>>(0);
    auto behind = std::make_shared<std::atomic<double>>(0);
    // A C8 pair is two bytes, hence twice the pairs. The file is removed only after its size has
    // been counted.
    auto writer = std::make_shared<CaptureWriter>([=](const HuntCapture &capture) {
        *written += 2 * capture.pairs;
        ++*captures;
        QFile::remove(capture.path); // the disk need not fill up
    });
    if (run.armed) {
        TriggerSink::Setup setup;
        setup.trigger.enabled = true;
        setup.trigger.thresholdDBFS = run.thresholdDBFS;
        setup.trigger.preRollSeconds = run.preRollSeconds;
        setup.trigger.holdSeconds = 0.2;
        // With these constants the band is centred 4.2 MHz below the tuned frequency: 429.52 to
        // 429.92 MHz, inside the 20 MHz received.
        setup.trigger.band = TriggerBand{qint64(centreHz - 0.21 * rateHz - 200e3),
                                         qint64(centreHz - 0.21 * rateHz + 200e3)};
        setup.settings.frequencyMHz = centreHz / 1e6;
        setup.settings.sampleRateMHz = rateHz / 1e6;
        setup.folder = folder;
        setup.writeSigMF = true;
        // The result is dereferenced at once, so the band must stay one that bandBins() accepts
        // for this centre and rate.
        setup.bins = *BandLevel::bandBins(centreHz, rateHz, setup.trigger.band);
        sinks.push_back(std::make_shared<TriggerSink>(
            setup, writer, std::make_shared<HuntBudget>(), [=](HuntEvent event) {
                if (const auto *late = std::get_if<HuntBehind>(&event))
                    *behind = late->seconds;
            }));
    }
    std::atomic<bool> done = false;
    // Only the sampler thread writes the peak, so a separate load and store lose no update. A rise
    // shorter than the 100 ms between samples can go unseen.
    std::atomic<double> peak = baseline;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentMegabytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const UniqueFd output = sim.takeOutput();
    StreamReader::readStream(output.get(), sinks);
    // Must come before the wait below: a capture still open in the trigger would otherwise not
    // have reached the writer yet. The stopwatch stays, as its figures are read next.
    sinks.erase(sinks.begin() + 1, sinks.end()); // the trigger ends its capture here
    writer->waitUntilIdle(60'000);
    Figures figures;
    // Read after the writer's wait, so the work of finishing captures is included in both CPU and
    // wall time. 5 CPU seconds over 10 s of wall time give 0.5 cores.
    figures.cores = stopwatch->cpuSince() / stopwatch->secondsSince();
    done = true;
    // Joined before the peak is read, so the value is final.
    sampler.join();
    figures.peakExtraMB = peak - baseline;
    figures.captures = *captures;
    figures.writtenMB = double(*written) / 1e6;
    figures.behindSeconds = *behind;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder(QDir::currentPath() + u"/hunt-bench-XXXXXX"_s);
    // `--seconds N` measures each CPU run for N seconds (10 by default).
    const QStringList arguments = app.arguments();
    // With nothing after the option, value() gives an empty string, which converts to 0 and ends
    // in the usage message.
    const qsizetype at = arguments.indexOf(u"--seconds"_s);
    const double seconds = at >= 0 ? arguments.value(at + 1).toDouble() : 10.0;
    // Written as a negation so that NaN is refused along with zero and negative numbers.
    if (!(seconds > 0)) {
        std::fputs("usage: tidewell-bench-hunt-armed [--seconds N]\n", stderr);
        return 2;
    }
    std::printf("Armed run at 20 MHz, simulated radio in real time through a pipe, %.0f s each;\n"
                "process CPU in cores (all threads: reader, level, spectrum, trigger, writer)\n",
                seconds);
    // The unarmed run has to stay first, since the later rows subtract its cores. The -1 dBFS
    // threshold keeps the watching run from firing, while -50 dBFS lets the presses trigger.
    const Run runs[] = {
        {"monitoring (level + spectrum)", false, -50, 1, u"0"_s},
        {"armed, watching (pre-roll 1 s, no signal)", true, -1, 1, u"0"_s},
        {"armed, writing every sample (a press a second)", true, -50, 1, u"100,1,1000,500"_s},
    };
    double monitoring = 0;
    for (const Run &run : runs) {
        const Figures f = measure(run, seconds, folder.path());
        if (!run.armed)
            monitoring = f.cores;
        std::printf("  %-50s %.3f cores (%+.3f beyond monitoring), memory +%.0f MB, %d "
                    "captures, %.0f MB written, stream late by %.2f s at most\n",
                    run.name, f.cores, f.cores - monitoring, f.peakExtraMB, f.captures, f.writtenMB,
                    f.behindSeconds);
    }
    std::printf("Memory against the pre-roll (armed, no signal, for the pre-roll and 5 s more):\n");
    for (const double preRoll : {0.0, 2.0, 10.0}) {
        const Run run{"", true, -1, preRoll, u"0"_s};
        // The run outlasts the pre-roll so that the ring can fill: for 10 s, 16.5 s of samples are
        // requested, warm-up included.
        const Figures f = measure(run, preRoll + 5.0, folder.path());
        // The 40.0 is MB per second of C8 at this rate, 20e6 pairs × 2 bytes, so a 10 s pre-roll
        // is 400 MB. It has to change with rateHz.
        std::printf("  pre-roll %4.1f s: resident memory grew by %.0f MB at most "
                    "(ring: %.0f MB of pre-roll + %.0f MB slack)\n",
                    preRoll, f.peakExtraMB, 40.0 * preRoll, TriggerSink::slackBytes / 1e6);
    }
    return 0;
}
