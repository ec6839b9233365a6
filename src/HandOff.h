// SPDX-License-Identifier: GPL-3.0-or-later
// Marks where work passes to another thread through Qt, for ThreadSanitizer's sake.
#pragma once

#include <type_traits>
#include <utility>

// Qt's posted-event queue and thread pools order a post before the call it makes on the
// other thread, but Qt is not built with ThreadSanitizer, so the tool cannot see that and
// would report everything the call touches as a race. handOffRelease() on the posting
// thread and handOffAcquire() on the other, with the same tag, show it the order. Qt
// copies a posted functor inside the posting call, later than the caller could release,
// so functors are wrapped with handedOff(): the wrapper releases on its own address once
// it is copied there, and acquires on it before the call and before its destruction, so
// neither thread has to read anything the other wrote to find the tag. Outside such
// builds the functions are empty and handedOff() returns the functor itself.
#if defined(TIDEWELL_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

inline void handOffRelease(const void *tag)
{
    __tsan_release(const_cast<void *>(tag));
}

inline void handOffAcquire(const void *tag)
{
    __tsan_acquire(const_cast<void *>(tag));
}

template <typename Function> class HandedOff
{
public:
    explicit HandedOff(Function function) : m_function(std::move(function))
    {
        handOffRelease(this);
    }
    HandedOff(const HandedOff &other) : m_function(other.m_function) { handOffRelease(this); }
    HandedOff(HandedOff &&other) : m_function(std::move(other.m_function)) { handOffRelease(this); }
    HandedOff &operator=(const HandedOff &) = delete;
    HandedOff &operator=(HandedOff &&) = delete;
    ~HandedOff() { handOffAcquire(this); }

    // Releases again afterwards: Qt may destroy the functor on the posting thread, when
    // that one drops its reference last.
    template <typename... Arguments> decltype(auto) operator()(Arguments &&...arguments)
    {
        handOffAcquire(this);
        const ReleaseOnReturn released{this};
        return m_function(std::forward<Arguments>(arguments)...);
    }

private:
    struct ReleaseOnReturn
    {
        const void *tag;
        ~ReleaseOnReturn() { handOffRelease(tag); }
    };

    Function m_function;
};

template <typename Function> auto handedOff(Function &&function)
{
    return HandedOff<std::decay_t<Function>>(std::forward<Function>(function));
}
#else
inline void handOffRelease(const void *) {}
inline void handOffAcquire(const void *) {}

template <typename Function> auto handedOff(Function &&function)
{
    return std::forward<Function>(function);
}
#endif
