// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator started as hackrf_sweep: power spectra of the made-up band, retuned in
// 20 MHz steps at the tool's pace, as text or binary records, with its progress lines.
#include "Sweep.h"

#include "DelayedDeath.h"
#include "Faults.h"
#include "Interrupt.h"
#include "Output.h"
#include "Pacer.h"
#include "SweepBand.h"
#include "SweepOptions.h"
#include "TestSwitches.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace radiosim {
namespace {

// Parses the command line, applies the test switches, then loops over a fixed list of tunings
// until a limit, a signal or a failed write ends the run. For each tuning, SweepBand fills one
// buffer of values per slice, Records turns it into text or binary in memory, and every few
// tunings the batch is written and the Pacer waits. The count of tunings done ties these together:
// it sets the simulated time, picks the busy Wi-Fi channels and drives the pacing. Records go to
// the output descriptor and messages to standard error, so standard output can carry data alone.
constexpr std::uint64_t megahertz = 1'000'000;
constexpr std::uint64_t sliceHz = 5 * megahertz;
// Output is handed on after this many tunings (10 ms of the sweep), or sooner when full.
constexpr std::uint64_t tuningsPerWrite = 8;
constexpr std::size_t fullBuffer = 1 << 20;

// The first slice's low edge of every tuning of one sweep, in the tool's order: per range
// and per 20 MHz step, the tuning that gives the slices at +0 and +10 MHz, then the one
// that gives those at +5 and +15 MHz.
std::vector<std::uint64_t> sweepTunings(const SweepOptions &options)
{
    std::vector<std::uint64_t> tunings;
    for (const SweepRange &range : options.ranges)
        for (std::uint32_t step = 0; step < range.steps(); ++step) {
            // Widened to 64 bits because hertz overflow 32 bits above about 4.29 GHz. A range from
            // 2400 MHz gives 2400 and 2405 MHz for its first step; the first tuning then yields
            // the slices at 2400 and 2410, the second those at 2405 and 2415.
            const std::uint64_t low =
                (range.lowMHz + std::uint64_t(step) * sweepStepMHz) * megahertz;
            tunings.push_back(low);
            tunings.push_back(low + sliceHz);
        }
    return tunings;
}

// Collects the records of a few tunings and writes them out together.
class Records
{
public:
    Records(int fd, const SweepOptions &options)
        : m_fd(fd), m_binary(options.binary), m_fftSize(options.fftSize()),
          m_binWidthHz(options.actualBinWidthHz())
    {
        // Fullness is tested only after both slices of a tuning are in, so the buffer may pass the
        // full mark; the second half of the reserve takes that overshoot without reallocating.
        m_buffer.reserve(2 * fullBuffer);
    }

    // The text line or binary record of one slice; `stamp` is when its tuning arrived.
    void add(std::uint64_t lowHz, const float *values, const timeval &stamp)
    {
        // A slice is 5 of the 20 MHz the FFT spans, hence a quarter of its bins. The caller's
        // array must hold that many floats.
        const int count = m_fftSize / 4;
        const std::uint64_t highHz = lowHz + sliceHz;
        if (m_binary) {
            // The length leaves out its own four bytes: with an FFT of 20 there are 5 values, so
            // it says 16 + 20 = 36 and the record takes 40. All fields are in the machine's byte
            // order, and the time stamp is not stored.
            const auto length =
                static_cast<std::uint32_t>(2 * sizeof(std::uint64_t) + count * sizeof(float));
            append(&length, sizeof length);
            append(&lowHz, sizeof lowHz);
            append(&highHz, sizeof highHz);
            append(values, count * sizeof(float));
            return;
        }
        char line[160];
        tm local{};
        const time_t seconds = stamp.tv_sec;
        localtime_r(&seconds, &local);
        std::size_t used = std::strftime(line, sizeof line, "%Y-%m-%d, %H:%M:%S", &local);
        // snprintf returns the length it wanted, not what it wrote, so the line array must stay
        // large enough for the longest prefix.
        used += static_cast<std::size_t>(std::snprintf(
            line + used, sizeof line - used, ".%06ld, %" PRIu64 ", %" PRIu64 ", %.2f, %d",
            static_cast<long>(stamp.tv_usec), lowHz, highHz, m_binWidthHz, m_fftSize));
        m_buffer.append(line, used);
        // Each value as ", %.2f" prints it, without the cost of a format string.
        for (int i = 0; i < count; ++i) {
            char number[32] = {',', ' '};
            // to_chars writes after the comma and space already in place and adds no terminating
            // zero; result.ptr marks the end of the text.
            const auto result = std::to_chars(number + 2, number + sizeof number, values[i],
                                              std::chars_format::fixed, 2);
            m_buffer.append(number, result.ptr);
        }
        m_buffer.push_back('\n');
    }

    bool isFull() const { return m_buffer.size() >= fullBuffer; }

    // Writes what has been collected; 0, or the errno of the failed write.
    int flush()
    {
        std::size_t written = 0;
        const int error = writeAll(m_fd, m_buffer.data(), m_buffer.size(), written);
        // Cleared after a failure too, so the batch cannot be retried; the callers end the run on
        // any error.
        m_buffer.clear();
        return error;
    }

private:
    void append(const void *data, std::size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
    }

    int m_fd;
    bool m_binary;
    int m_fftSize;
    double m_binWidthHz;
    std::string m_buffer;
};

// Takes the error as an argument because errno may have changed since the call that failed.
// Returns the exit code, so callers can return its result directly.
int writeFailed(int error)
{
    std::fprintf(stderr, "Could not write the output: %s\n", std::strerror(error));
    return 1;
}

// Empties an existing file. On failure the message is already printed and the result is negative,
// so the caller just exits. Standard output is recognised later by its descriptor number and is
// not closed.
int openOutput(const std::string &path)
{
    if (path.empty() || path == "-")
        return STDOUT_FILENO;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        std::fprintf(stderr, "Failed to open file: %s\n", path.c_str());
    return fd;
}

void printStart(const SweepOptions &options)
{
    std::fputs("call hackrf_sample_rate_set(20.000 MHz)\n"
               "call hackrf_baseband_filter_bandwidth_set(15.000 MHz)\n",
               stderr);
    for (const SweepRange &range : options.ranges)
        std::fprintf(stderr, "Sweeping from %u MHz to %u MHz\n", range.lowMHz,
                     range.sweptHighMHz());
    // Tests whether the option was given, not its value, so an explicit 0 is reported as well.
    if (options.ampEnabled)
        std::fprintf(stderr, "call hackrf_set_amp_enable(%u)\n", *options.ampEnabled);
    if (options.antennaPowerEnabled)
        std::fprintf(stderr, "call hackrf_set_antenna_enable(%u)\n", *options.antennaPowerEnabled);
    std::fputs("Stop with Ctrl-C\n", stderr);
    std::fflush(stderr);
}

void printEnd(std::uint64_t sweeps, double seconds, bool outputIsFile)
{
    std::fprintf(stderr, "Total sweeps: %" PRIu64 " in %.5f seconds (%.2f sweeps/second)\n", sweeps,
                 seconds, seconds > 0 ? double(sweeps) / seconds : 0.0);
    std::fputs("hackrf_close() done\nhackrf_exit() done\n", stderr);
    if (outputIsFile)
        std::fputs("fclose() done\n", stderr);
    std::fputs("exit\n", stderr);
}

// No data for a second: the tool gives up.
int stallSweep()
{
    const std::timespec start = monotonicNow();
    const std::timespec pause{0, 20'000'000};
    // Sleeps in 20 ms pieces so that an interrupt is noticed soon. The loop can end for either
    // reason, so the interrupt is checked again below: it gives exit code 0, the timeout 1.
    while (secondsBetween(start, monotonicNow()) < 1.0 && !interruptRequested())
        nanosleep(&pause, nullptr);
    if (interruptRequested()) {
        std::fprintf(stderr, "Caught signal %d\n\nExiting...\n", interruptingSignal());
        printEnd(0, secondsBetween(start, monotonicNow()), false);
        return 0;
    }
    std::fputs("0 total sweeps completed, 0.00 sweeps/second\n"
               "\nCouldn't transfer any data for one second.\n",
               stderr);
    printEnd(0, secondsBetween(start, monotonicNow()), false);
    return 1;
}

// Needs at least one range with at least one step: front() and the modulo by the number of tunings
// both rely on it.
int runSweep(const SweepOptions &options, const TestSwitches &switches, int fd)
{
    const std::vector<std::uint64_t> tunings = sweepTunings(options);
    const std::uint64_t firstLowHz = options.ranges.front().lowMHz * megahertz;
    SweepBand band(options.lnaGain, options.vgaGain, options.ampEnabled.value_or(0) == 1,
                   options.fftSize());
    std::vector<float> values(static_cast<std::size_t>(options.fftSize() / 4));
    Records records(fd, options);
    // The pacer's unit here is one tuning, 800 a second, so the counts given to waitFor must be
    // tunings, not bytes or records.
    const Pacer pacer(1.0 / sweepTuningSeconds, !switches.unpaced);
    const std::timespec start = monotonicNow();
    std::timespec lastReport = start;

    std::uint64_t done = 0; // tunings written
    std::uint64_t sweeps = 0;
    bool started = false;
    for (std::size_t next = 0; !interruptRequested(); next = (next + 1) % tunings.size()) {
        // A sweep is complete when the first range's low edge comes round again.
        const std::uint64_t lowHz = tunings[next];
        // The first arrival only marks the start; each later one completes a sweep. The check
        // comes before rendering, so a limited run stops without any record of the next sweep.
        if (lowHz == firstLowHz) {
            if (started) {
                ++sweeps;
                if (options.oneShot || (options.sweepLimit && sweeps == *options.sweepLimit))
                    break;
            }
            started = true;
        }
        timeval stamp{};
        gettimeofday(&stamp, nullptr);
        // Simulated time follows the tuning count, not the clock, so the key fob's bursts fall in
        // the same tunings even when the run is unpaced.
        const double seconds = double(done) * sweepTuningSeconds;
        // Both slices share the tuning number and the stamp, so a busy channel is either on or off
        // in both.
        for (const std::uint64_t sliceLow : {lowHz, lowHz + 2 * sliceHz}) {
            band.render(sliceLow, done, seconds, values.data());
            records.add(sliceLow, values.data(), stamp);
        }
        ++done;
        // Tunings that don't end a batch skip the write, the wait and the progress line, but the
        // loop condition still checks for an interrupt each time.
        if (done % tuningsPerWrite != 0 && !records.isFull())
            continue;
        if (const int error = records.flush())
            return writeFailed(error);
        // The first batch has already been written here, so this simulated full disk leaves
        // partial output behind.
        if (switches.failure == Failure::writeFailure)
            return writeFailed(ENOSPC);
        pacer.waitFor(done);
        if (const std::timespec now = monotonicNow(); secondsBetween(lastReport, now) >= 1.0) {
            const double elapsed = secondsBetween(start, now);
            std::fprintf(stderr, "%" PRIu64 " total sweeps completed, %.2f sweeps/second\n", sweeps,
                         double(sweeps) / elapsed);
            std::fflush(stderr);
            lastReport = now;
        }
    }
    // Writes the tunings left over from an unfinished batch. One 20 MHz step is two tunings, so a
    // limit of 3 sweeps stops after 6, short of the 8 that trigger a write, and small records all
    // go out here.
    if (const int error = records.flush())
        return writeFailed(error);
    pacer.waitFor(done);
    if (const int signal = interruptingSignal())
        std::fprintf(stderr, "Caught signal %d\n", signal);
    std::fputs("\nExiting...\n", stderr);
    // close can report a write error that was delayed until then, so it is checked before the
    // closing lines claim success.
    if (fd != STDOUT_FILENO && close(fd) != 0)
        return writeFailed(errno);
    printEnd(sweeps, secondsBetween(start, monotonicNow()), fd != STDOUT_FILENO);
    return 0;
}

void printLines(int count)
{
    for (int i = 1; i <= count; ++i)
        std::fprintf(stderr, "line %d\n", i);
    std::fflush(stderr);
}

} // namespace

int sweepProgram(const std::vector<std::string> &arguments)
{
    const SweepParse parsed = parseSweepOptions(arguments);
    for (const std::string &line : parsed.lines)
        std::fprintf(stderr, "%s\n", line.c_str());
    if (parsed.outcome == SweepParse::Outcome::usage)
        std::fputs(sweepUsageText(), stderr);
    // Help and bad arguments end here with the parser's exit code, before the environment is read.
    if (parsed.outcome != SweepParse::Outcome::run)
        return parsed.exitCode;

    const SwitchesResult read =
        readTestSwitches([](const char *name) -> const char * { return std::getenv(name); });
    if (!read.error.empty()) {
        std::fprintf(stderr, "tidewell-radio-sim: %s.\n", read.error.c_str());
        return 1;
    }
    const TestSwitches &switches = read.switches;
    const SweepOptions &options = parsed.options;
    // Handlers are installed before the process ID is published, so a test that signals as soon as
    // it reads the file meets them.
    installSweepSignalHandling(switches.ignoreInterrupt, switches.ignoreTerminate);
    if (!switches.pidFile.empty()) {
        // Lets a test find this process whoever started it.
        if (std::FILE *file = std::fopen(switches.pidFile.c_str(), "w")) {
            std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
            std::fclose(file);
        }
    }
    if (switches.noDevice) {
        std::fputs("No radio found.\n", stderr);
        return 1;
    }
    if (switches.busy) {
        std::fputs("Radio is busy.\n", stderr);
        return 1;
    }
    if (switches.failure)
        if (const int code = failBeforeSweep(*switches.failure); code >= 0)
            return code;
    // Refused before openOutput, so an existing output file is left untouched.
    if (options.inverse) {
        std::fputs("tidewell-radio-sim: the simulated radio has no inverse FFT output (-I).\n",
                   stderr);
        return 1;
    }
    if (switches.dieSignal)
        dieLater(*switches.dieSignal, switches.dieAfter);
    printLines(switches.printLines);

    const int fd = openOutput(options.outputPath);
    if (fd < 0)
        return 1;
    printStart(options);
    const int code =
        switches.failure == Failure::stall ? stallSweep() : runSweep(options, switches, fd);
    // With a death scheduled, a run that finishes first goes through awaitDeath before its own
    // exit code can be returned.
    if (switches.dieSignal)
        awaitDeath();
    return code;
}

} // namespace radiosim
