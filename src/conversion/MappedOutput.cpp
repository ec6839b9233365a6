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
#include <mutex>
#include <pthread.h>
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

// The disposition the process had before the first open mapping, restored after the last.
// Written while the handler is not installed, and by the handler where the disposition
// would have reset itself (SA_RESETHAND).
struct sigaction earlierBusAction;
std::mutex installation;
int openMappings = 0; // under `installation`

// What the earlier disposition does with a SIGBUS that is not one of the copies' faults.
void passOn(int signal, siginfo_t *info, void *context)
{
    const bool sent = info->si_code <= 0; // by kill() or the like, not by a fault
    const struct sigaction earlier = earlierBusAction;
    if ((earlier.sa_flags & SA_RESETHAND) != 0) {
        earlierBusAction.sa_handler = SIG_DFL;
        earlierBusAction.sa_flags = 0;
    }
    const bool isHandler = (earlier.sa_flags & SA_SIGINFO) != 0 ||
                           (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN);
    if (isHandler) {
        // As the kernel would call it: with its own mask blocked too.
        sigset_t previousMask;
        pthread_sigmask(SIG_BLOCK, &earlier.sa_mask, &previousMask);
        if ((earlier.sa_flags & SA_SIGINFO) != 0)
            earlier.sa_sigaction(signal, info, context);
        else
            earlier.sa_handler(signal);
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        return;
    }
    if (earlier.sa_handler == SIG_IGN && sent)
        return;
    // The default action, which ends the process (a fault's SIGBUS cannot be ignored):
    // a fault meets it when its store runs again, a sent signal once this handler has
    // returned and unblocked it.
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGBUS, &standard, nullptr);
    if (sent)
        raise(SIGBUS);
}

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto *address = static_cast<const std::byte *>(info->si_addr);
    if (info->si_code > 0 && t_copy.resume && address >= t_copy.begin && address < t_copy.end)
        siglongjmp(*t_copy.resume, 1);
    passOn(signal, info, context);
}

// The handler is in place while at least one mapping is open, and the earlier
// disposition comes back when the last one closes, unless something else has replaced
// the handler meanwhile.
bool holdBusHandler()
{
    const std::lock_guard lock(installation);
    if (openMappings == 0) {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, nullptr, &earlierBusAction) != 0)
            return false;
        // On the alternate stack where the earlier handler ran there.
        action.sa_flags = SA_SIGINFO | (earlierBusAction.sa_flags & SA_ONSTACK);
        if (sigaction(SIGBUS, &action, nullptr) != 0)
            return false;
    }
    ++openMappings;
    return true;
}

void releaseBusHandler()
{
    const std::lock_guard lock(installation);
    if (--openMappings > 0)
        return;
    struct sigaction current
    {
    };
    if (sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
        current.sa_sigaction == onBusError)
        sigaction(SIGBUS, &earlierBusAction, nullptr);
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
#else
// Nothing is mapped elsewhere.
void releaseBusHandler() {}
#endif

} // namespace

std::unique_ptr<MappedOutput> MappedOutput::open([[maybe_unused]] int fd,
                                                 [[maybe_unused]] qint64 size)
{
#if defined(__linux__)
    if (size <= 0 || !isInMemory(fd) || !holdBusHandler())
        return nullptr;
    void *base = MAP_FAILED;
    if (::ftruncate(fd, off_t(size)) == 0) {
        base = ::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED) [[maybe_unused]]
            const int ignored = ::ftruncate(fd, 0);
    }
    if (base == MAP_FAILED) {
        releaseBusHandler();
        return nullptr;
    }
    return std::unique_ptr<MappedOutput>(
        new MappedOutput(fd, static_cast<std::byte *>(base), size));
#else
    return nullptr;
#endif
}

bool MappedOutput::suits([[maybe_unused]] int fd)
{
#if defined(__linux__)
    return isInMemory(fd);
#else
    return false;
#endif
}

MappedOutput::MappedOutput(int fd, std::byte *base, qint64 size)
    : m_fd(fd), m_base(base), m_size(size)
{
}

MappedOutput::~MappedOutput()
{
    if (m_base) {
        ::munmap(m_base, std::size_t(m_size));
        releaseBusHandler();
    }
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
    if (m_base) {
        // The pages are gone whatever munmap() says, and no copy is left to guard.
        const bool unmapped = ::munmap(m_base, std::size_t(m_size)) == 0;
        m_base = nullptr;
        releaseBusHandler();
        if (!unmapped)
            return false;
    }
    const qint64 mapped = std::exchange(m_size, 0);
    return length == mapped || ::ftruncate(m_fd, off_t(length)) == 0;
}
