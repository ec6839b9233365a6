// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT handling: a flag the transfer and sweep loops poll between blocks.
#pragma once

namespace radiosim {

// Installs the SIGINT handler (without SA_RESTART, so that a sleep or a blocked write
// returns early), or ignores SIGINT altogether. SIGPIPE is ignored either way, so that a
// closed reader shows up as EPIPE; SIGTERM keeps its default action unless it is ignored
// too (a tool that only SIGKILL ends).
void installSignalHandling(bool ignoreInterrupt, bool ignoreTerminate = false);

// The sweep tool ends as cleanly on SIGTERM as on SIGINT: both raise the same flag,
// unless the switches ignore them.
void installSweepSignalHandling(bool ignoreInterrupt, bool ignoreTerminate);

bool interruptRequested();
// The signal that raised the flag, or 0.
int interruptingSignal();

} // namespace radiosim
