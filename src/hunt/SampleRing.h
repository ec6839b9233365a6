// SPDX-License-Identifier: GPL-3.0-or-later
// The last seconds of a sample stream, kept for the pre-roll and read by the capture
// writer while the stream goes on: one copy in, none out.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

// Pairs of C8 samples by their index in the stream. The stream's thread appends; a
// writer reads any span that is still held, straight from the ring's memory. While the
// writer holds an index, appending never overwrites it: the stream waits for the
// writer instead (and the time it waited is counted), so no sample is lost in here.
class SampleRing
{
public:
    // Keeps at least `keptPairs` behind the newest, plus `slackPairs` for the writer.
    SampleRing(std::int64_t keptPairs, std::int64_t slackPairs);

    std::int64_t capacityPairs() const { return m_capacity; }
    // Pairs appended since the start; the next index to arrive.
    std::int64_t head() const;
    // The oldest index still in the ring.
    std::int64_t oldest() const;
    // Time the stream spent waiting for the writer, in seconds.
    double waitedSeconds() const;

    // Appends `pairs` interleaved samples (whole pairs). Waits while that would overwrite
    // an index the writer holds, unless the ring is being closed.
    void append(const std::int8_t *interleaved, std::size_t pairs);

    // The writer's place: nothing from `index` on is overwritten until it moves on or
    // lets go. `index` must still be in the ring.
    void hold(std::int64_t index);
    void release();

    // Up to `most` pairs from `index` (held) that have arrived, in at most two pieces
    // (the ring wraps); waits up to `waitMs` for the first to arrive. Empty when none.
    struct Pieces
    {
        std::span<const std::int8_t> first;
        std::span<const std::int8_t> second;
        std::int64_t pairs() const { return std::int64_t(first.size() + second.size()) / 2; }
    };
    Pieces read(std::int64_t index, std::int64_t most, int waitMs);
    // Wakes a reader that waits for samples, and lets the stream overwrite what is held
    // from now on: the writer is going.
    void close();

private:
    const std::int64_t m_capacity;
    std::unique_ptr<std::int8_t[]> m_bytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_moved; // the head or the hold changed
    std::int64_t m_head = 0;
    std::optional<std::int64_t> m_held;
    bool m_closed = false;
    double m_waitedSeconds = 0;
};
