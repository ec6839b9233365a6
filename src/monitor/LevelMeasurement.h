// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of one level measurement: a block of C8 bytes, and a window of blocks.
#pragma once

#include "monitor/SignalLevel.h"

#include <cstddef>
#include <cstdint>

// Every byte counts as one sample value, so blocks need not hold whole I/Q pairs.
struct BlockLevel
{
    float sumOfSquares = 0.0f;
    float largestMagnitude = 0.0f;
    std::int64_t clippedCount = 0; // values below -126.5 or above 126.5
};

// Reduces `count` bytes, each taken as its signed value unscaled, with a single-precision
// block sum of squares.
BlockLevel measureBlock(const std::int8_t *samples, std::size_t count);

// 20·log10(amplitude), floored at -100 dBFS (also for silence).
double levelDBFS(double amplitude);

// Sums the blocks of one measurement window.
class LevelWindow
{
public:
    static constexpr double fullScale = 127.0;

    void add(const BlockLevel &block, std::size_t count);
    bool isEmpty() const { return m_valueCount == 0; }
    // The window's level; only meaningful when it is not empty.
    SignalLevel finish() const;

private:
    std::int64_t m_clippedCount = 0;
    std::int64_t m_valueCount = 0;
    double m_sumOfSquares = 0.0;
    float m_largestMagnitude = 0.0f;
};
