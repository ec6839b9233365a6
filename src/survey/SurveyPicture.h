// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a survey, drawn without a windowing library so that the window and the
// converter save the same one: the latest sweep, the maximum hold and the average in dB
// over the whole band, and below them the waterfall of sweeps, newest on top.
#pragma once

#include "survey/SurveyModel.h"

#include <cstdint>
#include <string>
#include <vector>

struct SurveyPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // rows of 0xffRRGGBB
};

namespace surveypicture {
inline constexpr int defaultWidth = 1280;
inline constexpr int smallestWidth = 480;
inline constexpr int largestWidth = 8192;
inline constexpr int plotHeight = 320;
inline constexpr int mostWaterfallRows = 400; // one a sweep, the newest; taller when few
} // namespace surveypicture

// `width` is clamped to the smallest and largest widths.
SurveyPicture drawSurveyPicture(const SurveyModel &model, int width = surveypicture::defaultWidth);

// "433.92 MHz", "2.4 GHz", "950 kHz": a frequency in the unit that suits it, with the
// decimals it needs, up to `decimals`.
std::string frequencyLabel(double hertz, int decimals = 3);
