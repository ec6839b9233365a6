// SPDX-License-Identifier: GPL-3.0-or-later
// Samples of every format Tidewell reads as floats (full scale 1.0), and back.
#pragma once

#include "conversion/SampleFormats.h"

#include <cstddef>

// Decodes `pairs` I/Q pairs of `format` into 2 × pairs interleaved floats: C8 / 128,
// C16 / 32768, CU8 (v − 128) / 128, CF32 as it stands (a value that is not a number
// becomes 0).
void decodeSamples(SampleFormat format, const std::byte *bytes, std::size_t pairs, float *values);

// Encodes 2 × pairs interleaved floats as `format`, the inverse of decodeSamples: integer
// formats round halves to even and clip to their range, as the playback conversion does.
void encodeSamples(SampleFormat format, const float *values, std::size_t pairs, std::byte *bytes);
