// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_sweep: that tool's options, checked as it checks them
// and refused in its words.
#include "SweepOptions.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>

namespace radiosim {
namespace {

constexpr double sampleRateHz = 20e6;
constexpr std::uint32_t defaultHighMHz = 6000;
// FFT sizes the tool works with; the bin widths it accepts follow from them.
constexpr std::uint32_t smallestFFT = 4;
constexpr std::uint32_t largestFFT = 8180;

// The tool's options; a leading ':' tells a missing value from an unknown option.
constexpr const char *shortOptions = ":a:f:p:l:g:d:n:N:w:1BIr:h?";

std::string invalidParameter(char option, const std::string &text)
{
    return std::string("argument error: '-") + option + " " + text + "' invalid parameter(s) (-2)";
}

// Checks for one -f value, in the tool's order; the range is kept when it passes.
std::string addRange(const std::string &text, std::vector<SweepRange> &ranges)
{
    const std::size_t colon = text.find(':');
    // The tool cuts the value at the colon before it reads the low edge, so a bad value
    // is named by what comes before it.
    const std::string low = text.substr(0, colon);
    if (colon == std::string::npos)
        return invalidParameter('f', text);
    const std::optional<std::uint32_t> lowMHz = parseToolNumber(low);
    const std::optional<std::uint32_t> highMHz = parseToolNumber(text.substr(colon + 1));
    if (!lowMHz || !highMHz)
        return invalidParameter('f', low);
    if (*lowMHz >= *highMHz)
        return "argument error: freq_max must be greater than freq_min.";
    if (*highMHz > highestSweepMHz)
        return "argument error: freq_max may not be higher than " +
               std::to_string(highestSweepMHz) + ".";
    if (ranges.size() >= mostSweepRanges)
        return "argument error: specify a maximum of " + std::to_string(mostSweepRanges) +
               " frequency ranges.";
    ranges.push_back({*lowMHz, *highMHz});
    return {};
}

std::string setNumber(char option, const std::string &text, std::uint32_t &target)
{
    const std::optional<std::uint32_t> value = parseToolNumber(text);
    if (!value)
        return invalidParameter(option, text);
    target = *value;
    return {};
}

std::string setNumber(char option, const std::string &text, std::optional<std::uint32_t> &target)
{
    std::uint32_t value = 0;
    std::string error = setNumber(option, text, value);
    if (error.empty())
        target = value;
    return error;
}

SweepParse refused(SweepParse::Outcome outcome, std::vector<std::string> lines, int exitCode)
{
    SweepParse result;
    result.outcome = outcome;
    result.lines = std::move(lines);
    result.exitCode = exitCode;
    return result;
}

// What the tool checks after the last option, in its order: gain steps (warnings only),
// the two switches, then the output choices and the bin width.
SweepParse checkTogether(SweepParse parsed)
{
    SweepOptions &options = parsed.options;
    if (options.lnaGain % 8 != 0)
        parsed.lines.emplace_back("warning: lna_gain (-l) must be a multiple of 8");
    if (options.vgaGain % 2 != 0)
        parsed.lines.emplace_back("warning: vga_gain (-g) must be a multiple of 2");
    const auto refuse = [&](SweepParse::Outcome outcome, const char *line) {
        parsed.lines.emplace_back(line);
        return refused(outcome, std::move(parsed.lines), 1);
    };
    if (options.ampEnabled.value_or(0) > 1)
        return refuse(SweepParse::Outcome::usage, "argument error: amp_enable shall be 0 or 1.");
    if (options.antennaPowerEnabled.value_or(0) > 1)
        return refuse(SweepParse::Outcome::usage,
                      "argument error: antenna_enable shall be 0 or 1.");
    if (options.ranges.empty())
        options.ranges.push_back({0, defaultHighMHz});
    if (options.binary && options.inverse)
        return refuse(SweepParse::Outcome::fail, "argument error: binary output (-B) and IFFT "
                                                 "output (-I) are mutually exclusive.");
    if (options.inverse && options.ranges.size() > 1)
        return refuse(SweepParse::Outcome::fail, "argument error: only one frequency range is "
                                                 "supported in IFFT output (-I) mode.");
    // The bounds apply to the size before it is rounded up.
    const std::uint32_t unroundedFFT = 20'000'000 / options.binWidthHz;
    if (unroundedFFT < smallestFFT)
        return refuse(SweepParse::Outcome::fail,
                      "argument error: FFT bin width (-w) must be no more than 5000000");
    if (unroundedFFT > largestFFT)
        return refuse(SweepParse::Outcome::fail,
                      "argument error: FFT bin width (-w) must be no less than 2445");
    parsed.outcome = SweepParse::Outcome::run;
    return parsed;
}

} // namespace

int SweepOptions::fftSize() const
{
    int size = static_cast<int>(20'000'000 / binWidthHz);
    while ((size + 4) % 8 != 0)
        ++size;
    return size;
}

double SweepOptions::actualBinWidthHz() const
{
    return sampleRateHz / fftSize();
}

std::optional<std::uint32_t> parseToolNumber(const std::string &text)
{
    int base = 10;
    std::size_t start = 0;
    if (text.size() > 2 && text[0] == '0') {
        if (text[1] == 'x' || text[1] == 'X')
            base = 16, start = 2;
        else if (text[1] == 'b' || text[1] == 'B')
            base = 2, start = 2;
    }
    const char *digits = text.c_str() + start;
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits, &end, base);
    if (end == digits || *end != '\0')
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

SweepParse parseSweepOptions(const std::vector<std::string> &arguments)
{
    // getopt works on a mutable argv of its own; the words outlive the scan.
    std::vector<std::string> words = arguments;
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    const std::string program = words.empty() ? std::string("hackrf_sweep") : words.front();

    SweepParse parsed;
    SweepOptions &options = parsed.options;
    optind = 0; // a fresh scan, also when called again
    opterr = 0; // getopt's complaints are printed below, in its own words
    // getopt leaves optopt as it was for -?, so it is cleared before each option.
    for (int option; (optopt = 0, option = getopt(argc, argv.data(), shortOptions)) != -1;) {
        const std::string value = optarg != nullptr ? optarg : "";
        std::string error;
        switch (option) {
        case 'd':
            options.serialNumber = value;
            break;
        case 'a':
            error = setNumber('a', value, options.ampEnabled);
            break;
        case 'p':
            error = setNumber('p', value, options.antennaPowerEnabled);
            break;
        case 'f':
            error = addRange(value, options.ranges);
            break;
        case 'l':
            error = setNumber('l', value, options.lnaGain);
            break;
        case 'g':
            error = setNumber('g', value, options.vgaGain);
            break;
        case 'w':
            // The tool divides by the width as it reads it; a zero or unreadable width
            // crashes it. Here it is refused like any other unreadable number.
            error = setNumber('w', value, options.binWidthHz);
            if (error.empty() && options.binWidthHz == 0)
                error = invalidParameter('w', value);
            break;
        case 'N':
            error = setNumber('N', value, options.sweepLimit);
            break;
        case '1':
            options.oneShot = true;
            break;
        case 'B':
            options.binary = true;
            break;
        case 'I':
            options.inverse = true;
            break;
        case 'r':
            options.outputPath = value;
            break;
        case ':':
            return refused(SweepParse::Outcome::usage,
                           {program + ": option requires an argument -- '" + char(optopt) + "'"},
                           0);
        case '?':
            // An unknown option and -? both give the usage text and success, as -h does.
            if (optopt != 0)
                return refused(SweepParse::Outcome::usage,
                               {program + ": invalid option -- '" + char(optopt) + "'"}, 0);
            return refused(SweepParse::Outcome::usage, {}, 0);
        case 'h':
            return refused(SweepParse::Outcome::usage, {}, 0);
        default: // -n is in the tool's list but has no meaning in this version
            return refused(SweepParse::Outcome::usage,
                           {std::string("unknown argument '-") + char(option) + " " + value + "'"},
                           1);
        }
        if (!error.empty())
            return refused(SweepParse::Outcome::usage, {error}, 1);
    }
    return checkTogether(std::move(parsed));
}

const char *sweepUsageText()
{
    return "Usage:\n"
           "\t[-h] # this help\n"
           "\t[-d serial_number] # Serial number of desired HackRF\n"
           "\t[-a amp_enable] # RX RF amplifier 1=Enable, 0=Disable\n"
           "\t[-f freq_min:freq_max] # minimum and maximum frequencies in MHz\n"
           "\t[-p antenna_enable] # Antenna port power, 1=Enable, 0=Disable\n"
           "\t[-l gain_db] # RX LNA (IF) gain, 0-40dB, 8dB steps\n"
           "\t[-g gain_db] # RX VGA (baseband) gain, 0-62dB, 2dB steps\n"
           "\t[-w bin_width] # FFT bin width (frequency resolution) in Hz, 2445-5000000\n"
           "\t[-1] # one shot mode\n"
           "\t[-N num_sweeps] # Number of sweeps to perform\n"
           "\t[-B] # binary output\n"
           "\t[-I] # binary inverse FFT output\n"
           "\t-r filename # output file\n"
           "\n"
           "Output fields:\n"
           "\tdate, time, hz_low, hz_high, hz_bin_width, num_samples, dB, dB, . . .\n";
}

} // namespace radiosim
