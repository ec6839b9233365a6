// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time pacing of a transfer against absolute deadlines on the monotonic clock.
#include "Pacer.h"

#include "Interrupt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace radiosim {

namespace {
// Turns a running count of samples into a deadline measured from the pacer's construction and
// sleeps until it has passed. Receive and transmit size their blocks with blockSamples, construct
// a Pacer before their loop and hand waitFor the total so far, not the size of the latest block.
// Status times its reports with the same clock helpers.
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
}

std::size_t blockSamples(double sampleRateHz, bool paced)
{
    constexpr std::size_t largest = 256 * 1024 / 2;
    if (!paced)
        return largest;
    // At 2,000,000 samples per second this gives 20000. A rate below 100 truncates to 0 and is
    // raised to 1, because a loop fed empty blocks would never advance.
    return std::clamp<std::size_t>(static_cast<std::size_t>(sampleRateHz / 100), 1, largest);
}

std::timespec monotonicNow()
{
    std::timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

double secondsBetween(const std::timespec &from, const std::timespec &to)
{
    // The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

std::timespec later(const std::timespec &from, std::int64_t nanoseconds)
{
    // Whole seconds are carried over, since a tv_nsec of a billion or more is not a valid time:
    // 0.9 s plus 300,000,000 ns becomes 1 s and 200,000,000 ns.
    const std::int64_t total = from.tv_nsec + nanoseconds;
    std::timespec result{};
    result.tv_sec = from.tv_sec + static_cast<std::time_t>(total / nanosecondsPerSecond);
    result.tv_nsec = static_cast<long>(total % nanosecondsPerSecond);
    return result;
}

Pacer::Pacer(double sampleRateHz, bool paced)
    : m_start(monotonicNow()), m_sampleRateHz(sampleRateHz), m_paced(paced)
{
}

void Pacer::waitFor(std::uint64_t samples) const
{
    if (!m_paced)
        return;
    const auto offset = static_cast<std::int64_t>(
        std::llround(static_cast<double>(samples) * 1e9 / m_sampleRateHz));
    const std::timespec deadline = later(m_start, offset);
    while (!interruptRequested()) {
#if defined(TIMER_ABSTIME) && !defined(__APPLE__)
        // The error comes back as the result, not in errno. After EINTR the loop checks for an
        // interrupt and sleeps again towards the same deadline.
        if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != EINTR)
            return;
#else
        // No absolute sleep here (macOS): sleep for what is left until the deadline.
        const double left = secondsBetween(monotonicNow(), deadline);
        if (left <= 0)
            return;
        std::timespec pause{};
        pause.tv_sec = static_cast<std::time_t>(left);
        pause.tv_nsec = static_cast<long>((left - static_cast<double>(pause.tv_sec)) * 1e9);
        nanosleep(&pause, nullptr);
#endif
    }
}

} // namespace radiosim
