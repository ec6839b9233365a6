// SPDX-License-Identifier: GPL-3.0-or-later
// One reader of a byte stream on a thread of its own, feeding every sink in turn.
#pragma once

#include "Result.h"
#include "process/UniqueFd.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Something that wants the bytes of a stream: the level meter, the spectrum, a recorder.
// Called on the reader's thread, block after block in order; a block need not hold whole
// samples or lines. A sink that takes its time holds the reader back, and so the writer
// (the pipe fills): nothing piles up in between.
class StreamSink
{
public:
    virtual ~StreamSink() = default;
    virtual void consume(const std::int8_t *bytes, std::size_t count) = 0;
    // The stream has ended (or a read failed): no block follows. Once, on the reader's
    // thread, when a reader ends; a sink that is only stopped (a followed file) never hears it.
    virtual void finish() {}
};

using StreamSinks = std::vector<std::shared_ptr<StreamSink>>;

// A sink that wants whole I/Q pairs: a pair split between two blocks is put back together.
class PairSink : public StreamSink
{
public:
    void consume(const std::int8_t *bytes, std::size_t count) final;

protected:
    // `pairs` interleaved pairs, in order.
    virtual void consumePairs(const std::int8_t *interleaved, std::size_t pairs) = 0;

private:
    std::int8_t m_carried = 0;
    bool m_hasCarried = false;
};

namespace StreamReader {

inline constexpr std::size_t blockBytes = 262'144;

// Reads `fd` in blocks of up to blockBytes until end of stream or a failed read (EINTR is
// retried), handing each block to every sink, then finishes every sink. Allocates its
// buffer once. Gives the errno of a failed read, or 0 at the end of the stream.
int readStream(int fd, std::span<const std::shared_ptr<StreamSink>> sinks);

// Runs readStream on a thread of its own that owns `fd` and the sinks, and calls `ended`
// there once it is over, after closing `fd` and releasing the sinks. Gives the reason
// when the thread cannot be made; then nothing is called.
Result<void> start(UniqueFd fd, StreamSinks sinks, std::function<void()> ended = {});

} // namespace StreamReader
