// SPDX-License-Identifier: GPL-3.0-or-later
// The vectorised inner loops of the sample conversions, built for several instruction sets.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace kernel {

// Taps of each polyphase branch; the working array starts with the 2·(tapsPerBranch − 1)
// values of history.
inline constexpr int tapsPerBranch = 48;

// Values per register tile: a tile of the working array is filtered by every branch at once.
inline constexpr std::size_t tileValues = 96;
// Branches filtered together, sharing the loads of the working array; the last group
// holds what is left over, one to four branches.
inline constexpr qint64 branchGroup = 4;

// Zero padding the working array needs after its last value.
inline constexpr std::size_t workingPadding = tileValues;

// Filters the tiles [firstTile, endTile) of `working` (the 94 history values, then
// `valueCount` block values, then the padding) with the grouped coefficients, writing
// output value 2·(k·factor + p) + c for input sample k, branch p and component c. Only
// the output values of those tiles' samples are written, at every instruction-set level:
// disjoint ranges of tiles may be filtered in any order, on any threads at once.
void filterToFloat(const float *working, std::size_t valueCount, const float *coefficients,
                   qint64 factor, std::size_t firstTile, std::size_t endTile, float *output);
void filterToC8(const float *working, std::size_t valueCount, const float *coefficients,
                qint64 factor, std::size_t firstTile, std::size_t endTile, std::int8_t *output);

// Block conversions without filtering. Each returns the largest input magnitude.
int c8ToC16(const std::int8_t *values, std::size_t count, std::byte *output);
int c8Peak(const std::int8_t *values, std::size_t count);
int c8ToC8(const std::int8_t *values, std::size_t count, float gain, std::int8_t *output);
int c16ToC8(const std::byte *values, std::size_t count, float gain, std::int8_t *output);
// The same as c16ToC8 with a gain of 1/256, in integers.
int c16To8Bits(const std::byte *values, std::size_t count, std::int8_t *output);
int c8ToFloat(const std::int8_t *values, std::size_t count, float gain, float *output);
int c16ToFloat(const std::byte *values, std::size_t count, float gain, float *output);

} // namespace kernel
