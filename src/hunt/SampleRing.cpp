// SPDX-License-Identifier: GPL-3.0-or-later
// The last seconds of a sample stream, kept for the pre-roll and read by the capture
// writer while the stream goes on: one copy in, none out.
#include "hunt/SampleRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

SampleRing::SampleRing(std::int64_t keptPairs, std::int64_t slackPairs)
    : m_capacity(std::max<std::int64_t>(1, keptPairs + slackPairs)),
      // Pages are touched only as the stream reaches them.
      m_bytes(std::make_unique_for_overwrite<std::int8_t[]>(std::size_t(2 * m_capacity)))
{
}

std::int64_t SampleRing::head() const
{
    std::lock_guard lock(m_mutex);
    return m_head;
}

std::int64_t SampleRing::oldest() const
{
    std::lock_guard lock(m_mutex);
    return std::max<std::int64_t>(0, m_head - m_capacity);
}

double SampleRing::waitedSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_waitedSeconds;
}

void SampleRing::append(const std::int8_t *interleaved, std::size_t pairs)
{
    while (pairs > 0) {
        // At most a whole ring at a time, so a hold can be honoured.
        const auto piece = std::int64_t(std::min<std::size_t>(pairs, std::size_t(m_capacity)));
        std::int64_t head = 0;
        {
            std::unique_lock lock(m_mutex);
            const auto overwrites = [&] {
                return !m_closed && m_held && m_head + piece - m_capacity > *m_held;
            };
            if (overwrites()) {
                const auto began = std::chrono::steady_clock::now();
                m_moved.wait(lock, [&] { return !overwrites(); });
                m_waitedSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            }
            head = m_head;
        }
        // The span written is held by nobody, so it is copied without the lock.
        const std::int64_t at = head % m_capacity;
        const std::int64_t toEnd = std::min(piece, m_capacity - at);
        std::memcpy(m_bytes.get() + 2 * at, interleaved, std::size_t(2 * toEnd));
        std::memcpy(m_bytes.get(), interleaved + 2 * toEnd, std::size_t(2 * (piece - toEnd)));
        {
            std::lock_guard lock(m_mutex);
            m_head = head + piece;
        }
        m_moved.notify_all();
        interleaved += 2 * piece;
        pairs -= std::size_t(piece);
    }
}

void SampleRing::hold(std::int64_t index)
{
    {
        std::lock_guard lock(m_mutex);
        m_held = index;
    }
    m_moved.notify_all();
}

void SampleRing::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held.reset();
    }
    m_moved.notify_all();
}

void SampleRing::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_moved.notify_all();
}

SampleRing::Pieces SampleRing::read(std::int64_t index, std::int64_t most, int waitMs)
{
    std::int64_t available = 0;
    {
        std::unique_lock lock(m_mutex);
        m_moved.wait_for(lock, std::chrono::milliseconds(waitMs),
                         [&] { return m_closed || m_head > index; });
        available = std::min(most, m_head - index);
    }
    if (available <= 0)
        return {};
    const std::int64_t at = index % m_capacity;
    const std::int64_t toEnd = std::min(available, m_capacity - at);
    return {{m_bytes.get() + 2 * at, std::size_t(2 * toEnd)},
            {m_bytes.get(), std::size_t(2 * (available - toEnd))}};
}
