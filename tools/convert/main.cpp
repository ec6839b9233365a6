// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert: the sample file conversions on the command line.
#include "CaptureCommands.h"
#include "ConvertOptions.h"
#include "FileLevels.h"
#include "FormatChecks.h"
#include "Printing.h"
#include "SameFile.h"
#include "SpectrumCommand.h"
#include "SurveyCommand.h"
#include "TerminalProgress.h"
#include "TidewellVersion.h"

#include "conversion/ConversionJobs.h"
#include "conversion/SampleFormats.h"
#include "metadata/DerivedFileMetadata.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "settings/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Set by the signal handler and polled by the running job through its cancel callback. Nothing
// clears it: one signal cancels for the rest of the process.
std::atomic<bool> interrupted = false;
// A signal handler may only touch atomics that are lock-free; one with a lock could deadlock if
// the signal arrived while the lock was held.
static_assert(std::atomic<bool>::is_always_lock_free);

// Runs in signal context, so it only stores the flag. Printing and removing files are left to the
// code that polls it.
extern "C" void noteInterruption(int)
{
    interrupted.store(true);
}

// Ctrl-C, a closed terminal or a polite kill cancel the job, which then removes its
// partial output and leaves an earlier OUTPUT as it was.
void catchInterruptions()
{
    // The empty braces zero the structure, so sa_flags has no SA_RESTART: a blocking system call
    // can return early with EINTR instead of delaying the cancellation.
    struct sigaction action
    {
    };
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// A level or a peak: a double's shortest form always fits.
QString plainNumber(double value)
{
    // The leading :: reaches the template of Printing.h, which this function's own name hides
    // inside the namespace.
    return ::plainNumber(value).value_or(u"nan"_s);
}

// Returns the exit status, so that a caller can print and leave in one statement.
int fail(const QString &reason)
{
    printMessage(reason);
    return 1;
}

// Only the mode and the rate are set and the other settings keep their defaults, so the factor
// follows from the rate alone. The rate is in MHz, not Hz.
qint64 factorForRate(double rateMHz)
{
    TransferSettings settings;
    settings.mode = TransferMode::Transmit;
    settings.sampleRateMHz = rateMHz;
    return playbackUpsamplingFactor(settings);
}

// Where the summary goes: standard error when the samples themselves go to standard output
// (OUTPUT is /dev/stdout or what it points at), so the two do not mix.
std::FILE *summaryStream(const QString &output)
{
    struct stat out
    {
    };
    struct stat standardOutput
    {
    };
    // Device and inode together identify a file, so links to standard output are recognised too.
    // If either call fails, the summary goes to standard output.
    const bool same = ::stat(QFile::encodeName(output).constData(), &out) == 0 &&
                      ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
                      out.st_dev == standardOutput.st_dev && out.st_ino == standardOutput.st_ino;
    return same ? stderr : stdout;
}

// The factor is output samples per input sample, so the default of 1 keeps their number. The notes
// are for the user, to be printed by the caller.
struct FactorChoice
{
    qint64 factor = 1;
    QStringList notes;
};

// The first source that exists wins: an explicit factor, then a rate from the command line, then
// the rate recorded beside the input, and last a factor of 1. No range is checked here;
// runConversion does that for every source.
FactorChoice chooseFactor(const ConvertOptions &options)
{
    if (options.factor)
        return {*options.factor, {}};
    if (options.rateMHz)
        return {factorForRate(*options.rateMHz), {}};
    const Result<std::optional<FoundCaptureSettings>> search = findCaptureSettings(options.input);
    // Metadata that cannot be read does not stop the conversion: its error becomes a note and the
    // factor stays 1.
    if (!search)
        return {1, {search.error()}};
    if (!*search)
        return {1, {}};
    const FoundCaptureSettings &found = **search;
    const qint64 rate = found.metadata.sampleRateHz;
    // Hertz to megahertz: a recorded 2500000 Hz is passed on as 2.5.
    const qint64 factor = factorForRate(double(rate) / 1e6);
    FactorChoice choice{factor, found.notes};
    // Put in front, so that the rate and its source are read before the notes about the metadata.
    choice.notes.prepend(
        u"sample rate %1 Hz from %2: factor %3"_s.arg(rate).arg(found.location).arg(factor));
    return choice;
}

// The output's settings file and SigMF metadata, so that its rate and frequency travel
// with it; nothing beside a stream. False when they could not be written.
bool describeOutput(const ConvertOptions &options, SampleFormat inputFormat, qint64 factor,
                    std::FILE *summary)
{
    // A pipe or a device is not a regular file. That counts as success, as there is no place
    // beside it for metadata.
    if (!QFileInfo(options.output).isFile())
        return true;
    // Nothing is known of a bare input's rate, so nothing is lost.
    std::optional<SigMFDocument> source = sourceMetadata(options.input, inputFormat);
    if (!source)
        return true;
    // A rate given on the command line is the input's, as for the factor.
    if (options.rateMHz)
        if (const std::optional<qint64> rate = hertz(*options.rateMHz))
            source->setSampleRateHz(*rate);
    // Playback output is C8; the other conversion that gets here writes C16.
    const SampleFormat written =
        options.command == ConvertCommand::Playback ? SampleFormat::C8 : SampleFormat::C16;
    const DerivedFileWrite result =
        writeDerivedMetadata(options.output, source->forConversion(sigmfDatatype(written), factor,
                                                                   datasetNameFor(options.output)));
    for (const QString &note : result.notes)
        printMessage(note);
    // Listed before the error is looked at, so that files which were written are named even when
    // another one failed.
    printWrittenMetadata(summary, result.written);
    if (!result.ok())
        printMessage(u"converted, but could not write the metadata of "_s + options.output +
                     u": "_s + *result.error);
    // False turns the exit status into 1 even though the converted samples are already in place.
    return result.ok();
}

// Refusals come first, then the playback factor, the conversion, the summary and the metadata. The
// summary is printed before the metadata is attempted, so it appears even when that last step
// fails.
int runConversion(const ConvertOptions &options)
{
    if (isInputFile(options.input, options.output))
        return fail(u"will not write over the input file "_s + options.input);
    if (const std::optional<QString> refusal = formatRefusal(options))
        return fail(*refusal);

    // The C8 to C16 conversion keeps this 1: it changes the format and not the number of samples,
    // and describeOutput gets the same factor.
    qint64 factor = 1;
    SampleLayout layout;
    if (options.command == ConvertCommand::Playback) {
        const Result<FileFormat> found = sampleFileFormat(options.input);
        if (!found)
            return fail(u"cannot convert "_s + options.input + u": "_s + found.error());
        layout = found->layout;
        const FactorChoice choice = chooseFactor(options);
        for (const QString &note : choice.notes)
            printMessage(note);
        // Checked after the notes are printed, so that the user can see which recorded rate led to
        // the refused factor. The largest factor itself is accepted.
        if (choice.factor > largestFactor)
            return fail(
                u"a factor of %1 is above the largest, %2"_s.arg(choice.factor).arg(largestFactor));
        factor = choice.factor;
    }

    // Installed only now: until here there is no partial output to remove, and a signal may simply
    // end the process.
    catchInterruptions();
    TerminalProgress bar(stderr, ::isatty(STDERR_FILENO) == 1, u"Converting"_s);
    // Holds `bar` by reference, so the bar has to outlive the conversion call.
    const ProgressCallback progress = [&bar](double fraction) { bar.update(fraction); };
    const CancelCheck cancelled = [] { return interrupted.load(); };
    const ConversionOutcome outcome =
        options.command == ConvertCommand::Playback
            ? convertForPlayback(options.input, options.output, layout, factor, progress, cancelled,
                                 SourceRule::AnyReadable, OutputDevices::WriteThrough)
            : convertC8FileToC16(options.input, options.output, progress, cancelled,
                                 SourceRule::AnyReadable, OutputDevices::WriteThrough);
    bar.finish();
    if (!outcome.ok())
        return fail(failureDescription(outcome));

    // Asked after the conversion, when an OUTPUT that is a new file exists and can be compared
    // with standard output.
    std::FILE *summary = summaryStream(options.output);
    if (options.command == ConvertCommand::Playback) {
        // The outcome counts input samples; the output count is derived from it: 1000 samples at
        // factor 4 give 4000.
        print(summary, u"format=%1\nfactor=%2\ninput_samples=%3\noutput_samples=%4\npeak=%5\n"_s
                           .arg(sampleFormatName(layout.format))
                           .arg(factor)
                           .arg(outcome->samples)
                           .arg(outcome->samples * factor)
                           .arg(plainNumber(outcome->peak)));
    } else {
        print(summary, u"samples=%1\n"_s.arg(outcome->samples));
    }
    // C8 is certain for the other command, because formatRefusal has turned away inputs of another
    // format.
    const SampleFormat input =
        options.command == ConvertCommand::Playback ? layout.format : SampleFormat::C8;
    return describeOutput(options, input, factor, summary) ? 0 : 1;
}

int runLevels(const ConvertOptions &options)
{
    if (const std::optional<QString> refusal = formatRefusal(options))
        return fail(*refusal);
    const FileLevels levels = measureFileLevels(options.input);
    if (levels.error)
        return fail(*levels.error);
    // With no values there is neither an average nor a peak to report, so an empty file is a
    // failure instead of a level.
    if (levels.values == 0)
        return fail(options.input + u" is empty: there is nothing to measure"_s);
    print(stdout, u"rms_dbfs="_s + plainNumber(levels.level.rmsDBFS) + u"\npeak_dbfs="_s +
                      plainNumber(levels.level.peakDBFS) + u"\nclip_fraction="_s +
                      plainNumber(levels.level.clipFraction) + u'\n');
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The first argument is the program's own name, which the parser does not expect.
    const ParsedArguments parsed = parseConvertArguments(application.arguments().mid(1));
    switch (parsed.action) {
    case ParsedArguments::Action::Help:
        print(stdout, helpText());
        return 0;
    case ParsedArguments::Action::Version:
        // The _s after the last literal applies to the whole run of adjacent literals, the version
        // macros included.
        print(stdout, u"tidewell-convert " TIDEWELL_VERSION "\n" TIDEWELL_VERSION_NOTICE ""_s);
        return 0;
    case ParsedArguments::Action::UsageError:
        // The one convention of Tidewell's commands: a wrong command line is a failure.
        printMessage(parsed.error);
        print(stderr, u"\n"_s + usageText());
        return 1;
    case ParsedArguments::Action::Run:
        break;
    }
    // Runs without the handlers: it writes no output file, so Ctrl-C can end it by the signal's
    // default action.
    if (parsed.options.command == ConvertCommand::Levels)
        return runLevels(parsed.options);
    if (parsed.options.command == ConvertCommand::Spectrum) {
        // The handlers have to be in place before the command starts polling the flag, otherwise
        // an early signal would kill the process and skip its cleanup.
        catchInterruptions();
        return runSpectrum(parsed.options, [] { return interrupted.load(); });
    }
    if (parsed.options.command == ConvertCommand::Bursts) {
        catchInterruptions();
        return runBursts(parsed.options, [] { return interrupted.load(); });
    }
    if (parsed.options.command == ConvertCommand::Survey) {
        catchInterruptions();
        return runSurvey(parsed.options, [] { return interrupted.load(); });
    }
    if (parsed.options.command == ConvertCommand::Cut) {
        if (isInputFile(parsed.options.input, parsed.options.output))
            return fail(u"will not write over the input file "_s + parsed.options.input);
        catchInterruptions();
        // The summary's stream is settled before the cut starts, as an argument is evaluated
        // before the call.
        return runCut(parsed.options, summaryStream(parsed.options.output),
                      [] { return interrupted.load(); });
    }
    // What is left are the two conversions, playback and C8 to C16, which runConversion tells
    // apart itself.
    return runConversion(parsed.options);
}
