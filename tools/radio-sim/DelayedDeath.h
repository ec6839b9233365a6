// SPDX-License-Identifier: GPL-3.0-or-later
// The staged crash: the process dies by a chosen signal a set time after it started.
#pragma once

#include <chrono>

namespace radiosim {

// Starts a timer thread that, after `delay`, restores the signal's default action and
// sends it to the process. No core file is left behind.
void dieLater(int signal, std::chrono::milliseconds delay);

// For a run that ends before its staged death: waits for it.
[[noreturn]] void awaitDeath();

} // namespace radiosim
