// SPDX-License-Identifier: GPL-3.0-or-later
// One block of samples converted between the C8 and C16 formats, optionally upsampled.
#include "conversion/BlockConversion.h"

#include "conversion/PolyphaseKernel.h"

double convertC8BlockToC16(const std::byte *values, qint64 count, PageAlignedBuffer &output)
{
    if (count <= 0)
        return 0.0;
    const int peak = kernel::c8ToC16(reinterpret_cast<const std::int8_t *>(values),
                                     std::size_t(count), output.append(std::size_t(count) * 2));
    return double(peak) * 0.0078125;
}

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
        peak = sixteenBit ? kernel::c16ToC8(values, n, gain, out)
                          : kernel::c8ToC8(bytes, n, gain, out);
    } else {
        float *block = upsampler.beginBlock(n);
        peak = sixteenBit ? kernel::c16ToFloat(values, n, gain, block)
                          : kernel::c8ToFloat(bytes, n, gain, block);
        const std::size_t whole = n - n % 2;
        if (whole >= 2) {
            auto *out = reinterpret_cast<std::int8_t *>(
                output.append(whole * std::size_t(upsampler.factor)));
            upsampler.finishBlockToC8(whole, out);
        }
    }
    return double(float(peak) / fullScale);
}
