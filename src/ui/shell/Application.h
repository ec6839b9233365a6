// SPDX-License-Identifier: GPL-3.0-or-later
// Tidewell as a whole: the application object, the shell with its windows, and the quit
// signals; what main() runs.
#pragma once

#include <functional>

class AppShell;

// Returns the application's exit status. `started`, when given, is called once the main
// window is shown; the process-level tests drive the application through it.
int runApplication(int argc, char *argv[], const std::function<void(AppShell &)> &started = {});
