// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert spectrum: the averaged spectrum of a file as CSV, its waterfall as PNG.
#pragma once

#include "ConvertOptions.h"

#include <QString>
#include <functional>

// Returns the exit status; reasons and the summary go to standard error.
int runSpectrum(const ConvertOptions &options, const std::function<bool()> &cancelled);

// The CSV text: a header line, then frequency_hz,power_dbfs per bin.
QString spectrumCsv(const std::vector<float> &dbfs, double centreHz, double sampleRateHz);
