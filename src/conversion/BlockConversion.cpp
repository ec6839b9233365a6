// SPDX-License-Identifier: GPL-3.0-or-later
// One block of samples converted between the C8 and C16 formats, optionally upsampled.
#include "conversion/BlockConversion.h"

#include "conversion/KernelThreads.h"
#include "conversion/PolyphaseKernel.h"

#include <algorithm>
#include <cstring>
#include <vector>

double convertC8BlockToC16(const std::byte *values, qint64 count, PageAlignedBuffer &output)
{
    if (count <= 0)
        return 0.0;
    const int peak = kernel::c8ToC16(reinterpret_cast<const std::int8_t *>(values),
                                     std::size_t(count), output.append(std::size_t(count) * 2));
    return double(peak) * 0.0078125;
}

namespace {

// Without a filter: each value times the gain, clipped and rounded.
int convertWithoutFilter(const std::byte *values, std::size_t n, std::int8_t *out, bool sixteenBit,
                         float gain)
{
    const auto *bytes = reinterpret_cast<const std::int8_t *>(values);
    // Dividing by 256 is exact in floats, so integers give the same result faster.
    if (sixteenBit && gain == 0.00390625f)
        return kernel::c16To8Bits(values, n, out);
    if (sixteenBit)
        return kernel::c16ToC8(values, n, gain, out);
    if (gain == 1.0f) {
        // Every 8-bit value times 1 is already an integer in range.
        std::memcpy(out, bytes, n);
        return kernel::c8Peak(bytes, n);
    }
    return kernel::c8ToC8(bytes, n, gain, out);
}

int toFloat(const std::byte *values, std::size_t count, bool sixteenBit, float gain, float *out)
{
    return sixteenBit
               ? kernel::c16ToFloat(values, count, gain, out)
               : kernel::c8ToFloat(reinterpret_cast<const std::int8_t *>(values), count, gain, out);
}

// Values filtered per piece of a unit: their floats stay in the first-level cache
// between their conversion and the filter, instead of making a pass through memory.
constexpr std::size_t pieceValues = kernel::tileValues * 64;

} // namespace

double convertBlockToC8(const std::byte *values, qint64 count, PageAlignedBuffer &output,
                        bool sixteenBit, PlaybackUpsampler &upsampler, float gain, float fullScale)
{
    if (count <= 0)
        return 0.0;
    const auto n = std::size_t(count);
    const auto *bytes = reinterpret_cast<const std::int8_t *>(values);
    int peak = 0;
    if (!upsampler.branches) {
        auto *out = reinterpret_cast<std::int8_t *>(output.append(n));
        peak = convertWithoutFilter(values, n, out, sixteenBit, gain);
    } else {
        float *block = upsampler.beginBlock(n);
        // Converted in parts on the kernel threads too: on one thread alone this would
        // take a good share of a block's time once the filter runs on every core.
        const std::size_t parts =
            kernelPartsFor(n * std::size_t(upsampler.factor), upsampler.threadCount, n / 2);
        std::vector<int> peaks(parts);
        runKernelParts(parts, [&](std::size_t part) {
            const std::size_t first = n * part / parts;
            const std::size_t count = n * (part + 1) / parts - first;
            peaks[part] = sixteenBit
                              ? kernel::c16ToFloat(values + 2 * first, count, gain, block + first)
                              : kernel::c8ToFloat(bytes + first, count, gain, block + first);
        });
        peak = *std::max_element(peaks.begin(), peaks.end());
        const std::size_t whole = n - n % 2;
        if (whole >= 2) {
            auto *out = reinterpret_cast<std::int8_t *>(
                output.append(whole * std::size_t(upsampler.factor)));
            upsampler.finishBlockToC8(whole, out);
        }
    }
    return double(float(peak) / fullScale);
}

qint64 countClippedToC8(const std::byte *values, qint64 count, float gain)
{
    // Rounding takes halves to even: 127.5 becomes 128, which clips; -128.5 becomes -128.
    qint64 clipped = 0;
    for (qint64 i = 0; i < count; ++i) {
        const auto low = std::uint8_t(values[2 * i]);
        const auto high = std::uint8_t(values[2 * i + 1]);
        const float scaled = float(std::int16_t(std::uint16_t(low | high << 8))) * gain;
        clipped += scaled >= 127.5f || scaled < -128.5f;
    }
    return clipped;
}

double convertUnitToC8(const std::byte *values, std::size_t count, std::int8_t *output,
                       bool sixteenBit, const PlaybackUpsampler &filter, float gain,
                       float fullScale, std::vector<float> &scratch)
{
    if (count == 0)
        return 0.0;
    if (!filter.branches)
        return double(float(convertWithoutFilter(values, count, output, sixteenBit, gain)) /
                      fullScale);
    const std::size_t valueSize = sixteenBit ? 2 : 1;
    const auto factor = std::size_t(filter.factor);
    constexpr std::size_t history = upsamplerHistoryValues;
    scratch.resize(history + pieceValues + kernel::workingPadding);
    int peak = 0;
    for (std::size_t done = 0; done + 2 <= count; done += pieceValues) {
        const std::size_t n = std::min(pieceValues, count - done) / 2 * 2;
        const std::byte *piece = values + done * valueSize;
        toFloat(piece - history * valueSize, history, sixteenBit, gain, scratch.data());
        peak = std::max(peak, toFloat(piece, n, sixteenBit, gain, scratch.data() + history));
        const std::size_t tiles = (n + kernel::tileValues - 1) / kernel::tileValues;
        kernel::filterToC8(scratch.data(), n, filter.kernelCoefficients().data(), filter.factor, 0,
                           tiles, output + done * factor);
    }
    return double(float(peak) / fullScale);
}
