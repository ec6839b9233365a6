// SPDX-License-Identifier: GPL-3.0-or-later
// The level reader of one launch: measures the sample pipe on a thread of its own.
#include "monitor/LevelReader.h"

#include "HandOff.h"
#include "monitor/LevelMeasurement.h"
#include "monitor/SignalMonitor.h"

#include <QMetaObject>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

std::int64_t steadyClockNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void MeasurementSink::detach()
{
    const std::lock_guard lock(m_mutex);
    m_monitor = nullptr;
}

void MeasurementSink::deliver(qint64 generation, const SignalLevel &level)
{
    const std::lock_guard lock(m_mutex);
    if (!m_monitor)
        return;
    SignalMonitor *monitor = m_monitor;
    QMetaObject::invokeMethod(monitor, handedOff([monitor, generation, level] {
                                  monitor->applyMeasurement(generation, level);
                              }),
                              Qt::QueuedConnection);
}

namespace LevelReader {

namespace {

ssize_t readRetrying(int fd, void *buffer, std::size_t size)
{
    ssize_t n = 0;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

void readLevels(int fd, const MonotonicClock &clock,
                const std::function<void(const SignalLevel &)> &publish)
{
    const auto bytes = std::make_unique_for_overwrite<std::int8_t[]>(blockBytes);
    std::int64_t windowStart = clock();
    LevelWindow window;
    for (;;) {
        const ssize_t n = readRetrying(fd, bytes.get(), blockBytes);
        if (n <= 0)
            return;
        const auto count = static_cast<std::size_t>(n);
        window.add(measureBlock(bytes.get(), count), count);
        const std::int64_t now = clock();
        if (now - windowStart < windowNanoseconds)
            continue;
        publish(window.finish());
        windowStart = now;
        window = LevelWindow();
    }
}

void start(UniqueFd fd, qint64 generation, std::shared_ptr<MeasurementSink> sink,
           MonotonicClock clock)
{
    std::thread([fd = std::move(fd), generation, sink = std::move(sink), clock = std::move(clock)] {
        readLevels(fd.get(), clock,
                   [&](const SignalLevel &level) { sink->deliver(generation, level); });
    }).detach();
}

} // namespace LevelReader
