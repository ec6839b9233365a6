// SPDX-License-Identifier: GPL-3.0-or-later
// Transmitting: the samples of a file taken at the sample rate, once or repeatedly.
#include "Transmit.h"

#include "Interrupt.h"
#include "Pacer.h"
#include "SignalModel.h"
#include "Status.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace radiosim {
namespace {

// Reads a file or standard input block by block, paces it at the sample rate and counts it. Each
// turn of transmit fills the buffer through readBlock, waits until the running total is due, then
// adds the block to Status, whose byte count serves both as the position checked against the limit
// and as the base of the next deadline. Reaching the limit, the end of the input or SIGINT gives
// exit code 0; a failed open, read or rewind gives 1.
int openInput(const std::string &path)
{
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "Cannot open the transmit file '%s': %s\n", path.c_str(),
                     std::strerror(errno));
        return -1;
    }
    struct stat info
    {
    };
    // A folder can be opened read-only and would fail only at the first read, so it is turned away
    // here with a clearer message.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "Cannot transmit '%s': it is a folder, not a sample file.\n",
                     path.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

// Fills as much of the buffer as the file has; a short count means end of file (or
// SIGINT while waiting on standard input). Returns -1 with errno on a read error.
ssize_t readBlock(int fd, std::int8_t *buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // One read may return less than asked, as pipes often do. The loop goes on until the
        // buffer is full, because the caller takes a short count as the end of the input.
        const ssize_t got = read(fd, buffer + filled, size - filled);
        if (got == 0)
            break;
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (errno != EINTR) {
            return -1;
        } else if (interruptRequested()) {
            break;
        }
    }
    return static_cast<ssize_t>(filled);
}

int readFailed(const std::string &path)
{
    // Relies on errno still being the one readBlock left, so nothing that could change it may come
    // between the two.
    std::fprintf(stderr, "Cannot read the transmit file '%s': %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
}

} // namespace

int transmit(const Options &options, const TestSwitches &switches)
{
    const int fd = openInput(options.path);
    if (fd < 0)
        return 1;
    const bool paced = !switches.unpaced;
    std::vector<std::int8_t> buffer(2 * blockSamples(options.sampleRateHz, paced));

    Pacer pacer(options.sampleRateHz, paced);
    Status status;
    // Counted in bytes, two per sample: 1000 samples make a limit of 2000.
    const std::uint64_t limit =
        options.sampleCount ? 2 * *options.sampleCount : std::numeric_limits<std::uint64_t>::max();
    std::uint64_t bytesThisPass = 0;
    bool interrupted = false;
    while (status.bytes() < limit && !interrupted) {
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), limit - status.bytes()));
        const ssize_t got = readBlock(fd, buffer.data(), want);
        if (got < 0)
            return readFailed(options.path);
        bytesThisPass += static_cast<std::uint64_t>(got);
        if (got > 0) {
            // The deadline includes this block, which is added to the status only afterwards: with
            // 40000 bytes counted and 40000 just read, it waits for sample 40000.
            pacer.waitFor((status.bytes() + static_cast<std::uint64_t>(got)) / 2);
            status.add(static_cast<std::uint64_t>(got),
                       peakMagnitude(buffer.data(), static_cast<std::size_t>(got)));
        }
        // Has to come before the short-count test: an interrupted read is short too, and would
        // pass for the end of the file and start a repeat.
        interrupted = interruptRequested();
        if (interrupted)
            break;
        // A file that ends exactly on a block boundary shows its end as a read of 0 bytes on the
        // next turn. The count for the whole pass is then still above zero, so the repeat goes
        // ahead, while an empty file stops instead of looping forever.
        if (static_cast<std::size_t>(got) < want) {
            // End of file: a repeat starts over, unless there is nothing to repeat.
            if (!options.repeatTransmit || bytesThisPass == 0)
                break;
            // Seeking fails on a pipe, so piped input can be sent once but not repeated.
            if (lseek(fd, 0, SEEK_SET) != 0) {
                std::fprintf(stderr,
                             "Cannot repeat '%s': it cannot be read again from the start.\n",
                             options.path.c_str());
                return 1;
            }
            bytesThisPass = 0;
        }
        status.reportIfDue();
    }
    if (options.repeatTransmit && status.bytes() == 0 && !interrupted)
        std::fprintf(stderr, "The transmit file '%s' is empty: nothing to repeat.\n",
                     options.path.c_str());
    status.finish(interrupted);
    return 0;
}

} // namespace radiosim
