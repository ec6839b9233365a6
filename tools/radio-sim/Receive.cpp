// SPDX-License-Identifier: GPL-3.0-or-later
// Receiving: simulated samples into a file or standard output, in real time.
#include "Receive.h"

#include "Faults.h"
#include "Interrupt.h"
#include "Output.h"
#include "Pacer.h"
#include "SignalModel.h"
#include "Status.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace radiosim {
namespace {

// One period of the signal, computed once per run so that even an unpaced run does little
// more than copy memory: long enough that its repetition is not noticed, and prime, so
// that no common window or block size holds whole periods.
constexpr std::size_t periodSamples = 1'048'573;

int openOutput(const std::string &path)
{
    if (path == "-")
        return STDOUT_FILENO;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        std::fprintf(stderr, "Cannot open '%s' for writing: %s\n", path.c_str(),
                     std::strerror(errno));
    return fd;
}

// Unpaced runs into a pipe go faster with a deeper pipe; where that is not possible the
// default depth serves.
void deepenPipe([[maybe_unused]] int fd)
{
#ifdef F_SETPIPE_SZ
    struct stat info
    {
    };
    if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
        fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#endif
}

int writeFailed(int error, const std::string &path, std::uint64_t bytes)
{
    if (error == EPIPE)
        std::fprintf(stderr, "The reader closed the output after %" PRIu64 " bytes.\n", bytes);
    else
        std::fprintf(stderr, "Cannot write to '%s' after %" PRIu64 " bytes: %s\n", path.c_str(),
                     bytes, std::strerror(error));
    return 1;
}

std::uint64_t roomLeft(const TestSwitches &switches, std::uint64_t written)
{
    if (!switches.diskFullAfterBytes)
        return std::numeric_limits<std::uint64_t>::max();
    return *switches.diskFullAfterBytes - std::min(*switches.diskFullAfterBytes, written);
}

} // namespace

int receive(const Options &options, const TestSwitches &switches)
{
    const int fd = openOutput(options.path);
    if (fd < 0)
        return 1;
    const bool paced = !switches.unpaced;
    if (!paced)
        deepenPipe(fd);

    const std::size_t block = blockSamples(options.sampleRateHz, paced);
    const FrontEnd frontEnd{options.lnaGain, options.vgaGain, options.ampEnabled};
    const ReceivedSignal signal(frontEnd, options.sampleRateHz, periodSamples, block,
                                SignalOptions{switches.counter, switches.presses});
    std::vector<std::int8_t> samples(2 * block);

    Pacer pacer(options.sampleRateHz, paced);
    Status status;
    std::uint64_t remaining =
        options.sampleCount.value_or(std::numeric_limits<std::uint64_t>::max());
    std::uint64_t done = 0;
    bool interrupted = false;
    while (remaining > 0 && !interrupted) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(block, remaining));
        const int peak = signal.render(done, count, samples.data());
        pacer.waitFor(done + count);
        // A staged full disk takes only part of the block; the tool then stops and exits 0.
        const std::size_t bytes = static_cast<std::size_t>(
            std::min<std::uint64_t>(2 * count, roomLeft(switches, status.bytes())));
        std::size_t written = 0;
        if (const int error = writeAll(fd, samples.data(), bytes, written))
            return writeFailed(error, options.path, status.bytes() + written);
        status.add(bytes, peak);
        if (bytes < 2 * count)
            break;
        if (done == 0 && switches.failure == Failure::writeFailure)
            return radiosim::writeFailed();
        if (done == 0 && switches.droppedFrames > 0)
            std::fprintf(stderr, "dropped frames: [%d]\n", switches.droppedFrames);
        done += count;
        remaining -= count;
        interrupted = interruptRequested();
        if (!interrupted)
            status.reportIfDue();
    }
    if (fd != STDOUT_FILENO && close(fd) != 0)
        return writeFailed(errno, options.path, status.bytes());
    status.finish(interrupted);
    return 0;
}

} // namespace radiosim
