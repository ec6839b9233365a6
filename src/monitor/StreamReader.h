// SPDX-License-Identifier: GPL-3.0-or-later
// One reader of a sample stream on a thread of its own, feeding every sink in turn.
#pragma once

#include "process/UniqueFd.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Something that wants the bytes of a C8 stream: the level meter, the spectrum. Called on
// the reader's thread, block after block in order; a block need not hold whole pairs.
class StreamSink
{
public:
    virtual ~StreamSink() = default;
    virtual void consume(const std::int8_t *bytes, std::size_t count) = 0;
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
// retried), handing each block to every sink. Allocates its buffer once.
void readStream(int fd, std::span<const std::shared_ptr<StreamSink>> sinks);

// Runs readStream on a thread of its own that owns `fd` and the sinks. Gives the reason
// when the thread cannot be made.
std::optional<QString> start(UniqueFd fd, StreamSinks sinks);

} // namespace StreamReader
