// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT handling: a flag the transfer and sweep loops poll between blocks.
#include "Interrupt.h"

#include <csignal>

namespace radiosim {
namespace {

// Holds the number of the last signal caught and doubles as the flag, since signal numbers are
// nonzero. Nothing resets it to 0. A handler may safely store to a volatile sig_atomic_t.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int signal)
{
    interrupted = signal;
}

} // namespace

void installSignalHandling(bool ignoreInterrupt, bool ignoreTerminate)
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = ignoreInterrupt ? SIG_IGN : onInterrupt;
    sigaction(SIGINT, &action, nullptr);

    // Mask and flags are reused from above; only the handler changes.
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    if (ignoreTerminate)
        sigaction(SIGTERM, &action, nullptr);
}

void installSweepSignalHandling(bool ignoreInterrupt, bool ignoreTerminate)
{
    installSignalHandling(ignoreInterrupt, ignoreTerminate);
    // SIGTERM is already ignored by the call above, and the handler below would undo that.
    if (ignoreTerminate)
        return;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onInterrupt;
    sigaction(SIGTERM, &action, nullptr);
}

int interruptingSignal()
{
    return interrupted;
}

bool interruptRequested()
{
    return interrupted != 0;
}

} // namespace radiosim
