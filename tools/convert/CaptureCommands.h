// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert bursts and cut: finding the bursts of a capture, and cutting a span.
#pragma once

#include "ConvertOptions.h"

#include <cstdio>
#include <functional>

// Each returns the exit status; reasons and the summary go to standard error.
int runBursts(const ConvertOptions &options, const std::function<bool()> &cancelled);
// `summary` takes samples=, centre_hz= and format= (standard error when the samples go to
// standard output).
int runCut(const ConvertOptions &options, std::FILE *summary,
           const std::function<bool()> &cancelled);
