// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-block writes to a file or pipe, resumed after signals.
#include "Output.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace radiosim {

int writeAll(int fd, const void *data, std::size_t size, std::size_t &written)
{
    const char *bytes = static_cast<const char *>(data);
    written = 0;
    while (written < size) {
        const ssize_t count = write(fd, bytes + written, size - written);
        if (count >= 0) {
            written += static_cast<std::size_t>(count);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A reader that handed us a non-blocking pipe: wait until it drains.
            pollfd ready{fd, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace radiosim
