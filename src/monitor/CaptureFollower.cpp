// SPDX-License-Identifier: GPL-3.0-or-later
// Follows a capture file while the tool writes it, feeding its samples to sinks.
#include "monitor/CaptureFollower.h"

#include "process/UniqueFd.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<struct stat> regularFileAt(const char *path)
{
    struct stat entry
    {
    };
    if (::stat(path, &entry) != 0 || !S_ISREG(entry.st_mode))
        return std::nullopt;
    return entry;
}

const timespec &modified(const struct stat &entry)
{
#if defined(__APPLE__)
    return entry.st_mtimespec;
#else
    return entry.st_mtim;
#endif
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The tool truncates or replaces the earlier capture before it writes: any change of
// identity, size or modification time means the bytes there are new.
bool isRewritten(const struct stat &before, const struct stat &now)
{
    return !sameFile(before, now) || now.st_size < before.st_size ||
           modified(now).tv_sec != modified(before).tv_sec ||
           modified(now).tv_nsec != modified(before).tv_nsec;
}

} // namespace

CaptureFollower::CaptureFollower(const QString &path, StreamSinks sinks) : m_sinks(std::move(sinks))
{
    // What stands at the path now is the earlier capture, whenever the thread first looks.
    const QByteArray name = QFile::encodeName(path);
    m_thread = std::thread(
        [this, name, earlier = regularFileAt(name.constData())] { run(name, earlier); });
}

CaptureFollower::~CaptureFollower()
{
    stop();
    m_thread.join();
}

void CaptureFollower::stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_wake.notify_all();
}

bool CaptureFollower::pause()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(pollMilliseconds),
                    [this] { return m_stopping; });
    return !m_stopping;
}

void CaptureFollower::run(const QByteArray &path, const std::optional<struct stat> &earlier)
{
    const auto bytes = std::make_unique_for_overwrite<std::int8_t[]>(StreamReader::blockBytes);
    UniqueFd fd;
    off_t offset = 0;
    while (pause()) {
        if (!fd.isValid()) {
            const std::optional<struct stat> now = regularFileAt(path.constData());
            if (!now || (earlier && !isRewritten(*earlier, *now)))
                continue;
            fd = UniqueFd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
            offset = 0;
            if (!fd.isValid())
                continue;
        }
        // Everything that has arrived, then wait for more.
        for (;;) {
            const ssize_t n = ::read(fd.get(), bytes.get(), StreamReader::blockBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            offset += n;
            for (const auto &sink : m_sinks)
                sink->consume(bytes.get(), std::size_t(n));
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        // Truncated, or another file put in its place: start again from its beginning.
        struct stat opened
        {
        };
        const std::optional<struct stat> now = regularFileAt(path.constData());
        if (::fstat(fd.get(), &opened) != 0 || opened.st_size < offset ||
            (now && !sameFile(*now, opened)))
            fd = UniqueFd();
    }
}
