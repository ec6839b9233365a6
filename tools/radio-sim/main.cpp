// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-radio-sim: a simulated radio that stands in for the HackRF transfer tool.
#include "BoardList.h"
#include "DelayedDeath.h"
#include "Faults.h"
#include "Interrupt.h"
#include "Options.h"
#include "Receive.h"
#include "Sweep.h"
#include "TestSwitches.h"
#include "TidewellVersion.h"
#include "Transmit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace radiosim;

namespace {

// Runs the simulated radio from its options to its exit code, or one of two other programs chosen
// by the name it was started under. For the radio, the options are parsed before the test switches
// are read, and an error in either ends in usageError() with code 1. Staged failures can then end
// the run early; otherwise the transfer's result becomes the exit code.
int usageError(const std::string &message)
{
    std::fprintf(stderr,
                 "tidewell-radio-sim: %s.\nTry 'tidewell-radio-sim --help' for the options.\n",
                 message.c_str());
    return 1;
}

void printLines(int count, std::FILE *stream)
{
    for (int i = 1; i <= count; ++i)
        std::fprintf(stream, "line %d\n", i);
    // Flushed at once, because a stream into a pipe is fully buffered and a process killed by a
    // signal loses what is still in the buffer.
    std::fflush(stream);
}

} // namespace

int main(int argc, char **argv)
{
    // One binary, three programs: started through a link named hackrf_info it lists
    // boards, through one named hackrf_sweep it sweeps the band.
    const std::string program = argv[0];
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name.
    const std::string name = program.substr(program.find_last_of('/') + 1);
    if (name == "hackrf_sweep")
        return sweepProgram(std::vector<std::string>(argv, argv + argc));
    if (name == "hackrf_info") {
        const SwitchesResult read =
            readTestSwitches([](const char *name) -> const char * { return std::getenv(name); });
        return read.error.empty() ? listBoards(read.switches) : usageError(read.error);
    }
    const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case Action::help:
        std::fputs(helpText().c_str(), stdout);
        return 0;
    case Action::version:
        std::fputs("tidewell-radio-sim " TIDEWELL_VERSION "\n" TIDEWELL_VERSION_NOTICE, stdout);
        return 0;
    case Action::fail:
        return usageError(parsed.error);
    case Action::run:
        break;
    }
    const SwitchesResult read =
        readTestSwitches([](const char *name) -> const char * { return std::getenv(name); });
    if (!read.error.empty())
        return usageError(read.error);
    const TestSwitches &switches = read.switches;
    const Options &options = parsed.options;

    // Comes before the pid file is written, so that a test that reads the pid and signals at once
    // meets the chosen handling.
    installSignalHandling(switches.ignoreInterrupt, switches.ignoreTerminate);
    if (!switches.pidFile.empty()) {
        // Lets a test find this process whoever started it.
        if (std::FILE *file = std::fopen(switches.pidFile.c_str(), "w")) {
            std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
            std::fclose(file);
        }
    }
    for (const std::string &note : parsed.notes)
        std::fprintf(stderr, "%s\n", note.c_str());
    if (switches.noDevice) {
        std::fputs("No radio found.\n", stderr);
        return 1;
    }
    if (switches.busy) {
        std::fputs("Radio is busy.\n", stderr);
        return 1;
    }
    if (switches.failure) {
        // A negative code means that this failure does not end the run here; unless it is a stall,
        // the transfer goes ahead and gets the switches.
        if (const int code = failBeforeTransfer(*switches.failure); code >= 0)
            return code;
        if (*switches.failure == Failure::stall)
            return stall();
    }
    if (switches.dieSignal)
        dieLater(*switches.dieSignal, switches.dieAfter);

    // When samples go to standard output, a text line among them would corrupt the stream.
    const bool samplesOnStdout = options.mode == TransferMode::Receive && options.path == "-";
    printLines(switches.printLines, samplesOnStdout ? stderr : stdout);

    const int code = options.mode == TransferMode::Receive ? receive(options, switches)
                                                           : transmit(options, switches);
    // Returning from main() ends the process, so a transfer that finishes before dieAfter has
    // passed would otherwise exit with its own code first.
    if (switches.dieSignal)
        awaitDeath();
    return code;
}
