// SPDX-License-Identifier: GPL-3.0-or-later
// A destination file in memory whose pages every converting thread writes in place.
#include "conversion/MappedOutput.h"

#include "conversion/PageAlignedBuffer.h"

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
bool isInMemory(int fd)
{
    struct statfs fileSystem
    {
    };
    struct stat attributes
    {
    };
    return ::fstatfs(fd, &fileSystem) == 0 && fileSystem.f_type == TMPFS_MAGIC &&
           ::fstat(fd, &attributes) == 0 && S_ISREG(attributes.st_mode);
}

// Kernels before 5.14 refuse the advice itself, whatever the range.
bool canPopulate()
{
    return ::madvise(nullptr, 0, MADV_POPULATE_WRITE) == 0;
}
#endif

} // namespace

std::unique_ptr<MappedOutput> MappedOutput::open([[maybe_unused]] int fd,
                                                 [[maybe_unused]] qint64 size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (size <= 0 || !isInMemory(fd) || !canPopulate())
        return nullptr;
    struct stat attributes
    {
    };
    if (::fstat(fd, &attributes) != 0 || attributes.st_size != 0)
        return nullptr;
    if (::ftruncate(fd, off_t(size)) != 0)
        return nullptr;
    void *base = ::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
        return nullptr;
    }
    return std::unique_ptr<MappedOutput>(
        new MappedOutput(fd, static_cast<std::byte *>(base), size));
#else
    return nullptr;
#endif
}

MappedOutput::MappedOutput(int fd, std::byte *base, qint64 size)
    : m_fd(fd), m_base(base), m_size(size)
{
}

MappedOutput::~MappedOutput()
{
    if (m_base)
        ::munmap(m_base, std::size_t(m_size));
}

std::byte *MappedOutput::place(qint64 offset, std::size_t count)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (offset < 0 || offset + qint64(count) > m_size)
        return nullptr;
    const auto page = qint64(PageAlignedBuffer::pageSize());
    const qint64 first = offset / page * page;
    const qint64 end = offset + qint64(count);
    int result = 0;
    do {
        result = ::madvise(m_base + first, std::size_t(end - first), MADV_POPULATE_WRITE);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? m_base + offset : nullptr;
#else
    Q_UNUSED(offset);
    Q_UNUSED(count);
    return nullptr;
#endif
}

void MappedOutput::release(qint64 offset, std::size_t count)
{
    const auto page = qint64(PageAlignedBuffer::pageSize());
    const qint64 first = (offset + page - 1) / page * page;
    const qint64 end = std::min(m_size, offset + qint64(count)) / page * page;
    if (end > first)
        ::madvise(m_base + first, std::size_t(end - first), MADV_DONTNEED);
}

bool MappedOutput::finish(qint64 length)
{
    if (m_base && ::munmap(m_base, std::size_t(m_size)) != 0)
        return false;
    m_base = nullptr;
    const qint64 mapped = std::exchange(m_size, 0);
    return length == mapped || ::ftruncate(m_fd, off_t(length)) == 0;
}
