// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_info: the list of connected boards.
#pragma once

#include "TestSwitches.h"

namespace radiosim {

// Prints the simulated boards in hackrf_info's layout; returns its exit code.
int listBoards(const TestSwitches &switches);

} // namespace radiosim
