// SPDX-License-Identifier: GPL-3.0-or-later
// One reader of a byte stream on a thread of its own, feeding every sink in turn.
#include "process/StreamReader.h"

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

int readStream(int fd, std::span<const std::shared_ptr<StreamSink>> sinks)
{
    const auto bytes = std::make_unique_for_overwrite<std::int8_t[]>(blockBytes);
    int error = 0;
    for (;;) {
        const ssize_t n = readRetrying(fd, bytes.get(), blockBytes);
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        for (const auto &sink : sinks)
            sink->consume(bytes.get(), std::size_t(n));
    }
    for (const auto &sink : sinks)
        sink->finish();
    return error;
}

Result<void> start(UniqueFd fd, StreamSinks sinks, std::function<void()> ended)
{
    // The thread ends with the stream, which ends when the tool exits.
    try {
        std::thread([fd = std::move(fd), sinks = std::move(sinks),
                     ended = std::move(ended)]() mutable {
            readStream(fd.get(), sinks);
            // Let go of the stream and the sinks before anyone hears that it is over.
            fd.reset();
            sinks.clear();
            if (ended)
                ended();
        }).detach();
    } catch (const std::system_error &error) {
        return Failure(QString::fromLocal8Bit(error.what()));
    }
    return {};
}

} // namespace StreamReader
