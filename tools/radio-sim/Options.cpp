// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options of the simulated radio: parsing and the radio's range checks.
#include "Options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace radiosim {
namespace {

// Baseband filters the radio's front end offers, in hertz; a request is met by the
// largest filter not above it (or the smallest, below that).
constexpr std::array<double, 16> basebandFiltersHz{
    1'750'000, 2'500'000,  3'500'000,  5'000'000,  5'500'000,  6'000'000,  7'000'000,  8'000'000,
    9'000'000, 10'000'000, 12'000'000, 14'000'000, 15'000'000, 20'000'000, 24'000'000, 28'000'000};

// Beyond this a sample count would overflow the byte count (two bytes per sample).
constexpr std::uint64_t maxSampleCount = std::uint64_t{1} << 62;

std::string quoted(char option, const std::string &value)
{
    return std::string("-") + option + " '" + value + "'";
}

std::optional<double> parseNumber(const std::string &text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename Integer> std::optional<Integer> parseInteger(const std::string &text)
{
    Integer value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::string formatMHz(double hz)
{
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, hz / 1e6);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

double nearestFilterHz(double requestedHz)
{
    double chosen = basebandFiltersHz.front();
    for (double filter : basebandFiltersHz)
        if (filter <= requestedHz)
            chosen = filter;
    return chosen;
}

class Parser
{
public:
    explicit Parser(const std::vector<std::string> &arguments) : m_arguments(arguments) {}

    ParseResult run()
    {
        while (m_index < m_arguments.size() && m_result.error.empty()) {
            const std::string &argument = m_arguments[m_index++];
            if (argument == "--help") {
                m_result.action = Action::help;
                return m_result;
            }
            if (argument == "--version") {
                m_result.action = Action::version;
                return m_result;
            }
            if (argument == "--")
                break;
            if (argument.size() < 2 || argument[0] != '-') {
                m_result.error = "unexpected argument '" + argument + "'";
            } else if (argument[1] == '-') {
                m_result.error = "unknown option '" + argument + "'";
            } else {
                shortOptions(argument);
            }
        }
        if (m_result.error.empty() && m_result.action != Action::help &&
            m_index < m_arguments.size())
            m_result.error = "unexpected argument '" + m_arguments[m_index] + "'";
        if (m_result.action == Action::help)
            return m_result;
        if (m_result.error.empty())
            checkDirection();
        m_result.action = m_result.error.empty() ? Action::run : Action::fail;
        return m_result;
    }

private:
    // Short options as getopt reads them: flags may be grouped ("-Rh"), and a value may
    // be attached ("-f100000000") or be the next argument, whatever it starts with.
    void shortOptions(const std::string &argument)
    {
        for (std::size_t i = 1; i < argument.size() && m_result.error.empty(); ++i) {
            const char option = argument[i];
            if (option == 'R') {
                m_result.options.repeat = true;
            } else if (option == 'h') {
                m_result.action = Action::help;
            } else if (std::string("drtfsbapnlgx").find(option) != std::string::npos) {
                std::string value = argument.substr(i + 1);
                if (value.empty()) {
                    if (m_index >= m_arguments.size()) {
                        m_result.error = std::string("option -") + option + " needs a value";
                        return;
                    }
                    value = m_arguments[m_index++];
                }
                valueOption(option, value);
                return;
            } else {
                m_result.error = std::string("unknown option -") + option;
            }
        }
    }

    void valueOption(char option, const std::string &value)
    {
        Options &o = m_result.options;
        switch (option) {
        case 'd':
            o.serialNumber = value;
            break;
        case 'r':
        case 't':
            direction(option, value);
            break;
        case 'f':
            if (auto hz = hertz(option, value, 1e6, 6000e6, "frequency", "1 to 6000 MHz"))
                o.frequencyHz = *hz;
            break;
        case 's':
            if (auto hz = hertz(option, value, 2e6, 20e6, "sample rate", "2 to 20 MHz"))
                o.sampleRateHz = *hz;
            break;
        case 'b':
            basebandFilter(value);
            break;
        case 'a':
            switchValue(option, value, "RF amplifier", o.ampEnabled);
            break;
        case 'p':
            switchValue(option, value, "antenna power", o.antennaPowerEnabled);
            break;
        case 'l':
            gain(option, value, 40, 8, "LNA", o.lnaGainDB);
            break;
        case 'g':
            gain(option, value, 62, 2, "VGA", o.vgaGainDB);
            break;
        case 'x':
            gain(option, value, 47, 1, "TX VGA", o.txVgaGainDB);
            break;
        case 'n':
            sampleCount(value);
            break;
        }
    }

    void direction(char option, const std::string &value)
    {
        if (value.empty()) {
            m_result.error = std::string("option -") + option + " needs a file name";
            return;
        }
        const char other = option == 'r' ? 't' : 'r';
        if (m_seen.find(other) != std::string::npos) {
            m_result.error = "give only one of -r (receive) and -t (transmit)";
            return;
        }
        m_seen += option;
        m_result.options.direction = option == 'r' ? Direction::receive : Direction::transmit;
        m_result.options.path = value;
    }

    std::optional<double> hertz(char option, const std::string &value, double low, double high,
                                const char *what, const char *range)
    {
        const auto hz = parseNumber(value);
        if (!hz) {
            m_result.error = quoted(option, value) + ": " + what + " must be a number of hertz";
            return std::nullopt;
        }
        if (*hz < low || *hz > high) {
            m_result.error = quoted(option, value) + ": " + what + " must be " + range + " (" +
                             std::to_string(std::llround(low)) + " to " +
                             std::to_string(std::llround(high)) + " Hz)";
            return std::nullopt;
        }
        return std::round(*hz);
    }

    void basebandFilter(const std::string &value)
    {
        const auto hz = parseNumber(value);
        if (!hz || *hz <= 0) {
            m_result.error =
                quoted('b', value) + ": baseband filter must be a positive number of hertz";
            return;
        }
        const double filter = nearestFilterHz(*hz);
        if (filter != *hz)
            m_result.notes.push_back("Baseband filter " + formatMHz(*hz) + " MHz is set to " +
                                     formatMHz(filter) + " MHz, the nearest the radio has.");
        m_result.options.basebandFilterHz = filter;
    }

    void switchValue(char option, const std::string &value, const char *what, bool &target)
    {
        if (value != "0" && value != "1") {
            m_result.error = quoted(option, value) + ": " + what + " must be 0 (off) or 1 (on)";
            return;
        }
        target = value == "1";
    }

    // The radio's gain stages move in steps: a value between steps is set to the step below.
    void gain(char option, const std::string &value, int maxDB, int stepDB, const char *what,
              int &target)
    {
        const auto db = parseInteger<int>(value);
        if (!db || *db < 0 || *db > maxDB) {
            m_result.error = quoted(option, value) + ": " + what +
                             " gain must be a whole number of dB from 0 to " +
                             std::to_string(maxDB);
            return;
        }
        target = *db - *db % stepDB;
        if (target != *db)
            m_result.notes.push_back(std::string(what) + " gain " + std::to_string(*db) +
                                     " dB is set to " + std::to_string(target) + " dB (steps of " +
                                     std::to_string(stepDB) + " dB).");
    }

    void sampleCount(const std::string &value)
    {
        const auto count = parseInteger<std::uint64_t>(value);
        if (!count || *count > maxSampleCount) {
            m_result.error = quoted('n', value) +
                             ": number of samples must be a whole number from 0 to " +
                             std::to_string(maxSampleCount);
            return;
        }
        m_result.options.sampleLimit = *count;
    }

    void checkDirection()
    {
        const Options &o = m_result.options;
        if (m_seen.empty())
            m_result.error = "give -r FILE to receive or -t FILE to transmit";
        else if (o.repeat && o.direction == Direction::transmit && o.path == "-")
            m_result.error = "-R cannot repeat standard input; give a file to -t";
    }

    const std::vector<std::string> &m_arguments;
    std::size_t m_index = 0;
    std::string m_seen; // which of -r and -t were given
    ParseResult m_result;
};

} // namespace

ParseResult parseOptions(const std::vector<std::string> &arguments)
{
    return Parser(arguments).run();
}

std::string helpText()
{
    return R"(Usage: tidewell-radio-sim -r FILE|- [options]
  or:  tidewell-radio-sim -t FILE|- [options]

A simulated HackRF radio for trying and testing Tidewell without hardware.

  -r FILE    receive 8-bit I/Q samples into FILE ("-" for standard output)
  -t FILE    transmit the 8-bit I/Q samples of FILE ("-" for standard input)
  -d SERIAL  serial number of the radio (any serial is accepted)
  -f HZ      centre frequency, 1000000 to 6000000000 (default 900000000)
  -s HZ      sample rate, 2000000 to 20000000 (default 10000000)
  -b HZ      baseband filter; the nearest filter at or below it is used
  -a 0|1     RF amplifier off or on (about 11 dB of gain)
  -p 0|1     antenna port power off or on
  -l DB      receive LNA gain, 0 to 40, steps of 8 (default 16)
  -g DB      receive VGA gain, 0 to 62, steps of 2 (default 20)
  -x DB      transmit VGA gain, 0 to 47 (default 0)
  -n COUNT   stop after COUNT samples (2 bytes each)
  -R         repeat the transmit file until interrupted or -n is reached
  -h, --help     show this help
  --version      show the version

Receiving produces a tone beside the centre frequency plus noise, paced at the
sample rate; its peak is about (LNA + VGA + 11 with -a 1) - 56 dBFS and clips
at -128 and 127. Once a second, and at the end, a status line goes to standard
error: bytes transferred, rate and the peak level. SIGINT finishes the current
block, prints "Interrupted after N bytes." and exits 0; SIGTERM ends it at once.

Environment switches for tests (on when set to anything but empty or 0):
  TIDEWELL_SIM_NO_DEVICE=1      print "No radio found." and exit 1
  TIDEWELL_SIM_BUSY=1           print "Radio is busy." and exit 1
  TIDEWELL_SIM_IGNORE_SIGINT=1  ignore SIGINT; only SIGTERM ends the run
  TIDEWELL_SIM_PRINT_LINES=N    print "line 1" to "line N" on standard output
                                (standard error when samples go there) first
  TIDEWELL_SIM_DIE_SIGNAL=SIG   die by signal SIG (a number, or a name such as
                                KILL or SIGSEGV) ...
  TIDEWELL_SIM_DIE_AFTER_MS=MS  ... MS milliseconds after start (default 0),
                                even if the transfer has ended by then
  TIDEWELL_SIM_UNPACED=1        run as fast as possible instead of in real time
)";
}

} // namespace radiosim
