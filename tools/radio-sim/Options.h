// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options of the simulated radio: parsing and the radio's range checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radiosim {

// The same words as the application's settings use.
enum class TransferMode { Receive, Transmit };

struct Options
{
    TransferMode mode = TransferMode::Receive;
    std::string path; // "-" means standard output (receive) or standard input (transmit)
    std::string serialNumber;
    double frequencyHz = 900'000'000.0;
    double sampleRateHz = 10'000'000.0;
    std::optional<double> basebandFilterHz;
    bool ampEnabled = false;
    bool antennaPowerEnabled = false;
    int lnaGain = 16;
    int vgaGain = 20;
    int txVGAGain = 0;
    std::optional<std::uint64_t> sampleCount; // -n: stop after this many samples
    bool repeatTransmit = false;
    int crystalCorrectionPPM = 0; // -C
};

enum class Action { run, help, version, fail };

struct ParseResult
{
    Action action = Action::fail;
    Options options;
    std::string error;              // set when action is fail
    std::vector<std::string> notes; // values the radio adjusts, worth telling the user
};

// `arguments` are the words after the program name.
ParseResult parseOptions(const std::vector<std::string> &arguments);

std::string helpText();

} // namespace radiosim
