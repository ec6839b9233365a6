// SPDX-License-Identifier: GPL-3.0-or-later
// Environment switches that make the simulated radio stage faults for tests.
#include "TestSwitches.h"

#include <array>
#include <charconv>
#include <csignal>
#include <cstring>
#include <utility>

namespace radiosim {
namespace {

struct NamedSignal
{
    const char *name;
    int number;
};

// Signals whose default action ends the process; the others (SIGCHLD, SIGSTOP, ...)
// would not make it "die", so they are refused.
constexpr std::array<NamedSignal, 19> fatalSignals{{
    {"HUP", SIGHUP},   {"INT", SIGINT},       {"QUIT", SIGQUIT}, {"ILL", SIGILL},
    {"TRAP", SIGTRAP}, {"ABRT", SIGABRT},     {"BUS", SIGBUS},   {"FPE", SIGFPE},
    {"KILL", SIGKILL}, {"USR1", SIGUSR1},     {"SEGV", SIGSEGV}, {"USR2", SIGUSR2},
    {"PIPE", SIGPIPE}, {"ALRM", SIGALRM},     {"TERM", SIGTERM}, {"XCPU", SIGXCPU},
    {"XFSZ", SIGXFSZ}, {"VTALRM", SIGVTALRM}, {"SYS", SIGSYS},
}};

bool isOn(const char *value)
{
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::optional<int> nonNegative(const char *value)
{
    int number = 0;
    const char *end = value + std::strlen(value);
    auto [ptr, ec] = std::from_chars(value, end, number);
    if (*value == '\0' || ec != std::errc() || ptr != end || number < 0)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<int> signalNumber(const std::string &text)
{
    if (auto number = nonNegative(text.c_str())) {
        for (const auto &s : fatalSignals)
            if (s.number == *number)
                return *number;
        return std::nullopt;
    }
    const std::string name = text.rfind("SIG", 0) == 0 ? text.substr(3) : text;
    for (const auto &s : fatalSignals)
        if (name == s.name)
            return s.number;
    return std::nullopt;
}

SwitchesResult readTestSwitches(const char *(*lookup)(const char *name))
{
    SwitchesResult result;
    TestSwitches &s = result.switches;
    s.noDevice = isOn(lookup("TIDEWELL_SIM_NO_DEVICE"));
    s.busy = isOn(lookup("TIDEWELL_SIM_BUSY"));
    s.ignoreInterrupt = isOn(lookup("TIDEWELL_SIM_IGNORE_SIGINT"));
    s.ignoreTerminate = isOn(lookup("TIDEWELL_SIM_IGNORE_SIGTERM"));
    if (const char *pidFile = lookup("TIDEWELL_SIM_PID_FILE"))
        s.pidFile = pidFile;
    s.unpaced = isOn(lookup("TIDEWELL_SIM_UNPACED"));

    if (const char *lines = lookup("TIDEWELL_SIM_PRINT_LINES"); lines && *lines) {
        if (auto count = nonNegative(lines))
            s.printLines = *count;
        else
            result.error = std::string("TIDEWELL_SIM_PRINT_LINES='") + lines +
                           "': must be a whole number of lines";
    }
    if (const char *signal = lookup("TIDEWELL_SIM_DIE_SIGNAL"); signal && *signal) {
        s.dieSignal = signalNumber(signal);
        if (!s.dieSignal)
            result.error = std::string("TIDEWELL_SIM_DIE_SIGNAL='") + signal +
                           "': must be a signal that ends a process, such as 9, KILL or SIGSEGV";
    }
    if (const char *after = lookup("TIDEWELL_SIM_DIE_AFTER_MS"); after && *after) {
        if (auto ms = nonNegative(after))
            s.dieAfter = std::chrono::milliseconds(*ms);
        else
            result.error = std::string("TIDEWELL_SIM_DIE_AFTER_MS='") + after +
                           "': must be a whole number of milliseconds";
    }
    return result;
}

} // namespace radiosim
