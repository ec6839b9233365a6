// SPDX-License-Identifier: GPL-3.0-or-later
// tidewell-convert survey: a saved hackrf_sweep output as the survey's picture and peak list.
#pragma once

#include "ConvertOptions.h"

#include <functional>

int runSurvey(const ConvertOptions &options, const std::function<bool()> &cancelled);
