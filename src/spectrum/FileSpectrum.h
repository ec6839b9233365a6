// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a whole sample file: its average, and a waterfall of rows over time.
#pragma once

#include "Result.h"
#include "conversion/SampleFormats.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

struct FileSpectrumRequest
{
    int bins = 1024;     // FFT size, SpectrumEngine::isValidSize()
    SampleLayout layout; // the samples' format; header and trailing bytes are skipped
    int rows = 1000;     // waterfall rows at most; fewer when the file holds fewer segments
    int columns = 1024;  // waterfall width
    int threads = 0;     // threads the work is spread over; 0: one per core. The result does
                         // not depend on it.
};

// Every sample of the file is used: the file is cut into `rows` equal spans of time and
// each row is the Welch average of its span, reduced to `columns` (largest bin per
// column). Memory is bounded by rows × columns, whatever the file's length.
struct FileSpectrum
{
    std::vector<float> averageDBFS; // `bins` values, ascending in frequency, DC at bins/2
    std::vector<float> rowsDBFS;    // rowCount × columns, the first row the file's start
    int rowCount = 0;
    int columns = 0;
    qint64 pairs = 0;    // whole I/Q pairs read
    qint64 segments = 0; // segments averaged
};

// Runs on the calling thread, and a regular file on every core too; `progress` gets
// fractions from 0 to 1 and `cancelled` is polled after every read (every few reads on
// each core). The result is the same whatever the threads and whether the file is read as
// a stream. The failure is "Could not open|read <path>: <reason>", or "Cancelled".
Result<FileSpectrum> computeFileSpectrum(const QString &path, const FileSpectrumRequest &request,
                                         const std::function<void(double)> &progress = {},
                                         const std::function<bool()> &cancelled = {});
