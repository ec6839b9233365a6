// SPDX-License-Identifier: GPL-3.0-or-later
// Samples of every format Tidewell reads as floats (full scale 1.0), and back.
#include "capture/SampleDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Rounds halves to even in the default floating-point environment.
template <typename Integer> Integer quantise(float value, float scale, float low, float high)
{
    // Clamping comes before the conversion to Integer, since a float outside the integer's range
    // has no defined result. With scale 128, an input of 1.0 gives 128, is held to 127 and stays
    // in range for an 8-bit value.
    return Integer(std::nearbyint(std::clamp(value * scale, low, high)));
}

} // namespace

void decodeSamples(SampleFormat format, const std::byte *bytes, std::size_t pairs, float *values)
{
    const std::size_t count = 2 * pairs;
    switch (format) {
    case SampleFormat::C8: {
        const auto *in = reinterpret_cast<const std::int8_t *>(bytes);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = float(in[i]) * (1.0f / 128.0f);
        return;
    }
    case SampleFormat::CU8: {
        const auto *in = reinterpret_cast<const std::uint8_t *>(bytes);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = (float(in[i]) - 128.0f) * (1.0f / 128.0f);
        return;
    }
    case SampleFormat::C16:
        for (std::size_t i = 0; i < count; ++i) {
            std::int16_t v;
            // Copied rather than read through a cast pointer, because the bytes need not be
            // aligned for a 16-bit value.
            std::memcpy(&v, bytes + 2 * i, 2);
            values[i] = float(v) * (1.0f / 32768.0f);
        }
        return;
    case SampleFormat::CF32:
        for (std::size_t i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, bytes + 4 * i, 4);
            // A single NaN would spread to every bin of the frame it is transformed in. Infinities
            // pass through as they are.
            values[i] = std::isnan(v) ? 0.0f : v;
        }
        return;
    }
}

void encodeSamples(SampleFormat format, const float *values, std::size_t pairs, std::byte *bytes)
{
    const std::size_t count = 2 * pairs;
    switch (format) {
    case SampleFormat::C8: {
        auto *out = reinterpret_cast<std::int8_t *>(bytes);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = quantise<std::int8_t>(values[i], 128.0f, -128.0f, 127.0f);
        return;
    }
    case SampleFormat::CU8: {
        auto *out = reinterpret_cast<std::uint8_t *>(bytes);
        // Quantised as an int and only then moved up by 128, so the sum fits: -1.0 becomes 0, 0.0
        // becomes 128 and 1.0 becomes 255.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::uint8_t(quantise<int>(values[i], 128.0f, -128.0f, 127.0f) + 128);
        return;
    }
    case SampleFormat::C16:
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = quantise<std::int16_t>(values[i], 32768.0f, -32768.0f, 32767.0f);
            std::memcpy(bytes + 2 * i, &v, 2);
        }
        return;
    case SampleFormat::CF32:
        // No clipping and no NaN replacement here, so values beyond full scale are kept.
        std::memcpy(bytes, values, count * sizeof(float));
        return;
    }
}
