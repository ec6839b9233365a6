// SPDX-License-Identifier: GPL-3.0-or-later
// Receiving: simulated samples into a file or standard output, in real time.
#pragma once

#include "Options.h"
#include "TestSwitches.h"

namespace radiosim {

// Runs a receive to its end; returns the exit code.
int receive(const Options &options, const TestSwitches &switches);

} // namespace radiosim
