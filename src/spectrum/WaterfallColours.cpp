// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring of waterfall rows: dB values through one of a few colour tables.
#include "spectrum/WaterfallColours.h"

#include <algorithm>
#include <cmath>

namespace {

// A sixth-order polynomial fit of viridis per channel (published as a public-domain
// approximation; within about 1 % of the original table everywhere).
std::array<WaterfallPixel, 256> makeViridis()
{
    // Each row holds one power of t, the constant term first, and each column one channel: red,
    // green, blue. makeTurbo's table is laid out the other way round, channel by power.
    static constexpr double c[7][3] = {
        {0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
        {0.1050930431085774, 1.404613529898575, 1.384590162594685},
        {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
        {-4.634230498983486, -5.799100973351585, -19.33244095627987},
        {6.228269936347081, 14.17993336680509, 56.69055260068105},
        {4.776384997670288, -13.74514537774601, -65.35303263337234},
        {-5.435455855934631, 4.645852612178535, 26.3124352495832},
    };
    std::array<WaterfallPixel, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // Dividing by 255, not 256, makes the last entry land exactly on t = 1.
        const double t = i / 255.0;
        WaterfallPixel pixel = 0xff000000u;
        for (int channel = 0; channel < 3; ++channel) {
            // Horner's scheme: begin with the coefficient of the sixth power, then multiply by t
            // and add the next lower one down to the constant.
            double value = c[6][channel];
            for (int power = 5; power >= 0; --power)
                value = value * t + c[power][channel];
            // The fit can stray slightly outside 0 to 1. Unclamped, such a value would spill into
            // the neighbouring channel's bits once shifted.
            const auto byte = WaterfallPixel(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
            // Shifts of 16, 8 and 0 place red, green and blue. At t = 0 the constants round to 71,
            // 1 and 85, so entry 0 is 0xff470155.
            pixel |= byte << (16 - 8 * channel);
        }
        table[i] = pixel;
    }
    return table;
}

WaterfallPixel pixelOf(double red, double green, double blue)
{
    // Clamps before scaling, since makeTurbo passes raw polynomial values that may leave 0 to 1.
    const auto byte = [](double value) {
        return WaterfallPixel(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    };
    return 0xff000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

// A polynomial fit of turbo per channel (its authors' published approximation, within a
// few per cent of the table): dark blue through cyan, green and yellow to dark red.
std::array<WaterfallPixel, 256> makeTurbo()
{
    // One row per channel here, with the powers rising from left to right. At t = 0 the constants
    // round to 35, 23 and 27, which gives 0xff23171b.
    static constexpr double c[3][6] = {
        {0.13572138, 4.61539260, -42.66032258, 132.13108234, -152.94239396, 59.28637943},
        {0.09140261, 2.19418839, 4.84296658, -14.18503333, 4.27729857, 2.82956604},
        {0.10667330, 12.64194608, -60.58204836, 110.36276771, -89.90310912, 27.34824973},
    };
    std::array<WaterfallPixel, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double t = i / 255.0;
        double channel[3];
        for (int k = 0; k < 3; ++k) {
            double value = c[k][5];
            for (int power = 4; power >= 0; --power)
                value = value * t + c[k][power];
            channel[k] = value;
        }
        table[i] = pixelOf(channel[0], channel[1], channel[2]);
    }
    return table;
}

std::array<WaterfallPixel, 256> makeGrey()
{
    std::array<WaterfallPixel, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = pixelOf(i / 255.0, i / 255.0, i / 255.0);
    return table;
}

} // namespace

const std::array<WaterfallPixel, 256> &colourTable(ColourMap map)
{
    // Both tables are built on the first call, whichever map is asked for, and live until the
    // program ends, so callers may keep the returned reference.
    static const std::array<WaterfallPixel, 256> turbo = makeTurbo();
    static const std::array<WaterfallPixel, 256> grey = makeGrey();
    switch (map) {
    // Viridis leaves the switch for the return below it, which also serves a value that matches no
    // enumerator.
    case ColourMap::Viridis:
        break;
    case ColourMap::Turbo:
        return turbo;
    case ColourMap::Grey:
        return grey;
    }
    return viridisColours();
}

const std::array<WaterfallPixel, 256> &viridisColours()
{
    static const std::array<WaterfallPixel, 256> table = makeViridis();
    return table;
}

std::uint8_t colourIndex(float db, float lowDB, float highDB)
{
    // Keeps the divisor positive when the limits are equal or reversed; the scale then becomes a
    // step just above lowDB.
    const float span = std::max(highDB - lowDB, 1e-3f);
    // With limits of -100 and -20, a level of -60 gives 40 / 80 * 255 = 127.5; adding 0.5 and
    // truncating makes index 128. Levels at or below lowDB, -inf included, give 0.
    const float position = (db - lowDB) / span * 255.0f;
    // Also maps NaN to 0.
    return std::uint8_t(position > 0.0f ? std::min(position + 0.5f, 255.0f) : 0.0f);
}

void colourRow(std::span<const float> dbValues, float lowDB, float highDB,
               std::span<WaterfallPixel> row, ColourMap map)
{
    const auto &table = colourTable(map);
    // The shorter span decides; pixels beyond the last value keep what they held.
    const std::size_t count = std::min(dbValues.size(), row.size());
    for (std::size_t i = 0; i < count; ++i)
        row[i] = table[colourIndex(dbValues[i], lowDB, highDB)];
}

void colourIndices(std::span<const std::uint8_t> indices, std::span<WaterfallPixel> row)
{
    // A byte cannot exceed 255, so every index falls inside the 256 entries without a check.
    const auto &table = viridisColours();
    const std::size_t count = std::min(indices.size(), row.size());
    for (std::size_t i = 0; i < count; ++i)
        row[i] = table[indices[i]];
}
