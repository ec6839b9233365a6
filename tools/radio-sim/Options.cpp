// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options of the simulated radio: parsing and the radio's range checks.
#include "Options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <getopt.h>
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

// The short options of the transfer tool; a leading '+' stops at the first word that is
// no option, and ':' reports a missing value apart from an unknown option.
constexpr const char *shortOptions = "+:d:r:t:f:s:b:a:p:l:g:x:n:C:Rh";

// Values from 256 up cannot collide with the character codes that getopt_long returns for short
// options.
enum LongOnly { helpOption = 256, versionOption };
// Long options: one row each.
constexpr std::array<option, 3> longOptions{{
    {"help", no_argument, nullptr, helpOption},
    {"version", no_argument, nullptr, versionOption},
    {nullptr, 0, nullptr, 0},
}};

std::string quoted(char option, const std::string &value)
{
    return std::string("-") + option + " '" + value + "'";
}

// Accepts the text only if the number uses up all of it: "12x", " 12" and "+12" are refused, and
// so is a value out of the type's range. An unsigned type refuses "-1" instead of wrapping it. A
// double may be written as "2e6".
template <typename Number> std::optional<Number> parse(const std::string &text)
{
    Number value{};
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    // from_chars reads "inf" and "nan" as valid doubles. NaN would pass the range checks of the
    // callers, because every comparison with it is false.
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

std::string formatMHz(double hz)
{
    // Without a precision, to_chars writes the shortest digits that read back as the same value,
    // so 1750000 gives "1.75"; 32 characters are enough for any double.
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, hz / 1e6);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

double nearestFilterHz(double requestedHz)
{
    // Relies on the table being in ascending order: the last filter that fits wins. 9.5 MHz gives
    // 9 MHz, 30 MHz gives 28 MHz, and 1 MHz fits none, so the first entry, 1.75 MHz, stays.
    double chosen = basebandFiltersHz.front();
    for (double filter : basebandFiltersHz)
        if (filter <= requestedHz)
            chosen = filter;
    return chosen;
}

// Checks one option's value and stores it; gives the error, or an empty string.
class Values
{
public:
    // Both members refer into the caller's result, so that result must outlive this object. Values
    // land there as they are checked, without a copying step at the end.
    explicit Values(ParseResult &result) : m_result(result), m_options(result.options) {}

    // Called once per option in command-line order. A later value for the same option replaces the
    // earlier one, though notes already added for the earlier one stay.
    std::string set(char option, const std::string &value)
    {
        switch (option) {
        case 'd':
            m_options.serialNumber = value;
            return {};
        case 'r':
        case 't':
            return mode(option, value);
        case 'f':
            return hertz(option, value, 1e6, 6000e6, "frequency", "1 to 6000 MHz",
                         m_options.frequencyHz);
        case 's':
            return hertz(option, value, 2e6, 20e6, "sample rate", "2 to 20 MHz",
                         m_options.sampleRateHz);
        case 'b':
            return basebandFilter(value);
        case 'a':
            return switchValue(option, value, "RF amplifier", m_options.ampEnabled);
        case 'p':
            return switchValue(option, value, "antenna power", m_options.antennaPowerEnabled);
        case 'l':
            return gain(option, value, 40, 8, "LNA", m_options.lnaGain);
        case 'g':
            return gain(option, value, 62, 2, "VGA", m_options.vgaGain);
        case 'x':
            return gain(option, value, 47, 1, "TX VGA", m_options.txVGAGain);
        case 'n':
            return sampleCount(value);
        case 'C':
            return crystalCorrection(value);
        }
        // Reached only if a letter is added to the short options without a case here; parseOptions
        // deals with -R and -h itself.
        return std::string("unknown option -") + option;
    }

    // After the last option: the run needs a direction, and a repeat needs a file.
    std::string finish() const
    {
        // The mode field cannot answer this, because it defaults to Receive even when neither
        // option was given.
        if (m_modes.empty())
            return "give -r FILE to receive or -t FILE to transmit";
        // This has to wait for the end of the scan, as -R may stand before or after -t. With -r,
        // the repeat flag is accepted and not checked.
        if (m_options.repeatTransmit && m_options.mode == TransferMode::Transmit &&
            m_options.path == "-")
            return "-R cannot repeat standard input; give a file to -t";
        return {};
    }

private:
    std::string mode(char option, const std::string &value)
    {
        if (value.empty())
            return std::string("option -") + option + " needs a file name";
        // Looks for the opposite letter only, so "-r a -t b" fails while "-r a -r b" passes and
        // keeps b.
        if (m_modes.find(option == 'r' ? 't' : 'r') != std::string::npos)
            return "give only one of -r (receive) and -t (transmit)";
        m_modes += option;
        m_options.mode = option == 'r' ? TransferMode::Receive : TransferMode::Transmit;
        m_options.path = value;
        return {};
    }

    static std::string hertz(char option, const std::string &value, double low, double high,
                             const char *what, const char *range, double &target)
    {
        const auto hz = parse<double>(value);
        if (!hz)
            return quoted(option, value) + ": " + what + " must be a number of hertz";
        // The limits are inclusive and apply before rounding: 999999.6 is refused as a frequency
        // although it would round to 1000000. As both limits are whole numbers, rounding cannot
        // carry an accepted value outside them.
        if (*hz < low || *hz > high)
            return quoted(option, value) + ": " + what + " must be " + range + " (" +
                   std::to_string(std::llround(low)) + " to " + std::to_string(std::llround(high)) +
                   " Hz)";
        target = std::round(*hz);
        return {};
    }

    std::string basebandFilter(const std::string &value)
    {
        const auto hz = parse<double>(value);
        // There is no upper limit: a request above the largest filter is met by that filter.
        if (!hz || *hz <= 0)
            return quoted('b', value) + ": baseband filter must be a positive number of hertz";
        const double filter = nearestFilterHz(*hz);
        // The exact comparison is sound because table entries are whole numbers that a double
        // holds exactly. The note also covers a request raised to the smallest filter. An adjusted
        // value is no error, so the parse goes on.
        if (filter != *hz)
            m_result.notes.push_back("Baseband filter " + formatMHz(*hz) + " MHz is set to " +
                                     formatMHz(filter) + " MHz, the nearest the radio has.");
        m_options.basebandFilterHz = filter;
        return {};
    }

    static std::string switchValue(char option, const std::string &value, const char *what,
                                   bool &target)
    {
        // Compares the text itself, so "01", "on" and an empty value are refused.
        if (value != "0" && value != "1")
            return quoted(option, value) + ": " + what + " must be 0 (off) or 1 (on)";
        target = value == "1";
        return {};
    }

    // The radio's gain stages move in steps: a value between steps is set to the step below.
    std::string gain(char option, const std::string &value, int maxDB, int stepDB, const char *what,
                     int &target)
    {
        const auto db = parse<int>(value);
        if (!db || *db < 0 || *db > maxDB)
            return quoted(option, value) + ": " + what +
                   " gain must be a whole number of dB from 0 to " + std::to_string(maxDB);
        // Dropping the remainder rounds down, since negative values were refused above. An LNA
        // gain of 20 gives 20 - 20 % 8 = 16 and a note; one of 24 stays. With a step of 1 the
        // value never changes. Each maximum in use is a multiple of its step, so it can be
        // reached.
        target = *db - *db % stepDB;
        if (target != *db)
            m_result.notes.push_back(std::string(what) + " gain " + std::to_string(*db) +
                                     " dB is set to " + std::to_string(target) + " dB (steps of " +
                                     std::to_string(stepDB) + " dB).");
        return {};
    }

    std::string sampleCount(const std::string &value)
    {
        const auto count = parse<std::uint64_t>(value);
        // The largest count, 2^62, makes 2^63 bytes, which still fits 64 bits. Zero is accepted
        // and differs from leaving -n out: receive() then writes no samples, while without -n it
        // has no limit.
        if (!count || *count > maxSampleCount)
            return quoted('n', value) + ": number of samples must be a whole number from 0 to " +
                   std::to_string(maxSampleCount);
        m_options.sampleCount = *count;
        return {};
    }

    // The tool scales its frequency and rate by (10^6 - ppm) / 10^6; the simulated radio's
    // crystal is exact, so the value is only checked.
    std::string crystalCorrection(const std::string &value)
    {
        const auto ppm = parse<std::int64_t>(value);
        // The limits themselves are excluded, which keeps the scale factor above zero: 999999 ppm
        // leaves 1 part in 10^6.
        if (!ppm || *ppm <= -1'000'000 || *ppm >= 1'000'000)
            return quoted('C', value) +
                   ": crystal correction must be a whole number of ppm between -999999 and 999999";
        // The range check above makes this narrowing lossless.
        m_options.crystalCorrectionPPM = int(*ppm);
        return {};
    }

    ParseResult &m_result;
    Options &m_options;
    std::string m_modes; // which of -r and -t were given
};

// A help request seen before the first bad word still wins, as it does with the tool.
ParseResult failure(std::string error, bool help)
{
    // Starts from a fresh result, so options and notes gathered before the error are dropped. The
    // error text is filled in even when help wins, so callers have to go by the action.
    ParseResult result;
    result.action = help ? Action::help : Action::fail;
    result.error = std::move(error);
    return result;
}

} // namespace

// Scans the words from left to right and stops at the first error. Checks that need the whole line
// come after the scan, in a fixed order: help, then stray words, then the direction and repeat
// rules. So "-h" alone succeeds without -r or -t, "-h stray" still gives help, and "-q -h" fails
// on -q.
ParseResult parseOptions(const std::vector<std::string> &arguments)
{
    // getopt works on a mutable argv of its own; the words outlive the scan.
    std::vector<std::string> words{"tidewell-radio-sim"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // Pointers are taken only once the list of words is complete, because growing the vector could
    // move the strings and leave the pointers dangling.
    for (std::string &word : words)
        argv.push_back(word.data());
    // The closing null follows the argv convention and is not counted in argc.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    ParseResult result;
    Values values(result);
    bool help = false;
    optind = 0; // a fresh scan, also when called again
    // Keeps getopt from printing messages of its own; errors go back to the caller in the result.
    // The scan's state is global, so two parses must not run at the same time.
    opterr = 0;
    for (int option; (option = getopt_long(argc, argv.data(), shortOptions, longOptions.data(),
                                           nullptr)) != -1;) {
        switch (option) {
        case helpOption:
        case 'h':
            help = true;
            break;
        // argc counts the program's own word, so 2 means --version stands alone. Passing false
        // makes "-h --version" an error too, where other failures let an earlier -h win. Success
        // returns straight away, without asking for a direction.
        case versionOption:
            // Asked for alone: anything beside it is a mistake worth saying.
            if (argc > 2)
                return failure("--version takes no other argument", false);
            result.action = Action::version;
            return result;
        case 'R':
            result.options.repeatTransmit = true;
            break;
        case ':':
            return failure(std::string("option -") + char(optopt) + " needs a value", help);
        case '?':
            // For an unknown short option getopt leaves its letter in optopt, which also works
            // inside a group such as "-Rq". For an unknown long option optopt is 0, and optind has
            // already moved past the word, so the word is the one before it.
            return failure(optopt != 0 ? std::string("unknown option -") + char(optopt)
                                       : "unknown option '" + words[optind - 1] + "'",
                           help);
        default:
            // Each letter that gets here is marked with ':' in the short options, so optarg points
            // to a value, though it may be empty.
            if (std::string error = values.set(char(option), optarg); !error.empty())
                return failure(std::move(error), help);
        }
    }
    if (help) {
        result.action = Action::help;
        return result;
    }
    // The scan stopped at the first word that is no option, so anything after it was not read:
    // "stray -q" reports stray, not -q.
    if (optind < argc)
        return failure("unexpected argument '" + words[optind] + "'", false);
    if (std::string error = values.finish(); !error.empty())
        return failure(std::move(error), false);
    result.action = Action::run;
    return result;
}

std::string helpText()
{
    // The ranges, steps and defaults in this text are typed by hand. A change to the checks in
    // Values or to the defaults in Options has to be repeated here. In this raw string line breaks
    // and backslashes stand as written, and a closing parenthesis directly followed by a double
    // quote would end it.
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
  -C PPM     crystal error to correct, in ppm (accepted; the simulation is exact)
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
  TIDEWELL_SIM_FAIL=WAY         fail as the HackRF's tool does, in its words:
                                not-found, busy, access (USB access denied),
                                usb (a USB error while setting up), stall (no
                                bytes for a second), write (a failed write)
  TIDEWELL_SIM_DISK_FULL_AFTER=BYTES  receive: stop writing there and exit 0,
                                as the tool does on a full disk
  TIDEWELL_SIM_DROPPED_FRAMES=N receive: report N dropped frames early on
  TIDEWELL_SIM_BOARDS=N         boards listed as hackrf_info (default 1)
  TIDEWELL_SIM_COUNTER=1        receive: no fading, and a sample counter in the
                                lowest bits (frames of 64 samples: Q's bit marks
                                a frame's first sample, I's bits spell its number)
  TIDEWELL_SIM_PRESSES=COUNT[,CODES[,EVERY_MS[,FIRST_MS]]]  receive: the key fob
                                sends only COUNT presses of CODES codes (default
                                3), one every EVERY_MS (1000), the first FIRST_MS
                                (500) after the start

Started through a link named hackrf_info, it lists its boards as hackrf_info does
("No HackRF boards found." with TIDEWELL_SIM_NO_DEVICE or no boards).

Started through a link named hackrf_sweep, it takes that tool's options, checks
them as the tool does and sweeps a made-up band at 8 GHz a second, printing
text lines or -B binary records and the tool's progress lines: FM broadcast
stations (89.1 to 107.5 MHz), a DAB block at 222.064 MHz, a key fob's bursts
at 433.92 MHz (a press every two seconds), GSM carriers near 940 MHz and Wi-Fi
channels 1, 6 and 11 busy in part of the tunings. SIGINT and SIGTERM end it
cleanly; TIDEWELL_SIM_FAIL fails it in that tool's words.
)";
}

} // namespace radiosim
