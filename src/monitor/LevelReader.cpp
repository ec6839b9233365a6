// SPDX-License-Identifier: GPL-3.0-or-later
// The level reader of one launch: measures the sample pipe on a thread of its own.
#include "monitor/LevelReader.h"

#include "monitor/LevelMeasurement.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <unistd.h>

std::int64_t steadyClockNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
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

std::optional<QString> start(UniqueFd fd, HandOff::Sender receiver,
                             std::function<void(const SignalLevel &)> apply, MonotonicClock clock)
{
    try {
        std::thread([fd = std::move(fd), receiver = std::move(receiver), apply = std::move(apply),
                     clock = std::move(clock)] {
            readLevels(fd.get(), clock, [&](const SignalLevel &level) {
                receiver.post([apply, level] { apply(level); });
            });
        }).detach();
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return std::nullopt;
}

} // namespace LevelReader
