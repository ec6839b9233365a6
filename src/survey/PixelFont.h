// SPDX-License-Identifier: GPL-3.0-or-later
// A 5×7 pixel font for the labels of pictures drawn without a windowing library (the
// converter's PNGs), and the same pictures saved from the window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct PixelCanvas
{
    std::span<std::uint32_t> pixels; // rows of `width` pixels 0xffRRGGBB
    int width = 0;
    int height = 0;

    void fill(int x, int y, int w, int h, std::uint32_t colour);
    void set(int x, int y, std::uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
    }
};

namespace pixelfont {
inline constexpr int glyphWidth = 5;
inline constexpr int glyphHeight = 7;
inline constexpr int advance = 6; // a column of space between glyphs

// Width of `text` drawn at `scale` (each font pixel a square of scale × scale).
int textWidth(std::string_view text, int scale);
// Draws `text` with its top left corner at (x, y); characters the font lacks show as
// a box.
void drawText(PixelCanvas &canvas, int x, int y, std::string_view text, std::uint32_t colour,
              int scale);
} // namespace pixelfont
