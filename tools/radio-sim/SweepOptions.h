// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_sweep: that tool's options, checked as it checks them
// and refused in its words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace radiosim {

// The sweep tool samples at 20 MHz and retunes in steps of that width.
inline constexpr std::uint32_t sweepStepMHz = 20;
inline constexpr std::uint32_t highestSweepMHz = 7250;
inline constexpr std::size_t mostSweepRanges = 10;

struct SweepRange
{
    std::uint32_t lowMHz = 0;
    std::uint32_t highMHz = 0; // as given; the sweep raises it to a whole number of steps

    // Tuning steps of 20 MHz that cover the range.
    std::uint32_t steps() const { return 1 + (highMHz - lowMHz - 1) / sweepStepMHz; }
    std::uint32_t sweptHighMHz() const { return lowMHz + steps() * sweepStepMHz; }
};

struct SweepOptions
{
    std::string serialNumber;
    std::optional<std::uint32_t> ampEnabled;          // -a, when given
    std::optional<std::uint32_t> antennaPowerEnabled; // -p, when given
    std::vector<SweepRange> ranges;                   // 0:6000 when none is given
    std::uint32_t lnaGain = 16;
    std::uint32_t vgaGain = 20;
    std::uint32_t binWidthHz = 1'000'000;
    bool oneShot = false;                    // -1
    std::optional<std::uint32_t> sweepLimit; // -N
    bool binary = false;                     // -B
    bool inverse = false;                    // -I
    std::string outputPath;                  // -r; empty or "-": standard output

    // 20 MHz over the bin width, raised until four more is a multiple of eight.
    int fftSize() const;
    // What the tool prints as the bin width: 20 MHz over the FFT size.
    double actualBinWidthHz() const;
};

struct SweepParse
{
    enum class Outcome {
        run,   // the options pass; `lines` holds warnings to print first
        usage, // print `lines`, then the usage text, and exit with `exitCode`
        fail,  // print `lines` and exit with `exitCode`, without the usage text
    };
    Outcome outcome = Outcome::run;
    SweepOptions options;
    std::vector<std::string> lines; // for standard error, in order
    int exitCode = 0;
};

// `arguments` are argv as the program got it, the program's name first (it starts
// getopt's own messages, as in the tool).
SweepParse parseSweepOptions(const std::vector<std::string> &arguments);

// The tool's usage text, as it prints it on standard error.
const char *sweepUsageText();

// A number as the HackRF tools read one: decimal, or with a 0x or 0b prefix, leading
// blanks and a sign allowed, the whole text used, and cut to 32 bits.
std::optional<std::uint32_t> parseToolNumber(const std::string &text);

} // namespace radiosim
