// SPDX-License-Identifier: GPL-3.0-or-later
// A span of a capture written as a capture of its own, optionally only one band of it,
// with its capture-settings file and SigMF metadata.
#pragma once

#include "capture/CaptureFile.h"
#include "files/SafeFileWriter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct CutRequest
{
    qint64 startPair = 0;
    qint64 pairCount = 0;
    // Absolute frequencies (Hz) of the band to keep; the whole band when none.
    std::optional<double> lowHz;
    std::optional<double> highHz;
    // The output's format; none keeps the source's.
    std::optional<SampleFormat> format;
    QString output;
    SafeFileWriter::Devices devices = SafeFileWriter::Devices::Replace;
    // The span written this many times, each followed by `gapPairs` of silence (for a
    // replay that repeats a code).
    int repeats = 1;
    qint64 gapPairs = 0;
    // The output's .TXT and .sigmf-meta (for a regular output and a known rate).
    bool writeMetadata = true;
};

struct CutOutcome
{
    qint64 pairs = 0;    // written, repeats and gaps included
    qint64 centreHz = 0; // the output's centre frequency
    SampleFormat format = SampleFormat::C8;
    QStringList written; // the metadata files written beside the output
    QStringList notes;   // metadata files left as they were, and why
    std::optional<QString> error;
    bool cancelled = false;
    bool succeeded() const { return !error; }
};

// The format an output's name asks for, by the names every reader knows (.c8, .cs16,
// .cu8, .cf32, .cfile, gqrx's _fc.raw…, in any case), or none when its name says nothing
// of it.
std::optional<SampleFormat> formatNamedBy(const QString &output);

// The span must lie in the capture (it is clipped to it); an empty span is refused. The
// samples of a span in the source's own format, without a band, are copied byte for byte.
// The output goes through the safe writer: it replaces an earlier file only once complete.
CutOutcome cutCapture(const CaptureFile &capture, const CutRequest &request,
                      const std::function<void(double)> &progress = {},
                      const std::function<bool()> &cancelled = {});
