// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tidewell-convert, parsed into what to do.
#include "ConvertOptions.h"

#include "spectrum/SpectrumEngine.h"
#include "survey/SurveyPicture.h"

#include <QCommandLineParser>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Turns the argument list into an action with its options, or into an error text. Help and version
// are settled first; then the first argument picks the command, which decides the options the
// parser knows and the reader that checks their values, and the file names are counted last. The
// readers fill one shared ConvertOptions and return either nothing or the first complaint, which
// parseConvertArguments wraps as a usage error. The usage and help texts at the end are kept by
// hand, so a change to an option or a limit has to be made there too.
ParsedArguments usageError(const QString &error)
{
    ParsedArguments parsed;
    parsed.error = error;
    return parsed;
}

// Plain C-locale numbers, whatever the user's locale: the whole text must be the number.
template <typename Number> std::optional<Number> parseNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    Number value{};
    const char *end = bytes.constData() + bytes.size();
    // from_chars skips no leading space and takes no plus sign, so " 5" and "+5" are refused. For
    // a double it does read "inf" and "nan", which is why the callers test isfinite themselves.
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    // The stop position catches text with something left over: "12abc" stops at the a, "1,5" at
    // the comma, and "2.5" read as a whole number at the point. The error code catches values out
    // of range, such as 1e999.
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Unreadable text, infinity, nan, zero and negative numbers all give an empty result, so the
// caller needs just one message for them.
std::optional<double> positiveNumber(const QString &text)
{
    const std::optional<double> value = parseNumber<double>(text);
    if (!value || !std::isfinite(*value) || *value <= 0.0)
        return std::nullopt;
    return value;
}

// The match is exact and minds the case, so "Playback" is unknown. A new command also needs its
// place in optionsOf, in the choice of reader and in the count of files in parseConvertArguments.
std::optional<ConvertCommand> commandNamed(const QString &name)
{
    if (name == u"playback")
        return ConvertCommand::Playback;
    if (name == u"c16")
        return ConvertCommand::C16Copy;
    if (name == u"levels")
        return ConvertCommand::Levels;
    if (name == u"spectrum")
        return ConvertCommand::Spectrum;
    if (name == u"bursts")
        return ConvertCommand::Bursts;
    if (name == u"cut")
        return ConvertCommand::Cut;
    if (name == u"survey")
        return ConvertCommand::Survey;
    return std::nullopt;
}

// The options each command takes; any other is unknown to it.
QList<QCommandLineOption> optionsOf(ConvertCommand command)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a command is added.
    switch (command) {
    case ConvertCommand::Playback:
        // The third part names the option's value, and naming one is what makes the parser require
        // a value. The limits on that value are tested later by the command's reader.
        return {{u"factor"_s, {}, u"L"_s}, {u"rate"_s, {}, u"MHZ"_s}};
    case ConvertCommand::Spectrum:
        return {{u"bins"_s, {}, u"N"_s},
                {u"csv"_s, {}, u"FILE"_s},
                {u"png"_s, {}, u"FILE"_s},
                {u"rate"_s, {}, u"HZ"_s},
                {u"frequency"_s, {}, u"HZ"_s}};
    case ConvertCommand::Bursts:
        // Of these, annotate alone has no value name, which makes it a plain switch that is either
        // set or not.
        return {{u"threshold"_s, {}, u"DB"_s},
                {u"band"_s, {}, u"LOW:HIGH"_s},
                {u"hold"_s, {}, u"MS"_s},
                {u"csv"_s, {}, u"FILE"_s},
                {u"annotate"_s, {}}};
    case ConvertCommand::Cut:
        return {
            {u"start"_s, {}, u"S"_s}, {u"duration"_s, {}, u"D"_s}, {u"band"_s, {}, u"LOW:HIGH"_s}};
    case ConvertCommand::Survey:
        return {
            {u"png"_s, {}, u"FILE"_s}, {u"peaks"_s, {}, u"FILE"_s}, {u"width"_s, {}, u"PIXELS"_s}};
    // These two take no options, so they fall through to the empty list and the parser reports
    // whatever option is given as unknown.
    case ConvertCommand::C16Copy:
    case ConvertCommand::Levels:
        break;
    }
    return {};
}

// The parser's complaint in the words of this tool's messages.
QString parseFailure(const QCommandLineParser &parser, const QStringList &arguments)
{
    // The parser gives unknown names without their dashes or value, so the arguments are searched
    // for the text as it was typed: for the name "foo" the message can show "--foo=3". Only the
    // first unknown option is reported.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        for (const QString &argument : arguments)
            if (argument == u"--"_s + name || argument.startsWith(u"--"_s + name + u'='))
                return u"unknown option \"%1\""_s.arg(argument);
        // Reached when no argument has the name behind two dashes, as with short options: "-x"
        // gives the name "x", and its single letter brings back the single dash.
        return u"unknown option \"%1%2\""_s.arg(name.size() == 1 ? u"-"_s : u"--"_s, name);
    }
    // With no unknown name the complaint is of another kind, such as an option without its value,
    // and the parser's own text serves.
    return parser.errorText();
}

// As in the other readers, an empty result means all is well and a text is the complaint to show.
// Factor and rate stay unset when not given, so later code can tell a missing option from a chosen
// one.
std::optional<QString> readPlaybackOptions(const QCommandLineParser &parser,
                                           ConvertOptions &options)
{
    if (parser.isSet(u"factor"_s)) {
        const std::optional<qint64> factor = parseNumber<qint64>(parser.value(u"factor"_s));
        // The value is read as an integer, so "2.0" is refused along with 0 and anything above the
        // largest factor. Both ends of the range are allowed.
        if (!factor || *factor < 1 || *factor > largestFactor)
            return u"--factor needs a whole number from 1 to %1"_s.arg(largestFactor);
        options.factor = factor;
    }
    if (parser.isSet(u"rate"_s)) {
        options.rateMHz = positiveNumber(parser.value(u"rate"_s));
        if (!options.rateMHz)
            return u"--rate needs a sample rate in MHz above 0"_s;
    }
    // This test comes after both values are read, so a malformed value is reported ahead of the
    // conflict between the two options.
    if (options.factor && options.rateMHz)
        return u"give either --factor or --rate, not both"_s;
    return std::nullopt;
}

// Bins are written only when given, which leaves the default of ConvertOptions in place otherwise.
// Rate and frequency are filled only from the command line here.
std::optional<QString> readSpectrumOptions(const QCommandLineParser &parser,
                                           ConvertOptions &options)
{
    if (parser.isSet(u"bins"_s)) {
        const std::optional<int> bins = parseNumber<int>(parser.value(u"bins"_s));
        // SpectrumEngine decides which sizes are valid, and the message takes its limits from the
        // same class, so the two cannot drift apart.
        if (!bins || !SpectrumEngine::isValidSize(*bins))
            return u"--bins needs a power of two from %1 to %2"_s.arg(SpectrumEngine::smallestSize)
                .arg(SpectrumEngine::largestSize);
        options.bins = *bins;
    }
    if (parser.isSet(u"rate"_s)) {
        options.rateHz = positiveNumber(parser.value(u"rate"_s));
        if (!options.rateHz)
            return u"--rate needs a sample rate in Hz above 0"_s;
    }
    if (parser.isSet(u"frequency"_s)) {
        // Unlike the rate, the centre frequency may be 0 or negative; it only has to be a finite
        // number.
        const std::optional<double> frequency = parseNumber<double>(parser.value(u"frequency"_s));
        if (!frequency || !std::isfinite(*frequency))
            return u"--frequency needs a centre frequency in Hz"_s;
        options.frequencyHz = frequency;
    }
    // The parser gives an empty value for an option that was not used, so an empty path stands for
    // "not asked for". That is why an option given with an empty name, as in "--csv=", has to be
    // refused below instead of passing as absent.
    options.csvPath = parser.value(u"csv"_s);
    options.pngPath = parser.value(u"png"_s);
    if (parser.isSet(u"csv"_s) && options.csvPath.isEmpty())
        return u"--csv needs a file name"_s;
    if (parser.isSet(u"png"_s) && options.pngPath.isEmpty())
        return u"--png needs a file name"_s;
    return std::nullopt;
}

// A frequency in Hz, optionally with k, M or G after it ("433.92M").
std::optional<double> frequencyValue(QString text)
{
    // Small and capital k both mean thousand, but only the capitals M and G are known: "433.92m"
    // keeps its letter and then fails as a number.
    double unit = 1.0;
    if (text.endsWith(u'k') || text.endsWith(u'K'))
        unit = 1e3;
    else if (text.endsWith(u'M'))
        unit = 1e6;
    else if (text.endsWith(u'G'))
        unit = 1e9;
    // The last character is removed only when it was recognised as a unit, so "433.92M" becomes
    // 433.92 times 1e6, which is 433920000 Hz.
    if (unit != 1.0)
        text.chop(1);
    const std::optional<double> value = parseNumber<double>(text);
    // The limit applies to the value after scaling, in either direction: "1000G" is exactly 1e12
    // and passes, "2000G" does not. Negative frequencies are allowed.
    if (!value || !std::isfinite(*value * unit) || std::abs(*value * unit) > 1e12)
        return std::nullopt;
    return *value * unit;
}

// Shared by bursts and cut. Both edges are set together or neither is, and runBursts relies on
// that when it tests only the low one.
std::optional<QString> readBand(const QCommandLineParser &parser, ConvertOptions &options)
{
    if (!parser.isSet(u"band"_s))
        return std::nullopt;
    // "433.8M:434.1M" splits into two parts. One part or three leave both edges empty, and ":434M"
    // leaves an empty low text that is no number, so the single test below covers each of these.
    const QStringList edges = parser.value(u"band"_s).split(u':');
    const std::optional<double> low = edges.size() == 2 ? frequencyValue(edges[0]) : std::nullopt;
    const std::optional<double> high = edges.size() == 2 ? frequencyValue(edges[1]) : std::nullopt;
    // The edges must differ: a band whose high edge equals its low edge has no width and is
    // refused like a reversed one.
    if (!low || !high || *high <= *low)
        return u"--band needs LOW:HIGH, two frequencies in Hz with LOW below HIGH"_s;
    options.bandLowHz = low;
    options.bandHighHz = high;
    return std::nullopt;
}

// Threshold and hold are written only when given, so the defaults of ConvertOptions hold
// otherwise. The band is read last, and its complaint, if there is one, becomes this reader's
// result.
std::optional<QString> readBurstOptions(const QCommandLineParser &parser, ConvertOptions &options)
{
    if (parser.isSet(u"threshold"_s)) {
        const std::optional<double> threshold = parseNumber<double>(parser.value(u"threshold"_s));
        // The isfinite test is needed beside the range: nan is neither below 0 nor above 100, so
        // the two comparisons alone would let it through. 0 and 100 themselves are accepted.
        if (!threshold || !std::isfinite(*threshold) || *threshold < 0.0 || *threshold > 100.0)
            return u"--threshold needs a number of dB from 0 to 100"_s;
        options.thresholdDB = *threshold;
    }
    if (parser.isSet(u"hold"_s)) {
        const std::optional<double> hold = parseNumber<double>(parser.value(u"hold"_s));
        // The value stays in milliseconds here, and runBursts divides it by 1000 for the search,
        // so 5 becomes 0.005 s.
        if (!hold || !std::isfinite(*hold) || *hold < 0.0 || *hold > 60000.0)
            return u"--hold needs a number of milliseconds from 0 to 60000"_s;
        options.holdMilliseconds = *hold;
    }
    options.csvPath = parser.value(u"csv"_s);
    if (parser.isSet(u"csv"_s) && options.csvPath.isEmpty())
        return u"--csv needs a file name"_s;
    options.annotate = parser.isSet(u"annotate"_s);
    return readBand(parser, options);
}

// Turns the span into seconds only. The sample rate is not known until the capture is opened, so
// runCut converts to samples and checks the start against the capture's length.
std::optional<QString> readCutOptions(const QCommandLineParser &parser, ConvertOptions &options)
{
    // Neither option has a fallback, so this is settled before any value is read.
    if (!parser.isSet(u"start"_s) || !parser.isSet(u"duration"_s))
        return u"cut needs --start and --duration"_s;
    const std::optional<double> start = parseNumber<double>(parser.value(u"start"_s));
    // A start of 0 is the beginning of the capture and allowed, whereas a duration of 0 is refused
    // below.
    if (!start || !std::isfinite(*start) || *start < 0.0)
        return u"--start needs a number of seconds from 0 up"_s;
    options.startSeconds = *start;
    // A bad duration is turned into 0, which the next test refuses. 0 can serve as that mark
    // because positiveNumber does not return it for any text.
    options.durationSeconds = positiveNumber(parser.value(u"duration"_s)).value_or(0.0);
    if (options.durationSeconds <= 0.0)
        return u"--duration needs a number of seconds above 0"_s;
    return readBand(parser, options);
}

// Both paths may stay empty. A name that was given but is empty is refused, since later it would
// look the same as an option left out.
std::optional<QString> readSurveyOptions(const QCommandLineParser &parser, ConvertOptions &options)
{
    options.pngPath = parser.value(u"png"_s);
    options.peaksPath = parser.value(u"peaks"_s);
    if (parser.isSet(u"png"_s) && options.pngPath.isEmpty())
        return u"--png needs a file name"_s;
    if (parser.isSet(u"peaks"_s) && options.peaksPath.isEmpty())
        return u"--peaks needs a file name"_s;
    if (parser.isSet(u"width"_s)) {
        const std::optional<int> width = parseNumber<int>(parser.value(u"width"_s));
        // Both limits are allowed widths. They come from surveypicture, as do the numbers in the
        // message, so the check and its wording change together.
        if (!width || *width < surveypicture::smallestWidth || *width > surveypicture::largestWidth)
            return u"--width needs a whole number of pixels from %1 to %2"_s
                .arg(surveypicture::smallestWidth)
                .arg(surveypicture::largestWidth);
        options.pictureWidth = *width;
    }
    return std::nullopt;
}

} // namespace

// Expects the list without the program's name, with the command first. The first problem found
// ends the parsing, so the user sees one complaint at a time, and only the last return carries the
// Run action.
ParsedArguments parseConvertArguments(const QStringList &arguments)
{
    // Help is given wherever it is asked for; the version is asked for alone, since
    // anything beside it is a mistake worth saying.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    // Help has been looked for already, so "--version --help" shows the help and does not end as
    // an error here.
    if (arguments.contains(u"--version"_s)) {
        if (arguments.size() > 1)
            return usageError(u"--version takes no other argument"_s);
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Version;
        return parsed;
    }
    // Has to come before the command is looked up, because first() must not be called on an empty
    // list.
    if (arguments.isEmpty())
        return usageError(u"no command given"_s);
    const std::optional<ConvertCommand> command = commandNamed(arguments.first());
    if (!command)
        return usageError(u"unknown command \"%1\""_s.arg(arguments.first()));

    // Only the chosen command's options are added, so one that belongs to another command, such as
    // --bins after cut, counts as unknown. The parse() call below reports failure through its
    // result, where process() would print a message and end the program itself.
    QCommandLineParser parser;
    parser.addOptions(optionsOf(*command));
    // The parser's first argument is the program; the command stands in for it.
    if (!parser.parse(arguments))
        return usageError(parseFailure(parser, arguments));

    ParsedArguments parsed;
    parsed.options.command = *command;
    // One reader runs at most. The c16 and levels commands reach the final empty value, since they
    // have no options to check.
    const std::optional<QString> invalid =
        *command == ConvertCommand::Playback   ? readPlaybackOptions(parser, parsed.options)
        : *command == ConvertCommand::Spectrum ? readSpectrumOptions(parser, parsed.options)
        : *command == ConvertCommand::Bursts   ? readBurstOptions(parser, parsed.options)
        : *command == ConvertCommand::Cut      ? readCutOptions(parser, parsed.options)
        : *command == ConvertCommand::Survey   ? readSurveyOptions(parser, parsed.options)
                                               : std::nullopt;
    if (invalid)
        return usageError(*invalid);

    // The files are counted after the options are checked, so a bad option value is reported
    // before a missing file. The command is not among them, as the parser took it for the
    // program's name.
    const QStringList files = parser.positionalArguments();
    // These commands only read INPUT as a positional file and name their results through options
    // or print them. The others, playback, c16 and cut, need an OUTPUT as well.
    const bool oneFile = *command == ConvertCommand::Levels ||
                         *command == ConvertCommand::Spectrum ||
                         *command == ConvertCommand::Bursts || *command == ConvertCommand::Survey;
    const qsizetype wanted = oneFile ? 1 : 2;
    // The count must match exactly: "levels a b" is refused just like "levels" alone, and "cut"
    // with a single file asks for both. The indexing below relies on this test.
    if (files.size() != wanted)
        return usageError(oneFile
                              ? u"%1 needs one INPUT file"_s.arg(arguments.first())
                              : u"%1 needs an INPUT and an OUTPUT file"_s.arg(arguments.first()));
    parsed.options.input = files[0];
    if (wanted == 2)
        parsed.options.output = files[1];
    // Set only now, when every check has passed, so an early return cannot carry a Run action from
    // here.
    parsed.action = ParsedArguments::Action::Run;
    return parsed;
}

// Also forms the top of helpText, so a change to a command's synopsis is made once and shows in
// both.
QString usageText()
{
    return u"Usage: tidewell-convert playback [--factor L | --rate MHZ] INPUT OUTPUT\n"
           u"  or:  tidewell-convert c16 INPUT OUTPUT\n"
           u"  or:  tidewell-convert levels INPUT\n"
           u"  or:  tidewell-convert spectrum [--bins N] [--csv FILE] [--png FILE]\n"
           u"                                 [--rate HZ] [--frequency HZ] INPUT\n"
           u"  or:  tidewell-convert bursts [--threshold DB] [--band LOW:HIGH] [--hold MS]\n"
           u"                               [--csv FILE] [--annotate] INPUT\n"
           u"  or:  tidewell-convert cut --start S --duration D [--band LOW:HIGH] INPUT OUTPUT\n"
           u"  or:  tidewell-convert survey [--png FILE] [--peaks FILE] [--width PIXELS] INPUT\n"
           u"  or:  tidewell-convert --help | --version\n"_s;
}

QString helpText()
{
    // The raw text starts with a line break right after its opening bracket, which leaves one
    // blank line between the usage and the description. Its figures are typed in by hand, while
    // the error messages take theirs from constants: when a limit such as the factor's 1024 or the
    // picture's 480 to 8192 changes, the matching passage here must be edited with it.
    return usageText() + uR"(
Converts HackRF sample files: headerless interleaved I/Q, C8 (signed 8-bit) or
C16 (signed 16-bit little-endian). A file whose name ends in .c16 or .cs16 (in
any letter case) is C16; every other file is C8, unless SigMF metadata
describes it: then its core:datatype decides, and playback also reads ci8,
ci16_le, cu8 (unsigned 8-bit) and cf32_le (32-bit float, 1.0 full scale). The
metadata of INPUT is INPUT's name with the extension sigmf-meta, when its
core:dataset (or, without one, NAME.sigmf-data) is INPUT.

Commands:
  playback INPUT OUTPUT
      Writes INPUT as a C8 file the radio can transmit. A C16 input is scaled
      to 8 bits (divided by 256, clipped, rounded). With a factor of 2 or more
      the samples are also upsampled by that factor with a windowed-sinc
      interpolator (48 taps per output phase), so that a capture recorded
      below the radio's 2 MHz minimum plays at the right speed.
        --factor L   upsample by L (1 to 1024; 1 means no upsampling)
        --rate MHZ   the input's sample rate in MHz; the factor is the smallest
                     whole number that brings it to 2 MHz or more (1 from
                     2 MHz up)
      Without either option the rate is taken from the capture-settings file
      next to INPUT (INPUT's name with the extension TXT or txt) when there is
      one, else from INPUT's SigMF metadata, otherwise the factor is 1.
      Prints format=, factor=, input_samples=, output_samples= and peak= (the
      input's largest magnitude as a fraction of full scale).

  c16 INPUT OUTPUT
      Writes the C8 capture INPUT as a C16 file (every value times 256).
      Prints samples=.

  levels INPUT
      Measures the C8 file INPUT, every byte one value: prints rms_dbfs= and
      peak_dbfs= (127 is full scale, -100 the floor) and clip_fraction= (the
      share of values beyond +-126.5). An empty file is an error.

  spectrum INPUT
      The power spectrum of the whole of INPUT, every sample used: segments of
      N samples overlapping by half, Hann window, the linear power of all
      segments averaged. Levels are in dBFS (full scale 1.0 = int8 128, int16
      32768): a tone of amplitude A reads 20*log10(A) on a bin centre.
        --bins N        FFT size, a power of two from 256 to 16384 (1024)
        --csv FILE      write the spectrum to FILE: a header line, then
                        frequency_hz,power_dbfs per bin, ascending in
                        frequency (standard output when neither --csv nor
                        --png is given)
        --png FILE      write a waterfall of the whole file to FILE: time
                        downwards, one row per equal span of the file, at
                        least 512 pixels wide
        --rate HZ       the sample rate in Hz
        --frequency HZ  the centre frequency in Hz
      Without --rate and --frequency they are taken from the capture-settings
      file next to INPUT; the rate is needed, the centre is 0 without one.
      Prints bins=, samples=, segments= and rbw_hz= (the resolution
      bandwidth) on standard error.

  bursts INPUT
      Finds the bursts INPUT holds: spans where some part of the band rises
      above its own noise floor. Every sample is used, in rows of about 64 us
      (a power of two of samples) through a Hann window and an FFT; a bin's
      floor is its 25th percentile over the file, so a carrier that never stops
      counts as floor. Prints CSV: a header line, then per burst start_s,
      duration_s, start_sample, sample_count, centre_hz, bandwidth_hz and
      peak_dbfs (the strongest bin of its strongest row).
        --threshold DB  how far above the floor a signal must rise (10)
        --band LOW:HIGH search only between two frequencies in Hz (k, M and G
                        may follow a number: 433.8M:434.1M)
        --hold MS       silence shorter than this keeps a burst together (5)
        --csv FILE      write the CSV to FILE instead of standard output
        --annotate      also write the bursts as annotations (core:label
                        "burst") into INPUT's SigMF metadata, replacing the
                        ones an earlier search wrote and keeping every other
                        field; the metadata is made when there is none
      The rate and centre come from the capture-settings file or the SigMF
      metadata of INPUT. Prints bursts=, row_samples= and floor_dbfs= on
      standard error.

  cut --start S --duration D INPUT OUTPUT
      Writes D seconds of INPUT from S seconds on as a capture of its own,
      with its capture-settings file and SigMF metadata (core:datetime moved to
      the span's start, the annotations within the span kept). The samples are
      copied byte for byte in INPUT's format, unless OUTPUT's extension names
      another (.c8, .cs8, .c16, .cs16, .cu8, .cf32) to convert to.
        --band LOW:HIGH keep only this band: it is moved to the centre, and
                        everything else is filtered out (a linear-phase filter
                        with 70 dB of stopband); the output's centre frequency
                        moves with it
      Prints samples=, centre_hz= and format=.

  survey INPUT
      Reads a saved hackrf_sweep output, its text lines or its -B binary
      records (the format is told from the first bytes; binary in this
      machine's byte order), into the survey Tidewell's Survey mode shows:
      every slice placed by its own edges on one grid of bins as narrow as the
      narrowest slice's, a sweep counted each time the first slice's low edge
      comes round again. Prints CSV of the strongest signals: a header line,
      then frequency_hz, level_db (the strongest level seen), seen_sweeps and
      sweeps, strongest first; a signal is a run of bins 12 dB above the
      noise floor around it (the median of 5 MHz, the lowest within 50 MHz).
        --png FILE      write the survey's picture to FILE: the latest sweep,
                        the maximum hold and the average in dB over the band,
                        the waterfall of the last 400 sweeps below, newest on
                        top; the same picture Tidewell saves
        --peaks FILE    write the signal list to FILE instead of standard
                        output (standard output when neither --peaks nor
                        --png is given)
        --width PIXELS  the picture's width, 480 to 8192 (1280)
      Lines that hold no slice are counted and the first is named; a binary
      stream that loses its step ends there. Prints format=, slices=,
      sweeps=, low_hz=, high_hz=, bin_hz= and signals= on standard error.

OUTPUT is replaced once the conversion is complete (a link there is replaced,
not followed), but never when it is INPUT itself, under any name; a failed,
interrupted (Ctrl-C) or killed conversion leaves an earlier OUTPUT as it was.
A FIFO or character device (a pipe, /dev/null, /dev/stdout) is written to as
it stands and never removed, and with /dev/stdout the summary goes to standard
error; a folder, socket or block device is refused.
playback refuses a .c16 or .cs16 OUTPUT, c16 a .c16 or .cs16 INPUT. A progress
bar is shown on standard error when it is a terminal.

playback, c16 and cut write OUTPUT's capture-settings file (.TXT) and SigMF
metadata beside it (metadata= lines name them), from what describes INPUT:
its metadata kept, with the new datatype, rate and annotations. The metadata is
NAME.sigmf-meta, or OUTPUT.sigmf-meta when that name holds another file's (as
beside a capture and its 16-bit copy); a .TXT that another file of the name
relies on is left as it is, and a line says so.

Exit status: 0 on success, 1 when the conversion fails or the command line is
wrong (the reason is printed; for a wrong command line, the usage too).
)"_s;
}
