// SPDX-License-Identifier: GPL-3.0-or-later
// One block of samples converted between the C8 and C16 formats, optionally upsampled.
#pragma once

#include "conversion/PageAlignedBuffer.h"
#include "conversion/PlaybackUpsampler.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// Appends `count` signed 8-bit values as 16-bit little-endian values (v × 256) to
// `output`; returns the block's peak as a fraction of 128.
double convertC8BlockToC16(const std::byte *values, qint64 count, PageAlignedBuffer &output);

// Appends the block as signed 8-bit values: each value times `gain`, upsampled when the
// upsampler holds a filter, clipped to -128 … 127 and rounded. `values` are 16-bit
// little-endian when `sixteenBit`, else 8-bit. Returns the largest input magnitude
// (before gain and upsampling) divided by `fullScale`.
double convertBlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                        bool sixteenBit, PlaybackUpsampler &upsampler, float gain, float fullScale);

// The same conversion for one part of a stream, on any thread and in any order: reads
// only `filter`'s coefficients, and takes the filter's memory from the
// upsamplerHistoryValues values before `values` (the stream's preceding values, zeros
// before its start), which must be readable. Writes count × factor values to `output`,
// exactly as convertBlockToC8 does for them; `scratch` is the calling thread's own.
double convertUnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                       bool sixteenBit, const PlaybackUpsampler &filter, float gain,
                       float fullScale, std::vector<float> &scratch);

// How many of `count` 16-bit little-endian values, times `gain`, round to a value beyond
// -128 … 127, so that the 8-bit copy clips them.
qint64 countClippedToC8(const std::byte *values, qint64 count, float gain);
