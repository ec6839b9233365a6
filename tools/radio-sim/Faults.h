// SPDX-License-Identifier: GPL-3.0-or-later
// Staged radio failures, printed in the words the HackRF's transfer tool uses for them.
#pragma once

#include "TestSwitches.h"

#include <string>

namespace radiosim {

// The failures that happen before any sample moves (the radio cannot be opened or set
// up): prints them as the tool does, usage text included, and gives the exit code.
// Returns -1 for the failures that happen during the transfer.
int failBeforeTransfer(Failure failure);

// The same failures as the sweep tool prints them (its own usage text after a failed
// open). Returns -1 for the failures that happen during the sweep.
int failBeforeSweep(Failure failure);

// The stall: no sample moves for a second, then the tool gives up. Returns the exit code.
int stall();

// The line the tool prints when a write of samples fails, and its exit code.
int writeFailed();

// The line of a failed open, as hackrf_info and the transfer tool print it.
std::string openFailedLine(Failure failure);

} // namespace radiosim
