// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a pipe as text lines on a thread of its own and hands them to the main thread.
#include "process/PipeLineReader.h"

#include "process/LineSplitter.h"

#include <QMetaObject>
#include <QPointer>

#include <array>
#include <cerrno>
#include <memory>
#include <thread>

namespace PipeLineReader {

namespace {

// The reader never posts to `context` itself: that object may be destroyed on its own
// thread while a post is under way. It posts to a relay that lives on the same thread
// and goes only after the reader's last post, and the relay checks the context there.
struct Target
{
    QObject *relay = nullptr;
    QPointer<QObject> context;
    Handlers handlers;
};

void post(const std::shared_ptr<Target> &target, std::function<void(const Target &)> call)
{
    QMetaObject::invokeMethod(
        target->relay,
        [target, call = std::move(call)] {
            if (target->context)
                call(*target);
        },
        Qt::QueuedConnection);
}

void postLines(const std::shared_ptr<Target> &target, QStringList lines)
{
    if (lines.isEmpty())
        return;
    post(target, [lines = std::move(lines)](const Target &t) {
        if (t.handlers.lines)
            t.handlers.lines(lines);
    });
}

// The last post: the relay goes after it, and the reader's own reference to the target
// moves into it so that the handlers are destroyed on the context's thread.
void postLast(std::shared_ptr<Target> target, std::function<void(const Target &)> call)
{
    QObject *relay = target->relay;
    QMetaObject::invokeMethod(
        relay,
        [target = std::move(target), call = std::move(call)] {
            if (target->context)
                call(*target);
            target->relay->deleteLater();
        },
        Qt::QueuedConnection);
}

void readUntilEnd(UniqueFd fd, std::shared_ptr<Target> target)
{
    LineSplitter splitter;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
        if (count > 0) {
            postLines(target, splitter.feed(QByteArrayView(buffer.data(), count)));
            continue;
        }
        if (count == -1 && errno == EINTR)
            continue;
        const int error = count == -1 ? errno : 0;
        fd.reset();
        postLines(target, splitter.finish());
        if (error != 0) {
            postLast(std::move(target), [description = qt_error_string(error)](const Target &t) {
                if (t.handlers.error)
                    t.handlers.error(description);
            });
        } else {
            postLast(std::move(target), [](const Target &t) {
                if (t.handlers.end)
                    t.handlers.end();
            });
        }
        return;
    }
}

} // namespace

void start(UniqueFd fd, QObject *context, Handlers handlers)
{
    auto target = std::make_shared<Target>();
    target->relay = new QObject;
    target->relay->moveToThread(context->thread());
    target->context = context;
    target->handlers = std::move(handlers);
    std::thread(readUntilEnd, std::move(fd), std::move(target)).detach();
}

} // namespace PipeLineReader
