// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces a capture's waterfall is drawn from: tiles of columns of mean power over
// time, at one FFT size and one span of samples per column.
#pragma once

#include "capture/CaptureFile.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class FramePower;

inline constexpr int tileColumns = 256;

struct TileKey
{
    int fftSize = 512;
    qint64 pairsPerColumn = 512; // a power of two
    qint64 index = 0;            // tile `index` covers columns [index·256, index·256 + 256)

    qint64 firstPair() const { return index * tileColumns * pairsPerColumn; }
    friend bool operator==(const TileKey &, const TileKey &) = default;
};

struct WaterfallTile
{
    TileKey key;
    bool exact = false; // every frame of every column used, not a sample of them
    int columns = 0;    // columns that lie in the file
    // columns × fftSize linear powers, ascending in frequency (FramePower's scale).
    std::vector<float> power;

    const float *column(int c) const { return power.data() + std::size_t(c) * key.fftSize; }
    std::size_t bytes() const { return power.size() * sizeof(float) + sizeof(*this); }
};

// A column spans pairsPerColumn samples. When that is at least the FFT size, its power is
// the mean of the frames that start in it one after another (at most `framesPerColumn`
// of them spread evenly, all when 0); below, it is the one frame centred on its middle.
// None when a read fails or `cancelled` says so.
std::shared_ptr<WaterfallTile> computeTile(const SampleReader &reader, const TileKey &key,
                                           int framesPerColumn, FramePower &transform,
                                           const std::function<bool()> &cancelled = {});
