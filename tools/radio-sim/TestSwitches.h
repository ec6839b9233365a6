// SPDX-License-Identifier: GPL-3.0-or-later
// Environment switches that make the simulated radio stage faults for tests.
#pragma once

#include "KeyPresses.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace radiosim {

// The ways the radio can fail, each with the transfer tool's own words.
enum class Failure { notFound, busy, accessDenied, usbError, stall, writeFailure };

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
    std::optional<Failure> failure;
    std::optional<std::uint64_t> diskFullAfterBytes; // receive: writes stop there, exit 0
    int droppedFrames = 0;                           // reported once, early in the run
    int boards = 1;                                  // boards listed as hackrf_info
    bool counter = false;                            // receive: a checkable stream
    std::optional<KeyPresses> presses;               // receive: the key fob's presses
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

std::optional<Failure> failureNamed(const std::string &name);

} // namespace radiosim
