// SPDX-License-Identifier: GPL-3.0-or-later
// The level reader of one launch: measures the sample pipe on a thread of its own.
#pragma once

#include "HandOff.h"
#include "monitor/SignalLevel.h"
#include "process/UniqueFd.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// Nanoseconds on a monotonic clock; tests substitute their own.
using MonotonicClock = std::function<std::int64_t()>;
std::int64_t steadyClockNanoseconds();

namespace LevelReader {

inline constexpr std::size_t blockBytes = 262'144;
inline constexpr std::int64_t windowNanoseconds = 100'000'000;

// Reads `fd` until end of stream or a failed read. A window closes at the first read
// that ends at least windowNanoseconds after the window began; a window still open at
// the end is not published. Allocates its buffers once, nothing per block.
void readLevels(int fd, const MonotonicClock &clock,
                const std::function<void(const SignalLevel &)> &publish);

// Runs readLevels on a thread of its own that owns `fd`, handing each window to `apply`
// on the receiver's thread while the receiver exists. Gives the reason when the thread
// cannot be made.
std::optional<QString> start(UniqueFd fd, HandOff::Sender receiver,
                             std::function<void(const SignalLevel &)> apply,
                             MonotonicClock clock = steadyClockNanoseconds);

} // namespace LevelReader
