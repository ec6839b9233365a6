// SPDX-License-Identifier: GPL-3.0-or-later
// The one way work done on another thread reaches an object on the main thread.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

// Who calls what, from which thread:
//
//   class SignalMonitor : public QObject {
//       HandOff m_handOff{this};            // a member of the receiving object
//   };
//   HandOff::Sender sender = m_handOff.sender();                 // main thread
//   std::thread([sender] { ...; sender.post([] { ... }); });     // any thread
//
// - The receiving object (the context) owns a HandOff member, made and destroyed on the
//   context's thread. Its destructor closes it: from then on every post is dropped.
// - A Sender is a plain value, copied freely to any thread. post() queues the functor
//   to the context's thread and returns true, or drops it and returns false once the
//   context is going. A post queued just before that is dropped by Qt with the context.
// - The functor therefore runs on the context's thread only while the context exists,
//   and may use it freely. It is destroyed on either thread: capture nothing whose
//   destruction must happen on one of them.
//
// Posting and closing take one small lock, so the context cannot be destroyed half-way
// through a post. Under ThreadSanitizer every functor is also marked as handed over:
// Qt's posted-event queue orders the post before the call, but Qt is not built with the
// tool, so it would otherwise report everything the call touches as a race.
namespace HandOffDetail {

#if defined(TIDEWELL_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

inline void release(const void *tag)
{
    __tsan_release(const_cast<void *>(tag));
}
inline void acquire(const void *tag)
{
    __tsan_acquire(const_cast<void *>(tag));
}

// Releases on its own address whenever it is made or copied, acquires before the call
// and before its destruction, so neither thread reads anything the other wrote to find
// the tag. Also what a thread pool's task is wrapped in.
template <typename Function> class Marked
{
public:
    explicit Marked(Function function) : m_function(std::move(function)) { release(this); }
    Marked(const Marked &other) : m_function(other.m_function) { release(this); }
    Marked(Marked &&other) : m_function(std::move(other.m_function)) { release(this); }
    Marked &operator=(const Marked &) = delete;
    Marked &operator=(Marked &&) = delete;
    ~Marked() { acquire(this); }

    template <typename... Arguments> decltype(auto) operator()(Arguments &&...arguments)
    {
        acquire(this);
        const ReleaseOnReturn released{this};
        return m_function(std::forward<Arguments>(arguments)...);
    }

private:
    struct ReleaseOnReturn
    {
        const void *tag;
        ~ReleaseOnReturn() { release(tag); }
    };
    Function m_function;
};

template <typename Function> auto marked(Function &&function)
{
    return Marked<std::decay_t<Function>>(std::forward<Function>(function));
}
#else
template <typename Function> auto marked(Function &&function)
{
    return std::forward<Function>(function);
}
#endif

} // namespace HandOffDetail

class HandOff
{
    struct Target
    {
        std::mutex mutex;
        QObject *context; // guarded by mutex; null once closed
    };

public:
    class Sender
    {
    public:
        Sender() = default;

        // Any thread. Queues `function` to the context's thread, or drops it.
        template <typename Function> bool post(Function &&function) const
        {
            if (!m_target)
                return false;
            const std::lock_guard lock(m_target->mutex);
            if (!m_target->context)
                return false;
            QMetaObject::invokeMethod(m_target->context,
                                      HandOffDetail::marked(std::forward<Function>(function)),
                                      Qt::QueuedConnection);
            return true;
        }

    private:
        friend class HandOff;
        explicit Sender(std::shared_ptr<Target> target) : m_target(std::move(target)) {}
        std::shared_ptr<Target> m_target;
    };

    explicit HandOff(QObject *context) : m_target(std::make_shared<Target>())
    {
        m_target->context = context;
    }
    ~HandOff() { close(); }
    HandOff(const HandOff &) = delete;
    HandOff &operator=(const HandOff &) = delete;

    Sender sender() const { return Sender(m_target); }

    // The context's thread: drops every later post. The destructor does it too.
    void close()
    {
        const std::lock_guard lock(m_target->mutex);
        m_target->context = nullptr;
    }

private:
    std::shared_ptr<Target> m_target;
};
