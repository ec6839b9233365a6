// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a conversion's files carry the sample formats it reads and writes.
#include "FormatChecks.h"

#include "conversion/SampleFormats.h"

using namespace Qt::StringLiterals;

std::optional<QString> formatRefusal(const ConvertOptions &options)
{
    switch (options.command) {
    case ConvertCommand::Playback:
        if (isSixteenBitFile(options.output))
            return options.output +
                   u" is named as a C16 file, but playback writes C8 samples; give it a .c8 name"_s;
        break;
    case ConvertCommand::C16Copy:
        if (isSixteenBitFile(options.input))
            return options.input + u" is already C16; c16 converts C8 files"_s;
        break;
    case ConvertCommand::Levels:
        if (isSixteenBitFile(options.input))
            return options.input + u" is a C16 file; levels reads C8 files"_s;
        break;
    case ConvertCommand::Spectrum: // reads either format, by the same rule
        break;
    }
    return std::nullopt;
}
