// SPDX-License-Identifier: GPL-3.0-or-later
// The sample file formats a transmit file may hold, and the C8/C16 rule by file name.
#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

// Headerless interleaved I/Q. C8 and C16 are the radio's own (signed 8-bit, signed
// 16-bit little-endian); CU8 is unsigned 8-bit with 128 for zero, CF32 32-bit
// little-endian floats with 1.0 for full scale.
enum class SampleFormat { C8, C16, CU8, CF32 };

// Bytes of one I/Q sample.
int bytesPerSample(SampleFormat format);

// Where the samples of a file lie: their format, and the bytes before and after them
// that are not samples (a header, a footer) and that every reader skips.
struct SampleLayout
{
    SampleFormat format = SampleFormat::C8;
    qint64 headerBytes = 0;
    qint64 trailingBytes = 0;

    bool isFramed() const { return headerBytes > 0 || trailingBytes > 0; }
    // The bytes of whole samples in a file of `fileSize` bytes.
    qint64 sampleBytes(qint64 fileSize) const;
    qint64 sampleCount(qint64 fileSize) const
    {
        return sampleBytes(fileSize) / bytesPerSample(format);
    }

    friend bool operator==(const SampleLayout &, const SampleLayout &) = default;
};

// The name a log line gives the format: "C8", "C16", "cu8", "cf32_le".
QString sampleFormatName(SampleFormat format);

// {"c16", "cs16"}
const QSet<QString> &sixteenBitExtensions();

// True when the file name's extension, in any case, is a 16-bit one.
bool isSixteenBitFile(const QString &path);

// C16 for a 16-bit extension, else C8.
SampleFormat sampleFormatByExtension(const QString &path);
