// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a pipe as text lines on a thread of its own and hands them to the main thread.
#include "process/PipeLineReader.h"

#include "HandOff.h"
#include "process/LineSplitter.h"

#include <QMetaObject>
#include <QPointer>

#include <array>
#include <cerrno>
#include <thread>

namespace PipeLineReader {

namespace {

// The reader never posts to `context` itself: that object may be destroyed on its own
// thread while a post is under way. It posts to this relay, which lives on the same
// thread, checks the context there, and is deleted there after the reader's last post;
// so the handlers are also destroyed on that thread.
class Relay : public QObject
{
public:
    Relay(QObject *context, Handlers handlers) : m_context(context), m_handlers(std::move(handlers))
    {
        moveToThread(context->thread());
    }

    void postLines(QStringList lines)
    {
        if (lines.isEmpty())
            return;
        QMetaObject::invokeMethod(this, handedOff([this, lines = std::move(lines)] {
                                      if (m_context && m_handlers.lines)
                                          m_handlers.lines(lines);
                                  }),
                                  Qt::QueuedConnection);
    }

    // The last post; the relay must not be touched by the reader afterwards.
    void postEnd(std::optional<QString> error)
    {
        QMetaObject::invokeMethod(this, handedOff([this, error = std::move(error)] {
                                      if (m_context) {
                                          if (error && m_handlers.error)
                                              m_handlers.error(*error);
                                          else if (!error && m_handlers.end)
                                              m_handlers.end();
                                      }
                                      deleteLater();
                                  }),
                                  Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_context;
    Handlers m_handlers;
};

void readUntilEnd(UniqueFd fd, Relay *relay)
{
    LineSplitter splitter;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count > 0) {
            relay->postLines(splitter.feed(QByteArrayView(buffer.data(), count)));
            continue;
        }
        if (count == -1 && errno == EINTR)
            continue;
        const int error = count == -1 ? errno : 0;
        fd.reset();
        relay->postLines(splitter.finish());
        relay->postEnd(error != 0 ? std::optional(qt_error_string(error)) : std::nullopt);
        return;
    }
}

} // namespace

void start(UniqueFd fd, QObject *context, Handlers handlers)
{
    auto *relay = new Relay(context, std::move(handlers));
    std::thread(readUntilEnd, std::move(fd), relay).detach();
}

} // namespace PipeLineReader
