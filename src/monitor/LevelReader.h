// SPDX-License-Identifier: GPL-3.0-or-later
// The level reader of one launch: measures the sample pipe on a thread of its own.
#pragma once

#include "monitor/SignalLevel.h"
#include "process/UniqueFd.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class SignalMonitor;

// Nanoseconds on a monotonic clock; tests substitute their own.
using MonotonicClock = std::function<std::int64_t()>;
std::int64_t steadyClockNanoseconds();

// The monitor as the reader threads see it. The monitor detaches it as it goes away;
// a window delivered after that is dropped. The lock is held only while a window is
// queued, so a monitor never disappears between the check and the hand-over.
class MeasurementSink
{
public:
    explicit MeasurementSink(SignalMonitor *monitor) : m_monitor(monitor) {}
    void detach();
    void deliver(qint64 generation, const SignalLevel &level);

private:
    std::mutex m_mutex;
    SignalMonitor *m_monitor = nullptr;
};

namespace LevelReader {

inline constexpr std::size_t blockBytes = 262'144;
inline constexpr std::int64_t windowNanoseconds = 100'000'000;

// Reads `fd` until end of stream or a failed read. A window closes at the first read
// that ends at least windowNanoseconds after the window began; a window still open at
// the end is not published. Allocates its buffers once, nothing per block.
void readLevels(int fd, const MonotonicClock &clock,
                const std::function<void(const SignalLevel &)> &publish);

// Runs readLevels on a thread of its own that owns `fd`, delivering each window with
// `generation` to `sink`.
void start(UniqueFd fd, qint64 generation, std::shared_ptr<MeasurementSink> sink,
           MonotonicClock clock = steadyClockNanoseconds);

} // namespace LevelReader
