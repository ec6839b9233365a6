// SPDX-License-Identifier: GPL-3.0-or-later
// Staged radio failures, printed in the words the HackRF's transfer tool uses for them.
#include "Faults.h"

#include "Interrupt.h"
#include "SweepOptions.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace radiosim {
namespace {

// What the tool prints after a failed open: its usage text, which buries the cause.
constexpr const char *usageText = "Usage:\n"
                                  "\t-h # this help\n"
                                  "\t[-d serial_number] # Serial number of desired HackRF.\n"
                                  "\t-r <filename> # Receive data into file (use '-' for stdout).\n"
                                  "\t-t <filename> # Transmit data from file (use '-' for stdin).\n"
                                  "\t[-f freq_hz] # Frequency in Hz.\n"
                                  "\t[-n num_samples] # Number of samples to transfer.\n";

} // namespace

// The line has no newline at its end; the callers add it. The number alone does not tell the
// failures apart, since -1000 stands in both the access and the USB line, so the words matter.
std::string openFailedLine(Failure failure)
{
    switch (failure) {
    case Failure::notFound:
        return "hackrf_open() failed: HackRF not found (-5)";
    case Failure::busy:
        return "hackrf_open() failed: HackRF busy (-6)";
    case Failure::accessDenied:
        return "hackrf_open() failed: Access denied (insufficient permissions) (-1000)";
    default:
        return "hackrf_open() failed: USB error (-1000)";
    }
}

// Returns 1, the exit code, when the staged failure strikes before the transfer. -1 is not an exit
// code: it tells the caller to go on.
int failBeforeTransfer(Failure failure)
{
    switch (failure) {
    case Failure::notFound:
    case Failure::busy:
    case Failure::accessDenied:
        std::fprintf(stderr, "%s\n%s", openFailedLine(failure).c_str(), usageText);
        return 1;
    // This failure comes after a successful open, at the first setting, so no usage text follows
    // it.
    case Failure::usbError:
        std::fputs("call hackrf_set_sample_rate(10000000 Hz/10.000 MHz)\n"
                   "hackrf_set_sample_rate() failed: Input/Output Error (-1000)\n",
                   stderr);
        return 1;
    // These two belong to a later stage, in stall() and writeFailed(). Naming them instead of
    // using a default lets a compiler warn about an unhandled Failure.
    case Failure::stall:
    case Failure::writeFailure:
        break;
    }
    return -1;
}

// The counterpart for a sweep, with the same return values but the sweep's usage text and its own
// wording for the failed sample rate call.
int failBeforeSweep(Failure failure)
{
    switch (failure) {
    case Failure::notFound:
    case Failure::busy:
    case Failure::accessDenied:
        std::fprintf(stderr, "%s\n%s", openFailedLine(failure).c_str(), sweepUsageText());
        return 1;
    case Failure::usbError:
        std::fputs("call hackrf_sample_rate_set(20.000 MHz)\n"
                   "hackrf_sample_rate_set() failed: USB error (-1000)\n",
                   stderr);
        return 1;
    case Failure::stall:
    case Failure::writeFailure:
        break;
    }
    return -1;
}

// Behaves like a transfer in which no data moves: it gives up after one second with 1, or returns
// 0 if it is interrupted first.
int stall()
{
    std::fputs("Stop with Ctrl-C\n", stderr);
    std::fflush(stderr);
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Sleeping in steps of 20 ms lets an interruption be noticed soon; the second can be overrun
    // by about one step.
    while (std::chrono::steady_clock::now() < deadline && !interruptRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked again after the loop, so an interruption during the last step still counts as a normal
    // stop.
    if (interruptRequested())
        return 0;
    std::fputs("\nCouldn't transfer any bytes for one second.\nExiting...\n", stderr);
    return 1;
}

// Prints and returns the exit code only; ending the transfer is left to the caller.
int writeFailed()
{
    std::fputs("write failed\nExiting...\n", stderr);
    return 1;
}

} // namespace radiosim
