// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert spectrum: the averaged spectrum of a file as CSV, its waterfall as PNG.
#pragma once

#include "ConvertOptions.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Returns the exit status; reasons and the summary go to standard error.
int runSpectrum(const ConvertOptions &options, const std::function<bool()> &cancelled);

// The frequency of each of `bins` bins as the CSV writes it; none when one of them is not
// a finite number or does not fit a plain number of 64 characters.
std::optional<QStringList> binFrequencyTexts(int bins, double centreHz, double sampleRateHz);

// The CSV text: a header line, then frequency_hz,power_dbfs per bin.
QString spectrumCsv(const std::vector<float> &dbfs, const QStringList &frequencies);
