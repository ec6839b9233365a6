// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a pipe as text lines on a thread of its own and hands them to the main thread.
#include "process/PipeLineReader.h"

#include "process/LineSplitter.h"

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace PipeLineReader {

namespace {

// Lines on their way to the receiver. At most one drain is queued at a time, so a
// flood costs one queued call however many lines it brings.
class LineQueue
{
public:
    // Reader thread. True when the receiver must be asked to drain.
    bool push(QStringList lines)
    {
        const std::lock_guard lock(m_mutex);
        for (QString &line : lines) {
            m_characters += line.size();
            m_lines.append(std::move(line));
        }
        while (!m_lines.isEmpty() &&
               (m_lines.size() > maxQueuedLines || m_characters > maxQueuedCharacters)) {
            m_characters -= m_lines.constFirst().size();
            m_lines.removeFirst();
            ++m_dropped;
        }
        return !m_lines.isEmpty() && !std::exchange(m_drainQueued, true);
    }

    // Receiver's thread.
    void drainInto(const Handlers &handlers)
    {
        QStringList lines;
        qint64 dropped = 0;
        {
            const std::lock_guard lock(m_mutex);
            lines = std::exchange(m_lines, {});
            dropped = std::exchange(m_dropped, 0);
            m_characters = 0;
            m_drainQueued = false;
        }
        if (dropped > 0 && handlers.dropped)
            handlers.dropped(dropped);
        if (!lines.isEmpty() && handlers.lines)
            handlers.lines(lines);
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
    qsizetype m_characters = 0;
    qint64 m_dropped = 0;
    bool m_drainQueued = false;
};

struct Reading
{
    HandOff::Sender receiver;
    Handlers handlers; // used on the receiver's thread only
    LineQueue queue;
};

void readUntilEnd(UniqueFd fd, const std::shared_ptr<Reading> &reading)
{
    const auto drain = [reading] { reading->queue.drainInto(reading->handlers); };
    LineSplitter splitter;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count > 0) {
            QStringList lines = splitter.feed(QByteArrayView(buffer.data(), count));
            if (!lines.isEmpty() && reading->queue.push(std::move(lines)))
                reading->receiver.post(drain);
            continue;
        }
        if (count == -1 && errno == EINTR)
            continue;
        const int error = count == -1 ? errno : 0;
        fd.reset();
        reading->queue.push(splitter.finish());
        const std::optional<QString> description =
            error != 0 ? std::optional(qt_error_string(error)) : std::nullopt;
        reading->receiver.post([reading, description] {
            reading->queue.drainInto(reading->handlers);
            if (description && reading->handlers.error)
                reading->handlers.error(*description);
            else if (!description && reading->handlers.end)
                reading->handlers.end();
        });
        return;
    }
}

} // namespace

Result<void> start(UniqueFd fd, HandOff::Sender receiver, Handlers handlers)
{
    auto reading = std::make_shared<Reading>();
    reading->receiver = std::move(receiver);
    reading->handlers = std::move(handlers);
    try {
        std::thread(readUntilEnd, std::move(fd), reading).detach();
    } catch (const std::system_error &error) {
        return Failure(QString::fromLocal8Bit(error.what()));
    }
    return {};
}

} // namespace PipeLineReader
