// SPDX-License-Identifier: GPL-3.0-or-later
// A growable byte buffer whose storage starts on a page boundary, for fast file I/O.
#include "conversion/PageAlignedBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>
#include <utility>

PageAlignedBuffer::PageAlignedBuffer(std::size_t capacity)
{
    reserve(capacity);
}

PageAlignedBuffer::~PageAlignedBuffer()
{
    std::free(m_data);
}

// The exchange leaves the source empty with null storage, so its destructor frees nothing and it
// can be filled again.
PageAlignedBuffer::PageAlignedBuffer(PageAlignedBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

PageAlignedBuffer &PageAlignedBuffer::operator=(PageAlignedBuffer &&other) noexcept
{
    // Without this check a self-move would free the storage and then keep the freed pointer.
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

std::size_t PageAlignedBuffer::pageSize()
{
    static const std::size_t size = [] {
        const long reported = sysconf(_SC_PAGESIZE);
        return reported > 0 ? std::size_t(reported) : std::size_t(4096);
    }();
    return size;
}

void PageAlignedBuffer::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    const std::size_t page = pageSize();
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192 and 4096 stays as it is.
    const std::size_t rounded = (capacity + page - 1) / page * page;
    void *storage = nullptr;
    // Throwing here, before any member changes, leaves the old contents and capacity intact.
    if (posix_memalign(&storage, page, rounded) != 0)
        throw std::bad_alloc();
    if (m_size > 0)
        std::memcpy(storage, m_data, m_size);
    std::free(m_data);
    m_data = static_cast<std::byte *>(storage);
    m_capacity = rounded;
}

void PageAlignedBuffer::resize(std::size_t size)
{
    // At least doubling the capacity keeps a long run of small appends from copying the buffer
    // each time.
    if (size > m_capacity)
        reserve(std::max(size, m_capacity * 2));
    m_size = size;
}

std::byte *PageAlignedBuffer::append(std::size_t count)
{
    const std::size_t start = m_size;
    resize(m_size + count);
    return m_data + start;
}

void PageAlignedBuffer::append(const std::byte *bytes, std::size_t count)
{
    // `bytes` must not point into this buffer, because the inner append() may free the old storage
    // before the copy reads it.
    if (count > 0)
        std::memcpy(append(count), bytes, count);
}
