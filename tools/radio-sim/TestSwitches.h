// SPDX-License-Identifier: GPL-3.0-or-later
// Environment switches that make the simulated radio stage faults for tests.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace radiosim {

struct TestSwitches
{
    bool noDevice = false;
    bool busy = false;
    bool ignoreInterrupt = false;
    bool ignoreTerminate = false;
    bool unpaced = false;
    int printLines = 0;
    std::optional<int> dieSignal;
    std::chrono::milliseconds dieAfter{0};
    std::string pidFile; // written with this process's pid at start; empty: none
};

struct SwitchesResult
{
    TestSwitches switches;
    std::string error; // a switch with a value that cannot be used
};

// Reads the switches through `lookup` (getenv in the program), so that they can be
// checked without touching the process environment.
SwitchesResult readTestSwitches(const char *(*lookup)(const char *name));

std::optional<int> signalNumber(const std::string &text);

} // namespace radiosim
