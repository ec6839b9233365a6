// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a conversion's files carry the sample formats it reads and writes.
#include "FormatChecks.h"

#include "conversion/SampleFormats.h"
#include "metadata/SampleFileFormat.h"

using namespace Qt::StringLiterals;

namespace {

// The input's format other than C8, by its SigMF metadata or else by its name.
std::optional<SampleFormat> otherInputFormat(const FileFormat &input)
{
    if (input.format() == SampleFormat::C8)
        return std::nullopt;
    return input.format();
}

// What an output's name says it holds when that is not `written`: another format's name,
// or the reason it holds no samples at all. None for a name that says `written` or
// nothing (a device, a pipe, a plain name).
std::optional<QString> namedOtherFormat(const QString &output, SampleFormat written)
{
    const Result<FileFormat> named = sampleFormatByName(output);
    if (!named)
        return u"file that holds no samples Tidewell reads"_s;
    if (named->source == FormatSource::Name && named->format() != written)
        return sampleFormatName(named->format()) + u" file"_s;
    return std::nullopt;
}

} // namespace

std::optional<QString> formatRefusal(const ConvertOptions &options)
{
    // Every command reads samples; metadata, an archive or an unreadable format is refused
    // by each alike.
    const Result<FileFormat> input = sampleFileFormat(options.input);
    if (!input)
        return u"cannot read "_s + options.input + u": "_s + input.error();
    switch (options.command) {
    case ConvertCommand::Playback:
        if (const auto named = namedOtherFormat(options.output, SampleFormat::C8))
            return options.output + u" is named as a "_s + *named +
                   u", but playback writes C8 samples; give it a .c8 name"_s;
        break;
    case ConvertCommand::C16Copy:
        if (const auto named = namedOtherFormat(options.output, SampleFormat::C16))
            return options.output + u" is named as a "_s + *named +
                   u", but c16 writes C16 samples; give it a .c16 name"_s;
        if (input->layout.isFramed())
            return options.input + u" holds bytes that are not samples (its SigMF "
                                   "core:header_bytes or core:trailing_bytes); c16 converts "
                                   "plain C8 files"_s;
        if (const auto format = otherInputFormat(*input)) {
            if (*format == SampleFormat::C16)
                return options.input + u" is already C16; c16 converts C8 files"_s;
            return options.input + u" is a "_s + sampleFormatName(*format) +
                   u" file; c16 converts C8 files"_s;
        }
        break;
    case ConvertCommand::Levels:
        if (input->layout.isFramed())
            return options.input + u" holds bytes that are not samples (its SigMF "
                                   "core:header_bytes or core:trailing_bytes); levels reads "
                                   "plain C8 files"_s;
        if (const auto format = otherInputFormat(*input))
            return options.input + u" is a "_s + sampleFormatName(*format) +
                   u" file; levels reads C8 files"_s;
        break;
    case ConvertCommand::Spectrum: // read every format, by the same rule
    case ConvertCommand::Bursts:
    case ConvertCommand::Cut:
        break;
    case ConvertCommand::Survey: // reads sweeps, no samples; never asked
        break;
    }
    return std::nullopt;
}
