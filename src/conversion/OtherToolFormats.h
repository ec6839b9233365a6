// SPDX-License-Identifier: GPL-3.0-or-later
// Units of a stream in the sample formats other receivers write (cu8, cf32_le), converted
// to C8 the way convertUnitToC8 converts the radio's own.
#pragma once

#include "conversion/PlaybackUpsampler.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <vector>

// Unsigned 8-bit values, each minus 128, upsampled when `filter` holds branches. As with
// convertUnitToC8, the upsamplerHistoryValues values before `values` are readable (the
// stream's preceding values, 0x80 before its start), `output` takes count × factor values,
// and `scratch` is the calling thread's own. Returns the largest magnitude after the
// shift, as a fraction of 128.
double convertCU8UnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                          const PlaybackUpsampler &filter, std::vector<float> &scratch);

// 32-bit little-endian float values, each times 128, upsampled when `filter` holds
// branches, clipped to -128 … 127 and rounded, halves to even, as the C16 path rounds.
// A value that is not a number counts as 0, and magnitudes are bounded far beyond full
// scale so that the filter's sums stay finite. The history before `values` is readable as
// above (zeros before the stream's start). Returns the largest magnitude as a fraction of
// full scale (1.0).
double convertCF32UnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                           const PlaybackUpsampler &filter, std::vector<float> &scratch);

// How many of `count` such float values, times 128, round to a value beyond -128 … 127,
// so that the 8-bit copy clips them (a value that is not a number does not clip).
qint64 countCF32ClippedToC8(const std::byte *values, std::size_t count);
