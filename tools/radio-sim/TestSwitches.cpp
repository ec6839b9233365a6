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

// Turns the text of environment variables into one SwitchesResult. readTestSwitches() asks its
// lookup for one name after another and, where the text needs reading, passes it to a parser such
// as isOn(), wholeNumber() or a search of the signal and failure tables. Text that a parser
// refuses puts a message in the result's error, so a caller has to look at error before it uses
// the switches. There is one error slot, and a later bad switch replaces the message of an earlier
// one.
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

// Unset, empty and exactly "0" are off; other text is on, so "no", "false" and "00" switch a flag
// on.
bool isOn(const char *value)
{
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// A whole number of at least zero, the whole text.
template <typename Number> std::optional<Number> wholeNumber(const char *value)
{
    Number number = 0;
    const char *end = value + std::strlen(value);
    // from_chars takes no leading blanks, plus sign or base prefix, and reports a value too large
    // for Number. In "12ms" it stops at the m, so ptr falls short of end; "-1" reads as an int and
    // is caught by the comparison with zero.
    auto [ptr, ec] = std::from_chars(value, end, number);
    if (*value == '\0' || ec != std::errc() || ptr != end || std::cmp_less(number, 0))
        return std::nullopt;
    return number;
}

// The words are repeated in the TIDEWELL_SIM_FAIL message below, so a new entry belongs in both
// places and raises the array size.
constexpr std::array<std::pair<const char *, Failure>, 6> failureNames{{
    {"not-found", Failure::notFound},
    {"busy", Failure::busy},
    {"access", Failure::accessDenied},
    {"usb", Failure::usbError},
    {"stall", Failure::stall},
    {"write", Failure::writeFailure},
}};

} // namespace

std::optional<Failure> failureNamed(const std::string &name)
{
    for (const auto &[text, failure] : failureNames)
        if (name == text)
            return failure;
    return std::nullopt;
}

std::optional<int> signalNumber(const std::string &text)
{
    // Text that reads as a number is settled here and never tried as a name: "9" gives SIGKILL's
    // number, while a number outside the table, such as 0, gives nothing.
    if (auto number = wholeNumber<int>(text.c_str())) {
        for (const auto &s : fatalSignals)
            if (s.number == *number)
                return *number;
        return std::nullopt;
    }
    // The prefix comes off once and case counts: "SIGSEGV" becomes "SEGV" and matches, "segv" does
    // not.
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

    // Set but empty counts as unset here and in the valued switches below, so the default stays
    // and no error arises.
    if (const char *lines = lookup("TIDEWELL_SIM_PRINT_LINES"); lines && *lines) {
        if (auto count = wholeNumber<int>(lines))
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
        if (auto ms = wholeNumber<int>(after))
            s.dieAfter = std::chrono::milliseconds(*ms);
        else
            result.error = std::string("TIDEWELL_SIM_DIE_AFTER_MS='") + after +
                           "': must be a whole number of milliseconds";
    }
    if (const char *name = lookup("TIDEWELL_SIM_FAIL"); name && *name) {
        s.failure = failureNamed(name);
        if (!s.failure)
            result.error = std::string("TIDEWELL_SIM_FAIL='") + name +
                           "': must be not-found, busy, access, usb, stall or write";
    }
    // Read as 64 bits, so a limit beyond 2 GiB fits. A limit of 0 is kept as a value and differs
    // from no limit, which leaves the optional empty.
    if (const char *bytes = lookup("TIDEWELL_SIM_DISK_FULL_AFTER"); bytes && *bytes) {
        s.diskFullAfterBytes = wholeNumber<std::uint64_t>(bytes);
        if (!s.diskFullAfterBytes)
            result.error = std::string("TIDEWELL_SIM_DISK_FULL_AFTER='") + bytes +
                           "': must be a whole number of bytes";
    }
    if (const char *frames = lookup("TIDEWELL_SIM_DROPPED_FRAMES"); frames && *frames) {
        if (auto count = wholeNumber<int>(frames))
            s.droppedFrames = *count;
        else
            result.error = std::string("TIDEWELL_SIM_DROPPED_FRAMES='") + frames +
                           "': must be a whole number of frames";
    }
    if (const char *boards = lookup("TIDEWELL_SIM_BOARDS"); boards && *boards) {
        if (auto count = wholeNumber<int>(boards))
            s.boards = *count;
        else
            result.error = std::string("TIDEWELL_SIM_BOARDS='") + boards +
                           "': must be a whole number of boards";
    }
    s.counter = isOn(lookup("TIDEWELL_SIM_COUNTER"));
    if (const char *presses = lookup("TIDEWELL_SIM_PRESSES"); presses && *presses) {
        std::string error;
        s.presses = parseKeyPresses(presses, error);
        if (!s.presses)
            result.error = std::string("TIDEWELL_SIM_PRESSES='") + presses + "': " + error;
    }
    return result;
}

} // namespace radiosim
