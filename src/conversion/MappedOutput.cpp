// SPDX-License-Identifier: GPL-3.0-or-later
// A destination file in memory whose pages every converting thread writes in place.
#include "conversion/MappedOutput.h"

#include "conversion/PageAlignedBuffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace {

#if defined(__linux__)
// The copy this thread is in, if any: a SIGBUS on a store into [begin, end) returns
// to `resume`.
struct GuardedCopy
{
    sigjmp_buf *resume = nullptr;
    const std::byte *begin = nullptr;
    const std::byte *end = nullptr;
};
thread_local GuardedCopy t_copy;
struct sigaction previousBusAction;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto *address = static_cast<const std::byte *>(info->si_addr);
    if (t_copy.resume && address >= t_copy.begin && address < t_copy.end)
        siglongjmp(*t_copy.resume, 1);
    // Not one of these copies: what would have happened without this handler.
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0) {
        previousBusAction.sa_sigaction(signal, info, context);
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
    } else {
        // The faulting store runs again and meets the default action.
        struct sigaction fallback
        {
        };
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

bool catchBusErrors()
{
    static const bool installed = [] {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    return installed;
}

bool isInMemory(int fd)
{
    struct statfs fileSystem
    {
    };
    struct stat attributes
    {
    };
    return ::fstatfs(fd, &fileSystem) == 0 && fileSystem.f_type == TMPFS_MAGIC &&
           ::fstat(fd, &attributes) == 0 && S_ISREG(attributes.st_mode) && attributes.st_size == 0;
}
#endif

} // namespace

std::unique_ptr<MappedOutput> MappedOutput::open([[maybe_unused]] int fd,
                                                 [[maybe_unused]] qint64 size)
{
#if defined(__linux__)
    if (size <= 0 || !isInMemory(fd) || !catchBusErrors())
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

bool MappedOutput::copyIn([[maybe_unused]] qint64 offset, [[maybe_unused]] const std::byte *bytes,
                          [[maybe_unused]] std::size_t count)
{
#if defined(__linux__)
    if (offset < 0 || offset + qint64(count) > m_size)
        return false;
    std::byte *const destination = m_base + offset;
    sigjmp_buf resume;
    if (sigsetjmp(resume, 1) != 0) {
        t_copy = {};
        return false;
    }
    t_copy = {&resume, destination, destination + count};
    // The handler sees the guard before the first store and after the last.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(destination, bytes, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copy = {};
    return true;
#else
    return false;
#endif
}

void MappedOutput::release(qint64 offset, std::size_t count)
{
    // A page shared with bytes still being copied may go too: the mapping is of the
    // file, so a store after this finds the same page again.
    const auto page = qint64(PageAlignedBuffer::pageSize());
    const qint64 first = offset / page * page;
    const qint64 end = (std::min(m_size, offset + qint64(count)) + page - 1) / page * page;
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
