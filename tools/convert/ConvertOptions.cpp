// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tidewell-convert, parsed into what to do.
#include "ConvertOptions.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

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
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<ConvertCommand> commandNamed(const QString &name)
{
    if (name == u"playback")
        return ConvertCommand::Playback;
    if (name == u"c16")
        return ConvertCommand::C16Copy;
    if (name == u"levels")
        return ConvertCommand::Levels;
    return std::nullopt;
}

// Takes the value of --factor or --rate, given as "--factor=7" or as the next argument.
std::optional<QString> optionValue(const QStringList &arguments, qsizetype &index,
                                   const QString &name)
{
    const QString &argument = arguments[index];
    if (argument.startsWith(name + u'='))
        return argument.sliced(name.size() + 1);
    if (argument != name || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments[++index];
}

} // namespace

ParsedArguments parseConvertArguments(const QStringList &arguments)
{
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Help;
        return parsed;
    }
    if (arguments.contains(u"--version"_s)) {
        ParsedArguments parsed;
        parsed.action = ParsedArguments::Action::Version;
        return parsed;
    }
    if (arguments.isEmpty())
        return usageError(u"no command given"_s);
    const std::optional<ConvertCommand> command = commandNamed(arguments.first());
    if (!command)
        return usageError(u"unknown command \"%1\""_s.arg(arguments.first()));

    ParsedArguments parsed;
    parsed.options.command = *command;
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            files.append(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (*command == ConvertCommand::Playback && argument.startsWith(u"--factor")) {
            const std::optional<QString> value = optionValue(arguments, i, u"--factor"_s);
            const std::optional<qint64> factor =
                value ? parseNumber<qint64>(*value) : std::optional<qint64>();
            if (!value || !factor || *factor < 1 || *factor > largestFactor)
                return usageError(
                    u"--factor needs a whole number from 1 to %1"_s.arg(largestFactor));
            parsed.options.factor = factor;
        } else if (*command == ConvertCommand::Playback && argument.startsWith(u"--rate")) {
            const std::optional<QString> value = optionValue(arguments, i, u"--rate"_s);
            const std::optional<double> rate =
                value ? parseNumber<double>(*value) : std::optional<double>();
            if (!value || !rate || !std::isfinite(*rate) || *rate <= 0.0)
                return usageError(u"--rate needs a sample rate in MHz above 0"_s);
            parsed.options.rateMHz = rate;
        } else {
            return usageError(u"unknown option \"%1\""_s.arg(argument));
        }
    }
    if (parsed.options.factor && parsed.options.rateMHz)
        return usageError(u"give either --factor or --rate, not both"_s);

    const qsizetype wanted = *command == ConvertCommand::Levels ? 1 : 2;
    if (files.size() != wanted)
        return usageError(wanted == 1
                              ? u"levels needs one INPUT file"_s
                              : u"%1 needs an INPUT and an OUTPUT file"_s.arg(arguments.first()));
    parsed.options.input = files[0];
    if (wanted == 2)
        parsed.options.output = files[1];
    parsed.action = ParsedArguments::Action::Run;
    return parsed;
}

QString usageText()
{
    return u"Usage: tidewell-convert playback [--factor L | --rate MHZ] INPUT OUTPUT\n"
           u"  or:  tidewell-convert c16 INPUT OUTPUT\n"
           u"  or:  tidewell-convert levels INPUT\n"
           u"  or:  tidewell-convert --help | --version\n"_s;
}

QString helpText()
{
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

OUTPUT is replaced once the conversion is complete (a link there is replaced,
not followed), but never when it is INPUT itself, under any name; a failed,
interrupted (Ctrl-C) or killed conversion leaves an earlier OUTPUT as it was.
A FIFO or character device (a pipe, /dev/null, /dev/stdout) is written to as
it stands and never removed, and with /dev/stdout the summary goes to standard
error; a folder, socket or block device is refused.
playback refuses a .c16 or .cs16 OUTPUT, c16 a .c16 or .cs16 INPUT. A progress
bar is shown on standard error when it is a terminal.

Exit status: 0 on success, 1 when the conversion fails (the reason is printed),
2 on a usage error.
)"_s;
}
