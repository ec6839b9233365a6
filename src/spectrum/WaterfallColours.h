// SPDX-License-Identifier: GPL-3.0-or-later
// Colouring of waterfall rows: dB values through one of a few colour tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Pixels are 0xffRRGGBB, the layout of an RGB32 image's scan line.
using WaterfallPixel = std::uint32_t;

// The maps a waterfall may be drawn in: viridis (the usual one), turbo (a rainbow that
// keeps its lightness smooth, for the most contrast between levels) and a grey scale.
enum class ColourMap { Viridis, Turbo, Grey };

// The 256 colours of the viridis map, dark blue through green to yellow: lightness rises
// evenly with the value, so equal steps in dB look like equal steps, also in grey.
const std::array<WaterfallPixel, 256> &viridisColours();

// The 256 colours of `map`, from the scale's bottom to its top.
const std::array<WaterfallPixel, 256> &colourTable(ColourMap map);

// The table index of `db` between `lowDB` (0) and `highDB` (255), clamped.
std::uint8_t colourIndex(float db, float lowDB, float highDB);

// Colours one row: one pixel per dB value.
void colourRow(std::span<const float> dbValues, float lowDB, float highDB,
               std::span<WaterfallPixel> row, ColourMap map = ColourMap::Viridis);
// The same from indices kept earlier, to recolour history after a change of map.
void colourIndices(std::span<const std::uint8_t> indices, std::span<WaterfallPixel> row);
