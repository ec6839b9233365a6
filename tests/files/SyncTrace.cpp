// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD: writes every fsync and rename of the process, in order, to the
// file named by TIDEWELL_SYNC_TRACE, one line each ("fsync file PATH", "fsync folder PATH",
// "rename FROM TO"), then does the real call.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void record(const std::string &line)
{
    const char *trace = std::getenv("TIDEWELL_SYNC_TRACE");
    if (!trace)
        return;
    const int saved = errno;
    const int fd = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string text = line + '\n';
        [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
        ::close(fd);
    }
    errno = saved;
}

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, std::size_t(length)) : std::string("?");
}

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    struct stat status = {};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    record(std::string(folder ? "fsync folder " : "fsync file ") + pathOf(fd));
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char *from, const char *to)
{
    record(std::string("rename ") + from + ' ' + to);
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    return next(from, to);
}
