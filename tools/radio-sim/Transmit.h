// SPDX-License-Identifier: GPL-3.0-or-later
// Transmitting: the samples of a file taken at the sample rate, once or repeatedly.
#pragma once

#include "Options.h"
#include "TestSwitches.h"

namespace radiosim {

// Runs a transmit to its end; returns the exit code.
int transmit(const Options &options, const TestSwitches &switches);

} // namespace radiosim
