// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a conversion's files carry the sample formats it reads and writes.
#include "FormatChecks.h"

#include "conversion/SampleFormats.h"
#include "metadata/FileMetadata.h"

using namespace Qt::StringLiterals;

namespace {

// The input's format other than C8, by its SigMF metadata or else by its name.
std::optional<SampleFormat> otherInputFormat(const QString &input)
{
    const std::optional<SampleFormat> format = transmitFileFormat(input).format;
    if (format == SampleFormat::C8)
        return std::nullopt;
    return format;
}

} // namespace

std::optional<QString> formatRefusal(const ConvertOptions &options)
{
    switch (options.command) {
    case ConvertCommand::Playback:
        if (isSixteenBitFile(options.output))
            return options.output +
                   u" is named as a C16 file, but playback writes C8 samples; give it a .c8 name"_s;
        break;
    case ConvertCommand::C16Copy:
        if (const auto format = otherInputFormat(options.input)) {
            if (*format == SampleFormat::C16)
                return options.input + u" is already C16; c16 converts C8 files"_s;
            return options.input + u" is a "_s + sampleFormatName(*format) +
                   u" file; c16 converts C8 files"_s;
        }
        break;
    case ConvertCommand::Levels:
        if (const auto format = otherInputFormat(options.input))
            return options.input + u" is a "_s + sampleFormatName(*format) +
                   u" file; levels reads C8 files"_s;
        break;
    case ConvertCommand::Spectrum: // reads either format, by the same rule
    case ConvertCommand::Bursts:   // read every format the capture view reads
    case ConvertCommand::Cut:
        break;
    }
    return std::nullopt;
}
