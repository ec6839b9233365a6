// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks in the sample formats other receivers write (cu8, cf32_le), converted to C8.
#include "conversion/OtherToolFormats.h"

#include "conversion/BlockConversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 2^24 full-scale steps: no recording comes near it, and 48 taps of it stay finite.
constexpr float largestScaled = 16777216.0f;
// Adding and taking away 1.5 · 2^23 rounds a float below 2^22 to the nearest integer,
// halves to even, without depending on the rounding functions' mode.
constexpr float roundingShifter = 12582912.0f;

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

std::int8_t clippedAndRounded(float value)
{
    const float clipped = std::clamp(value, -128.0f, 127.0f);
    return static_cast<std::int8_t>(static_cast<int>((clipped + roundingShifter) - roundingShifter));
}

} // namespace

double convertCU8BlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                           PlaybackUpsampler &upsampler, std::vector<std::byte> &scratch)
{
    if (count <= 0)
        return 0.0;
    const auto n = std::size_t(count);
    scratch.resize(n);
    // u − 128 in two's complement is u with its top bit flipped.
    std::transform(values, values + n, scratch.begin(),
                   [](std::byte value) { return value ^ std::byte{0x80}; });
    return convertBlockToC8(scratch.data(), count, output, false, upsampler, 1.0f, 128.0f);
}

double convertCF32BlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                            PlaybackUpsampler &upsampler)
{
    if (count <= 0)
        return 0.0;
    const auto n = std::size_t(count);
    float peak = 0.0f;
    if (!upsampler.branches) {
        auto *out = reinterpret_cast<std::int8_t *>(output.append(n));
        for (std::size_t i = 0; i < n; ++i) {
            const float value = scaled(littleEndianFloat(values + 4 * i));
            peak = std::max(peak, std::abs(value));
            out[i] = clippedAndRounded(value);
        }
        return double(peak / 128.0f);
    }
    float *block = upsampler.beginBlock(n);
    for (std::size_t i = 0; i < n; ++i) {
        block[i] = scaled(littleEndianFloat(values + 4 * i));
        peak = std::max(peak, std::abs(block[i]));
    }
    const std::size_t whole = n - n % 2;
    if (whole >= 2) {
        auto *out =
            reinterpret_cast<std::int8_t *>(output.append(whole * std::size_t(upsampler.factor)));
        upsampler.finishBlockToC8(whole, out);
    }
    return double(peak / 128.0f);
}
