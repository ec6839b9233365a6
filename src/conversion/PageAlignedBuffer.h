// SPDX-License-Identifier: GPL-3.0-or-later
// A growable byte buffer whose storage starts on a page boundary, for fast file I/O.
#pragma once

#include <cstddef>

class PageAlignedBuffer
{
public:
    PageAlignedBuffer() = default;
    explicit PageAlignedBuffer(std::size_t capacity);
    ~PageAlignedBuffer();
    PageAlignedBuffer(PageAlignedBuffer &&other) noexcept;
    PageAlignedBuffer &operator=(PageAlignedBuffer &&other) noexcept;
    PageAlignedBuffer(const PageAlignedBuffer &) = delete;
    PageAlignedBuffer &operator=(const PageAlignedBuffer &) = delete;

    std::byte *data() { return m_data; }
    const std::byte *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool isEmpty() const { return m_size == 0; }

    // Grows the buffer by `count` bytes, left uninitialised, and returns where they
    // start. Earlier bytes are kept; pointers into the buffer may move.
    std::byte *append(std::size_t count);
    void append(const std::byte *bytes, std::size_t count);
    // Keeps the storage, so a buffer reused for every chunk allocates once.
    void clear() { m_size = 0; }
    void resize(std::size_t size);
    void reserve(std::size_t capacity);

    static std::size_t pageSize();

private:
    std::byte *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
