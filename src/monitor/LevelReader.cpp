// SPDX-License-Identifier: GPL-3.0-or-later
// The level meter's share of the sample stream: windows of about 100 ms of measurement.
#include "monitor/LevelReader.h"

#include <chrono>

std::int64_t steadyClockNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The window start is read from m_clock, so m_clock has to stay declared before m_windowStart in
// the class.
LevelSink::LevelSink(std::function<void(const SignalLevel &)> publish, MonotonicClock clock)
    : m_publish(std::move(publish)), m_clock(std::move(clock)), m_windowStart(m_clock())
{
}

void LevelSink::consume(const std::int8_t *bytes, std::size_t count)
{
    // Added before the clock is checked, so a window that closes holds at least this block when
    // finish() divides by the value count.
    m_window.add(measureBlock(bytes, count), count);
    const std::int64_t now = m_clock();
    if (now - m_windowStart < windowNanoseconds)
        return;
    m_publish(m_window.finish());
    // The next window begins at this block's end, not on a fixed grid: one that closes at 130 ms
    // is followed by one that closes at 230 ms or later.
    m_windowStart = now;
    m_window = LevelWindow();
}

namespace LevelReader {

void readLevels(int fd, const MonotonicClock &clock,
                const std::function<void(const SignalLevel &)> &publish)
{
    const std::shared_ptr<StreamSink> sinks[] = {std::make_shared<LevelSink>(publish, clock)};
    StreamReader::readStream(fd, sinks);
}

} // namespace LevelReader
