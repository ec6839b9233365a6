// SPDX-License-Identifier: GPL-3.0-or-later
// How the samples of a file are stored: the one table every reader of sample files asks
// (transmit and its notes, the file overview, the converter's commands). The SigMF
// metadata that describes a file comes first, then the file's name, and a name that says
// nothing means the radio's own signed 8-bit samples.
#pragma once

#include "Result.h"
#include "conversion/SampleFormats.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// How the format of a file was learnt.
enum class FormatSource {
    SigMF,   // core:datatype of the SigMF metadata that describes the file
    Name,    // the file's name: .cf32, .cu8, .cs8, gqrx's …_fc.raw and the others
    Assumed, // the name says nothing (.bin, .iq, .dat, none): C8, the radio's own
};

// How the samples of a readable file are stored: where they lie (their format, and the
// header and trailing bytes that readers skip: SigMF core:header_bytes and
// core:trailing_bytes), and how that was learnt.
struct FileFormat
{
    SampleLayout layout;
    FormatSource source = FormatSource::Assumed;

    SampleFormat format() const { return layout.format; }

    friend bool operator==(const FileFormat &, const FileFormat &) = default;
};

// The format of the samples in `file`: by the SigMF metadata that describes it (its
// datatype, header and trailing bytes), else by its name, else C8. A failure when the file
// is not read as samples (metadata, an archive, a format that Tidewell does not read, or
// SigMF metadata it cannot use): why, and what to do instead, in words for the user (no
// final period).
Result<FileFormat> sampleFileFormat(const QString &file);

// The name's part of the table alone (no metadata is read): the format a name says, a
// failure for a name that says the file holds no samples Tidewell reads, or C8 assumed.
Result<FileFormat> sampleFormatByName(const QString &file);

// What a file's name says it holds when that is not the radio's own C8 samples: "C16
// samples", "cf32_le samples", "SigMF metadata", "a WAV file", …; none for a C8 name or
// one that says nothing. A recording, which holds C8, must not be named so.
std::optional<QString> namedOtherThanC8(const QString &file);

// Name patterns of every sample file Tidewell reads by name, SigMF's included, for a
// file panel's filter: "*.c8", "*.cs8", …, "*_fc.raw", "*.sigmf-data", "*.sigmf-meta".
QStringList sampleFileNamePatterns();
