// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time pacing of a transfer against absolute deadlines on the monotonic clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace radiosim {

class Pacer
{
public:
    // Unpaced, `waitFor` returns at once: the transfer runs as fast as it can.
    Pacer(double sampleRateHz, bool paced);

    // Waits until `samples` samples have taken their time since the start, as a radio
    // delivers a block once its last sample has arrived. Deadlines are absolute, so the
    // time spent writing does not add up over a long run. Returns early on SIGINT.
    void waitFor(std::uint64_t samples) const;

private:
    std::timespec m_start{};
    double m_sampleRateHz = 0;
    bool m_paced = true;
};

// Samples per block: at most 256 KiB, and paced about a hundredth of a second, so that
// status lines and SIGINT are served promptly at every rate.
std::size_t blockSamples(double sampleRateHz, bool paced);

std::timespec monotonicNow();
double secondsBetween(const std::timespec &from, const std::timespec &to);
std::timespec later(const std::timespec &from, std::int64_t nanoseconds);

} // namespace radiosim
