// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks in the sample formats other receivers write (cu8, cf32_le), converted to C8.
#pragma once

#include "conversion/PageAlignedBuffer.h"
#include "conversion/PlaybackUpsampler.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// Appends `count` unsigned 8-bit values as C8, each minus 128, upsampled when the
// upsampler holds a filter. `scratch` is reused from block to block. Returns the largest
// magnitude after the shift, as a fraction of 128.
double convertCU8BlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                           PlaybackUpsampler &upsampler, std::vector<std::byte> &scratch);

// Appends `count` 32-bit little-endian float values as C8: each times 128, upsampled
// when the upsampler holds a filter, clipped to -128 … 127 and rounded, halves to even,
// as the C16 path rounds. A value that is not a number counts as 0, and magnitudes are
// bounded far beyond full scale so that the filter's sums stay finite. Returns the
// largest magnitude as a fraction of full scale (1.0).
double convertCF32BlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                            PlaybackUpsampler &upsampler);
