// SPDX-License-Identifier: GPL-3.0-or-later
// The capture view and its core on a recording of the simulated radio (1 GiB unless
// TIDEWELL_BENCH_CAPTURE_MIB says otherwise, on the build tree's disk): the first picture
// of the whole file and the complete one, from the disk and from the page cache, next to
// reading the file once; redrawing a 1600-pixel view from the cache after a pan and a
// zoom; the process's peak memory; burst finding on every core; the band filter on one.
// Figures only, each goal as a line "goal: JOB | NOW | PEER OR LIMIT | RATIO | GOAL | met".
#include "capture/BandFilter.h"
#include "capture/BurstDetection.h"
#include "capture/CaptureFile.h"
#include "ui/capture/CaptureCanvas.h"
#include "ui/capture/TileStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int viewColumns = 1600;

double elapsedSeconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Reading the whole file once, in 4 MiB reads: what "within the time of reading the file
// once" is measured against.
double readOnce(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<char> buffer(4 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return elapsedSeconds(timer);
}

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void goal(const QString &job, const QString &now, const QString &peer, double ratio,
          const QString &target, bool met)
{
    std::printf("goal: %s | %s | %s | %.2f | %s | %s\n", qPrintable(job), qPrintable(now),
                qPrintable(peer), ratio, qPrintable(target), met ? "met" : "not met");
    std::fflush(stdout);
}

struct Opening
{
    double firstPicture = 0.0;
    double complete = 0.0;
};

Opening openView(const std::shared_ptr<SampleReader> &reader, std::unique_ptr<TileStore> &store,
                 std::unique_ptr<CaptureCanvas> &canvas)
{
    canvas.reset();
    store = std::make_unique<TileStore>(reader);
    QElapsedTimer timer;
    timer.start();
    canvas = std::make_unique<CaptureCanvas>(reader->capture(), *store);
    canvas->resize(viewColumns + 78, 640);
    canvas->show();
    canvas->showAll();
    Opening opening;
    waitFor([&] { return canvas->isPictureCovered(); }, 120000);
    opening.firstPicture = elapsedSeconds(timer);
    waitFor([&] { return canvas->isPictureComplete(); }, 600000);
    opening.complete = elapsedSeconds(timer);
    return opening;
}

// The time from a change of the view to its complete picture, median of `count`.
double redrawMilliseconds(CaptureCanvas &canvas, int count, const std::function<void(int)> &change)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        change(i);
        waitFor([&] { return canvas.isPictureComplete(); }, 60000);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const qint64 mebibytes = qEnvironmentVariableIsSet("TIDEWELL_BENCH_CAPTURE_MIB")
                                 ? qEnvironmentVariableIntValue("TIDEWELL_BENCH_CAPTURE_MIB")
                                 : 1024;
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + u"/capture-bench-XXXXXX"_s);
    const QString path = folder.filePath(u"keyfob.c8"_s);
    {
        QProcess sim;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TIDEWELL_SIM_UNPACED"_s, u"1"_s);
        sim.setProcessEnvironment(environment);
        sim.start(QStringLiteral(TIDEWELL_RADIO_SIM),
                  {u"-r"_s, path, u"-f"_s, u"433920000"_s, u"-s"_s, u"20000000"_s, u"-n"_s,
                   QString::number(mebibytes * 1024 * 1024 / 2)});
        if (!sim.waitForFinished(600000) || sim.exitCode() != 0) {
            std::fprintf(stderr, "the simulated radio recorded nothing\n");
            return 1;
        }
        QFile settings(folder.filePath(u"keyfob.TXT"_s));
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("center_frequency=433920000\nsample_rate=20000000\n");
    }
    Result<CaptureFile> capture = openCaptureFile(path);
    if (!capture)
        return 1;
    auto reader = std::make_shared<SampleReader>();
    if (!reader->open(*capture))
        return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf("file: %lld MiB of C8 at 20 MS/s (%lld samples), %u cores, load %.1f\n",
                static_cast<long long>(mebibytes), static_cast<long long>(capture->pairs), cores,
                load[0]);

    std::unique_ptr<TileStore> store;
    std::unique_ptr<CaptureCanvas> canvas;
    // From the disk: the file's pages dropped from the cache before each.
    dropFromCache(path);
    const double coldRead = readOnce(path);
    dropFromCache(path);
    const Opening cold = openView(reader, store, canvas);
    // From the page cache.
    const double warmRead = readOnce(path);
    const Opening warm = openView(reader, store, canvas);
    std::printf("read once: %.3f s from the disk, %.3f s from the cache\n", coldRead, warmRead);
    std::printf("open, disk: first picture %.3f s, complete %.3f s\n", cold.firstPicture,
                cold.complete);
    std::printf("open, cache: first picture %.3f s, complete %.3f s\n", warm.firstPicture,
                warm.complete);
    goal(u"capture view: first picture of 1 GiB (disk)"_s,
         u"%1 s"_s.arg(cold.firstPicture, 0, 'f', 3), u"1 s"_s, cold.firstPicture / 1.0, u"< 1 s"_s,
         cold.firstPicture < 1.0);
    goal(u"capture view: complete picture (disk)"_s, u"%1 s"_s.arg(cold.complete, 0, 'f', 2),
         u"read once %1 s"_s.arg(coldRead, 0, 'f', 2), cold.complete / coldRead, u"<= 1x"_s,
         cold.complete <= coldRead);
    goal(u"capture view: complete picture (cache)"_s, u"%1 s"_s.arg(warm.complete, 0, 'f', 2),
         u"read once %1 s"_s.arg(warmRead, 0, 'f', 2), warm.complete / warmRead, u"<= 1x"_s,
         warm.complete <= warmRead);

    // Redrawing from the cache: a pan between two places and a zoom between two levels whose
    // tiles are all there.
    canvas->zoomTime(8.0, 0.0);
    waitFor([&] { return canvas->isPictureComplete(); }, 60000);
    canvas->panPixels(400);
    waitFor([&] { return canvas->isPictureComplete(); }, 60000);
    const double pan =
        redrawMilliseconds(*canvas, 21, [&](int i) { canvas->panPixels(i % 2 ? 400 : -400); });
    const double zoom = redrawMilliseconds(
        *canvas, 21, [&](int i) { canvas->zoomTime(i % 2 ? 2.0 : 0.5, viewColumns / 2.0); });
    std::printf("redraw from the cache, 1600 px: pan %.1f ms, zoom %.1f ms (median of 21)\n", pan,
                zoom);
    const double redraw = std::max(pan, zoom);
    goal(u"capture view: redraw 1600 px from the cache"_s, u"%1 ms"_s.arg(redraw, 0, 'f', 1),
         u"50 ms"_s, redraw / 50.0, u"< 50 ms"_s, redraw < 50.0);

    // Memory over a walk through the file at every zoom.
    std::mt19937 random(5);
    for (int step = 0; step < 40; ++step) {
        if (random() % 2)
            canvas->zoomTime(std::pow(2.0, double(int(random() % 7)) - 3.0), viewColumns * 0.5);
        else
            canvas->panPixels(double(int(random() % 3200)) - 1600.0);
        waitFor([&] { return canvas->isPictureComplete(); }, 60000);
    }
    const double memory = peakMegabytes();
    std::printf("peak memory: %.0f MB (tiles cached: %.0f MB)\n", memory,
                double(store->cachedBytes()) / 1e6);
    goal(u"capture view: peak memory, 1 GiB file"_s, u"%1 MB"_s.arg(memory, 0, 'f', 0), u"200 MB"_s,
         memory / 200.0, u"< 200 MB"_s, memory < 200.0);
    canvas.reset();
    store.reset();

    // Burst finding, file in the page cache, every core.
    readOnce(path);
    QElapsedTimer timer;
    timer.start();
    const BurstResult bursts = findBursts(*capture, BurstSearch{});
    const double burstSeconds = elapsedSeconds(timer);
    const double burstRate = double(capture->pairs) / burstSeconds / 1e9;
    BurstSearch oneThread;
    oneThread.threads = 1;
    timer.restart();
    findBursts(*capture, oneThread);
    const double oneCoreRate = double(capture->pairs) / elapsedSeconds(timer) / 1e6;
    ::getloadavg(load, 3);
    std::printf("bursts: %zu in %.3f s, %.2f G samples/s on %u cores; %.0f M samples/s on one "
                "(load %.1f)\n",
                bursts.bursts.size(), burstSeconds, burstRate, cores, oneCoreRate, load[0]);
    goal(u"bursts: 1 GiB in the page cache, all cores"_s, u"%1 GS/s"_s.arg(burstRate, 0, 'f', 2),
         u"1 GS/s"_s, burstRate / 1.0, u">= 1 GS/s"_s, burstRate >= 1.0);

    // The band filter on one core, for a wide and a narrow band at 2 MS/s.
    for (const double width : {200e3, 20e3}) {
        BandFilter filter(2e6, 100e3, 100e3 + width);
        const std::size_t count = 1 << 24;
        std::vector<float> input(2 * count);
        std::mt19937 noise(1);
        std::uniform_real_distribution<float> value(-0.5f, 0.5f);
        for (float &v : input)
            v = value(noise);
        std::size_t produced = 0;
        timer.restart();
        filter.push(input.data(), count,
                    [&](const std::complex<float> *, std::size_t n) { produced += n; });
        filter.flush([&](const std::complex<float> *, std::size_t n) { produced += n; });
        const double rate = double(count) / elapsedSeconds(timer) / 1e6;
        std::printf("band filter, %.0f kHz of 2 MHz (%zu taps): %.1f M samples/s on one core\n",
                    width / 1e3, filter.taps().size(), rate);
        goal(u"band filter, %1 kHz band, one core"_s.arg(width / 1e3),
             u"%1 MS/s"_s.arg(rate, 0, 'f', 1), u"100 MS/s"_s, rate / 100.0, u">= 100 MS/s"_s,
             rate >= 100.0);
    }
    return 0;
}
