// SPDX-License-Identifier: GPL-3.0-or-later
// The level meter's share of the sample stream: windows of about 100 ms of measurement.
#pragma once

#include "monitor/LevelMeasurement.h"
#include "monitor/SignalLevel.h"
#include "process/StreamReader.h"

#include <cstdint>
#include <functional>

// Nanoseconds on a monotonic clock; tests substitute their own.
using MonotonicClock = std::function<std::int64_t()>;
std::int64_t steadyClockNanoseconds();

// A window closes at the first block that ends at least windowNanoseconds after the
// window began; a window still open when the stream ends is never published. Nothing is
// allocated per block.
class LevelSink : public StreamSink
{
public:
    static constexpr std::int64_t windowNanoseconds = 100'000'000;

    LevelSink(std::function<void(const SignalLevel &)> publish,
              MonotonicClock clock = steadyClockNanoseconds);
    void consume(const std::int8_t *bytes, std::size_t count) override;

private:
    std::function<void(const SignalLevel &)> m_publish;
    MonotonicClock m_clock;
    std::int64_t m_windowStart = 0;
    LevelWindow m_window;
};

namespace LevelReader {

inline constexpr std::size_t blockBytes = StreamReader::blockBytes;

// Reads `fd` to its end through one LevelSink, on the calling thread.
void readLevels(int fd, const MonotonicClock &clock,
                const std::function<void(const SignalLevel &)> &publish);

} // namespace LevelReader
