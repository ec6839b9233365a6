// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks in the sample formats other receivers write (cu8, cf32_le), converted to C8.
#include "conversion/OtherToolFormats.h"

#include "conversion/BlockConversion.h"
#include "conversion/PolyphaseKernel.h"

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

} // namespace

double convertCU8BlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                           PlaybackUpsampler &upsampler, std::vector<std::byte> &scratch)
{
    if (count <= 0)
        return 0.0;
    const auto n = std::size_t(count);
    if (!upsampler.branches) {
        std::byte *out = output.append(n);
        flipTopBits(values, n, out);
        return double(kernel::c8Peak(reinterpret_cast<const std::int8_t *>(out), n)) / 128.0;
    }
    scratch.resize(n);
    flipTopBits(values, n, scratch.data());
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
