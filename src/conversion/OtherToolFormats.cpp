// SPDX-License-Identifier: GPL-3.0-or-later
// Units of a stream in the sample formats other receivers write (cu8, cf32_le), converted
// to C8 the way convertUnitToC8 converts the radio's own.
#include "conversion/OtherToolFormats.h"

#include "conversion/BlockConversion.h"
#include "conversion/PolyphaseKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// 2^24 full-scale steps: no recording comes near it, and 48 taps of it stay finite.
constexpr float largestScaled = 16777216.0f;
// Adding and taking away 1.5 · 2^23 rounds a float below 2^22 to the nearest integer,
// halves to even, without depending on the rounding functions' mode.
constexpr float roundingShifter = 12582912.0f;
// Values filtered per piece, as convertUnitToC8 does, so that their floats stay in the
// first-level cache between their conversion and the filter.
constexpr std::size_t pieceValues = kernel::tileValues * 64;
constexpr std::size_t history = upsamplerHistoryValues;

// u − 128 in two's complement is u with its top bit flipped: eight values at a time.
void flipTopBits(const std::byte *in, std::size_t count, std::byte *out)
{
    constexpr std::uint64_t topBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, in + i, 8);
        word ^= topBits;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < count; ++i)
        out[i] = in[i] ^ std::byte{0x80};
}

float littleEndianFloat(const std::byte *bytes)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    if constexpr (std::endian::native == std::endian::big)
        bits = (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24);
    return std::bit_cast<float>(bits);
}

// The value times 128, a NaN as 0 and everything bounded (an infinity too).
float scaled(float value)
{
    const float times = value * 128.0f;
    if (std::isnan(times))
        return 0.0f;
    return std::clamp(times, -largestScaled, largestScaled);
}

// Scales `count` floats into `out`; returns the largest scaled magnitude.
float scaleFloats(const std::byte *values, std::size_t count, float *out)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = scaled(littleEndianFloat(values + 4 * i));
        peak = std::max(peak, std::abs(out[i]));
    }
    return peak;
}

std::int8_t clippedAndRounded(float value)
{
    const float clipped = std::clamp(value, -128.0f, 127.0f);
    return static_cast<std::int8_t>(
        static_cast<int>((clipped + roundingShifter) - roundingShifter));
}

} // namespace

double convertCU8UnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                          const PlaybackUpsampler &filter, std::vector<float> &scratch)
{
    if (count == 0)
        return 0.0;
    auto *out = reinterpret_cast<std::byte *>(output);
    if (!filter.branches) {
        flipTopBits(values, count, out);
        return double(kernel::c8Peak(output, count)) / 128.0;
    }
    // The filter reads the shifted history too.
    thread_local std::vector<std::byte> shifted;
    shifted.resize(history + count);
    flipTopBits(values - history, history + count, shifted.data());
    return convertUnitToC8(shifted.data() + history, count, output, false, filter, 1.0f, 128.0f,
                           scratch);
}

double convertCF32UnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                           const PlaybackUpsampler &filter, std::vector<float> &scratch)
{
    if (count == 0)
        return 0.0;
    float peak = 0.0f;
    if (!filter.branches) {
        for (std::size_t i = 0; i < count; ++i) {
            const float value = scaled(littleEndianFloat(values + 4 * i));
            peak = std::max(peak, std::abs(value));
            output[i] = clippedAndRounded(value);
        }
        return double(peak / 128.0f);
    }
    const auto factor = std::size_t(filter.factor);
    scratch.resize(history + pieceValues + kernel::workingPadding);
    for (std::size_t done = 0; done + 2 <= count; done += pieceValues) {
        const std::size_t n = std::min(pieceValues, count - done) / 2 * 2;
        const std::byte *piece = values + done * 4;
        scaleFloats(piece - history * 4, history, scratch.data());
        peak = std::max(peak, scaleFloats(piece, n, scratch.data() + history));
        std::fill_n(scratch.data() + history + n, kernel::workingPadding, 0.0f);
        const std::size_t tiles = (n + kernel::tileValues - 1) / kernel::tileValues;
        kernel::filterToC8(scratch.data(), n, filter.kernelCoefficients().data(), filter.factor, 0,
                           tiles, output + done * factor);
    }
    return double(peak / 128.0f);
}

qint64 countCF32ClippedToC8(const std::byte *values, std::size_t count)
{
    // Rounding takes halves to even: 127.5 becomes 128, which clips; -128.5 becomes -128.
    qint64 clipped = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float value = scaled(littleEndianFloat(values + 4 * i));
        clipped += value >= 127.5f || value < -128.5f;
    }
    return clipped;
}
