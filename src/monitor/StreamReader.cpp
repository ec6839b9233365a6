// SPDX-License-Identifier: GPL-3.0-or-later
// One reader of a sample stream on a thread of its own, feeding every sink in turn.
#include "monitor/StreamReader.h"

#include <cerrno>
#include <system_error>
#include <thread>
#include <unistd.h>

void PairSink::consume(const std::int8_t *bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (m_hasCarried) {
        const std::int8_t pair[2] = {m_carried, bytes[0]};
        m_hasCarried = false;
        consumePairs(pair, 1);
        ++bytes;
        --count;
    }
    if (count >= 2)
        consumePairs(bytes, count / 2);
    if (count % 2 != 0) {
        m_carried = bytes[count - 1];
        m_hasCarried = true;
    }
}

namespace StreamReader {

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

void readStream(int fd, std::span<const std::shared_ptr<StreamSink>> sinks)
{
    const auto bytes = std::make_unique_for_overwrite<std::int8_t[]>(blockBytes);
    for (;;) {
        const ssize_t n = readRetrying(fd, bytes.get(), blockBytes);
        if (n <= 0)
            return;
        for (const auto &sink : sinks)
            sink->consume(bytes.get(), std::size_t(n));
    }
}

std::optional<QString> start(UniqueFd fd, StreamSinks sinks)
{
    // The thread ends with the stream, which ends when the tool exits.
    try {
        std::thread([fd = std::move(fd), sinks = std::move(sinks)] {
            readStream(fd.get(), sinks);
        }).detach();
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return std::nullopt;
}

} // namespace StreamReader
