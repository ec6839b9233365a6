// SPDX-License-Identifier: GPL-3.0-or-later
// A capture opened for viewing, cutting or burst finding: where its samples are, how they
// are stored, and what its metadata says about them.
#pragma once

#include "Result.h"
#include "conversion/SampleFormats.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

struct CaptureFile
{
    QString path; // the samples (a .sigmf-meta chosen stands for its dataset)
    SampleFormat format = SampleFormat::C8;
    qint64 headerBytes = 0; // skipped before the first sample
    qint64 pairs = 0;       // whole I/Q pairs after the header
    // From the capture-settings file or the SigMF metadata; 0 when unknown.
    qint64 centreFrequencyHz = 0;
    qint64 sampleRateHz = 0;
    QDateTime startTime; // core:datetime of the first capture segment; invalid when none
    // The metadata that describes the samples, or where it would be written.
    QString metaPath;
    bool metaExists = false;

    bool hasRate() const { return sampleRateHz > 0; }
    int bytesPerPair() const { return bytesPerSample(format); }
    double seconds() const { return hasRate() ? double(pairs) / double(sampleRateHz) : 0.0; }
};

// Opens the capture `chosen` names (a sample file, or SigMF metadata for its recording):
// its format from the metadata's core:datatype or the file's name, its rate and centre
// from the capture-settings file or the metadata. The reason (one line, no final period)
// when it cannot be read.
Result<CaptureFile> openCaptureFile(const QString &chosen);

// Reads pairs [first, first + count) as interleaved floats (full scale 1.0) into
// `values` (2 × count floats); pairs outside the file read as zeros. Safe from any
// number of threads at once; each call opens nothing (the descriptor is the reader's).
class SampleReader
{
public:
    SampleReader() = default;
    ~SampleReader();
    SampleReader(const SampleReader &) = delete;
    SampleReader &operator=(const SampleReader &) = delete;

    // False, with error(), when the file cannot be opened.
    bool open(const CaptureFile &capture);
    const CaptureFile &capture() const { return m_capture; }
    const QString &error() const { return m_error; }

    // False when the read fails (the error is then set; not thread-safe to read then).
    bool read(qint64 first, qint64 count, float *values) const;
    // Raw bytes of pairs [first, first + count), which must lie in the file.
    bool readBytes(qint64 first, qint64 count, std::byte *bytes) const;
    int descriptor() const { return m_fd; }

private:
    CaptureFile m_capture;
    int m_fd = -1;
    mutable QString m_error;
};
