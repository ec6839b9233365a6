// SPDX-License-Identifier: GPL-3.0-or-later
// The vectorised inner loops of the sample conversions, built for several instruction sets.
#include "conversion/PolyphaseKernel.h"

#include "conversion/PlaybackUpsampler.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

// Built for the baseline instruction set only, the filter runs at about half the speed
// it reaches with AVX2 and FMA, so each entry point is compiled for several sets and
// the loader picks the best one the processor has.
// ThreadSanitizer crashes in the loader's resolver of such clones, before it is ready.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TIDEWELL_NO_CLONES
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define TIDEWELL_NO_CLONES
#endif
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute) &&                         \
    !defined(TIDEWELL_NO_CLONES)
#if __has_attribute(target_clones)
#define TIDEWELL_KERNEL [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
#endif
#ifndef TIDEWELL_KERNEL
#define TIDEWELL_KERNEL
#endif

namespace kernel {
namespace {

constexpr int taps = upsamplerTapsPerBranch;

// Clips to -128 … 127, then rounds to the nearest integer (halves to even): adding and
// taking away 1.5 · 2^23 leaves a float with no fraction bits, and vectorises on every
// instruction set, unlike the library's rounding functions.
[[gnu::always_inline]] inline std::int8_t roundToC8(float value)
{
    value = value < -128.0f ? -128.0f : value;
    value = value > 127.0f ? 127.0f : value;
    constexpr float shifter = 12582912.0f;
    const float rounded = (value + shifter) - shifter;
    return static_cast<std::int8_t>(static_cast<int>(rounded));
}

[[gnu::always_inline]] inline float keepFloat(float value)
{
    return value;
}

// Eight floats in one register of AVX2 (two of the baseline set). Plain loops over
// several branches were vectorised across the branches with shuffles, at a third of
// this speed, so the register tiling is spelled out with the compilers' vector type.
using Vector = float __attribute__((vector_size(32)));
// The same register seen as four I/Q pairs.
using Pairs = double __attribute__((vector_size(32)));
constexpr std::size_t vectorValues = sizeof(Vector) / sizeof(float);
constexpr std::size_t vectorPairs = vectorValues / 2;

// V vectors of the working array (4·V input samples) through B branches: the B × V
// accumulators stay in registers for all 48 taps, and each load of the working array
// serves every branch. The first `Stored` branches are written; a group may be padded.
template <qint64 B, std::size_t V, qint64 Stored, typename Out, typename Convert>
[[gnu::always_inline]] inline void
filterGroup(const float *x, const float *coefficients, std::size_t firstSample, std::size_t samples,
            qint64 factor, qint64 firstBranch, Out *output, Convert convert)
{
    Vector acc[B][V] = {};
    for (int t = 0; t < taps; ++t) {
        float c[B];
#pragma GCC unroll 4
        for (qint64 b = 0; b < B; ++b)
            c[b] = coefficients[t * B + b];
            // Fully unrolled, so that every vector lives in a register: a loop here copied
            // the values through the stack and stalled on every load.
#pragma GCC unroll 8
        for (std::size_t v = 0; v < V; ++v) {
            Vector values;
            std::memcpy(&values, x + 2 * t + v * vectorValues, sizeof(Vector));
#pragma GCC unroll 4
            for (qint64 b = 0; b < B; ++b)
                acc[b][v] += values * c[b];
        }
    }

    // In the output, the pairs of one input sample's branches are neighbours: transpose
    // the accumulators (branch-major) into runs of B pairs per sample.
    constexpr std::size_t S = V * vectorPairs;
    alignas(sizeof(Vector)) float runs[S][2 * B];
#pragma GCC unroll 8
    for (std::size_t v = 0; v < V; ++v) {
        if constexpr (B == 4) {
            Pairs a[4];
            for (qint64 b = 0; b < 4; ++b)
                std::memcpy(&a[b], &acc[b][v], sizeof(Pairs));
            const Pairs t0 = __builtin_shufflevector(a[0], a[1], 0, 4, 2, 6);
            const Pairs t1 = __builtin_shufflevector(a[0], a[1], 1, 5, 3, 7);
            const Pairs t2 = __builtin_shufflevector(a[2], a[3], 0, 4, 2, 6);
            const Pairs t3 = __builtin_shufflevector(a[2], a[3], 1, 5, 3, 7);
            const Pairs r[4] = {__builtin_shufflevector(t0, t2, 0, 1, 4, 5),
                                __builtin_shufflevector(t1, t3, 0, 1, 4, 5),
                                __builtin_shufflevector(t0, t2, 2, 3, 6, 7),
                                __builtin_shufflevector(t1, t3, 2, 3, 6, 7)};
            std::memcpy(runs[4 * v], r, sizeof(r));
        } else if constexpr (B == 2) {
            Pairs a[2];
            for (qint64 b = 0; b < 2; ++b)
                std::memcpy(&a[b], &acc[b][v], sizeof(Pairs));
            const Pairs r[2] = {__builtin_shufflevector(a[0], a[1], 0, 4, 1, 5),
                                __builtin_shufflevector(a[0], a[1], 2, 6, 3, 7)};
            std::memcpy(runs[4 * v], r, sizeof(r));
        } else {
            static_assert(B == 1);
            std::memcpy(runs[4 * v], &acc[0][v], sizeof(Vector));
        }
    }
    Out converted[S][2 * B];
    for (std::size_t i = 0; i < S; ++i)
        for (std::size_t j = 0; j < 2 * B; ++j)
            converted[i][j] = convert(runs[i][j]);
    for (std::size_t s = 0; s < samples; ++s) {
        Out *out =
            output + 2 * ((firstSample + s) * std::size_t(factor) + std::size_t(firstBranch));
        std::memcpy(out, converted[s], 2 * Stored * sizeof(Out));
    }
}

// One tile through one group of branches, in as many passes as the registers allow:
// with fewer branches, more values fit at once.
template <qint64 B, qint64 Stored, typename Out, typename Convert>
[[gnu::always_inline]] inline void
filterTile(const float *x, const float *coefficients, std::size_t firstSample, std::size_t samples,
           qint64 factor, qint64 firstBranch, Out *output, Convert convert)
{
    // Eight accumulators; more spilled registers and ran slower.
    constexpr std::size_t V = B <= 2 ? 4 : 2;
    constexpr std::size_t pass = V * vectorPairs;
    static_assert(tileValues % (2 * pass) == 0);
    for (std::size_t done = 0; done < samples; done += pass)
        filterGroup<B, V, Stored>(x + 2 * done, coefficients, firstSample + done,
                                  std::min(pass, samples - done), factor, firstBranch, output,
                                  convert);
}

template <typename Out, typename Convert>
[[gnu::always_inline]] inline void
filterRange(const float *working, std::size_t valueCount, const float *coefficients, qint64 factor,
            std::size_t firstTile, std::size_t endTile, Out *output, Convert convert)
{
    const qint64 whole = factor / branchGroup * branchGroup;
    for (std::size_t tile = firstTile; tile < endTile; ++tile) {
        const std::size_t first = tile * tileValues;
        const std::size_t samples = std::min(tileValues, valueCount - first) / 2;
        const float *x = working + first;
        const float *group = coefficients;
        for (qint64 p = 0; p < whole; p += branchGroup) {
            filterTile<4, 4>(x, group, first / 2, samples, factor, p, output, convert);
            group += taps * branchGroup;
        }
        switch (factor - whole) {
        case 3:
            filterTile<4, 3>(x, group, first / 2, samples, factor, whole, output, convert);
            break;
        case 2:
            filterTile<2, 2>(x, group, first / 2, samples, factor, whole, output, convert);
            break;
        case 1:
            filterTile<1, 1>(x, group, first / 2, samples, factor, whole, output, convert);
            break;
        default:
            break;
        }
    }
}

template <typename Load>
[[gnu::always_inline]] inline int toC8(std::size_t count, float gain, std::int8_t *output,
                                       Load load)
{
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int value = load(i);
        peak = std::max(peak, value < 0 ? -value : value);
        output[i] = roundToC8(float(value) * gain);
    }
    return peak;
}

template <typename Load>
[[gnu::always_inline]] inline int toFloat(std::size_t count, float gain, float *output, Load load)
{
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int value = load(i);
        peak = std::max(peak, value < 0 ? -value : value);
        output[i] = float(value) * gain;
    }
    return peak;
}

[[gnu::always_inline]] inline int load16(const std::byte *values, std::size_t i)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::int16_t value;
        std::memcpy(&value, values + 2 * i, sizeof(value));
        return value;
    } else {
        return qFromLittleEndian<qint16>(values + 2 * i);
    }
}

} // namespace

TIDEWELL_KERNEL void filterToFloat(const float *working, std::size_t valueCount,
                                   const float *coefficients, qint64 factor, std::size_t firstTile,
                                   std::size_t endTile, float *output)
{
    filterRange(working, valueCount, coefficients, factor, firstTile, endTile, output, keepFloat);
}

TIDEWELL_KERNEL void filterToC8(const float *working, std::size_t valueCount,
                                const float *coefficients, qint64 factor, std::size_t firstTile,
                                std::size_t endTile, std::int8_t *output)
{
    filterRange(working, valueCount, coefficients, factor, firstTile, endTile, output, roundToC8);
}

TIDEWELL_KERNEL int c8ToC16(const std::int8_t *values, std::size_t count, std::byte *output)
{
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int value = values[i];
        peak = std::max(peak, value < 0 ? -value : value);
        qToLittleEndian<qint16>(qint16(value * 256), output + 2 * i);
    }
    return peak;
}

TIDEWELL_KERNEL int c8Peak(const std::int8_t *values, std::size_t count)
{
    // Smallest and largest apart: the magnitude of -128 does not fit 8 bits.
    std::int8_t smallest = 0;
    std::int8_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        smallest = std::min(smallest, values[i]);
        largest = std::max(largest, values[i]);
    }
    return std::max(int(largest), -int(smallest));
}

TIDEWELL_KERNEL int c8ToC8(const std::int8_t *values, std::size_t count, float gain,
                           std::int8_t *output)
{
    return toC8(count, gain, output, [values](std::size_t i) { return int(values[i]); });
}

TIDEWELL_KERNEL int c16ToC8(const std::byte *values, std::size_t count, float gain,
                            std::int8_t *output)
{
    return toC8(count, gain, output, [values](std::size_t i) { return load16(values, i); });
}

TIDEWELL_KERNEL int c16To8Bits(const std::byte *values, std::size_t count, std::int8_t *output)
{
    // Kept in 16 bits throughout, so that each vector holds as many values as it can;
    // smallest and largest apart, since the magnitude of -32768 does not fit.
    std::int16_t smallest = 0;
    std::int16_t largest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = std::int16_t(load16(values, i));
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
        // value = 256·whole + fraction; round to nearest, halves to even, as the float path.
        const auto whole = std::int16_t(value >> 8);
        const auto fraction = std::int16_t(value & 255);
        const bool up = fraction > 128 || (fraction == 128 && (whole & 1));
        output[i] = static_cast<std::int8_t>(std::min<std::int16_t>(std::int16_t(whole + up), 127));
    }
    return std::max(int(largest), -int(smallest));
}

TIDEWELL_KERNEL int c8ToFloat(const std::int8_t *values, std::size_t count, float gain,
                              float *output)
{
    return toFloat(count, gain, output, [values](std::size_t i) { return int(values[i]); });
}

TIDEWELL_KERNEL int c16ToFloat(const std::byte *values, std::size_t count, float gain,
                               float *output)
{
    return toFloat(count, gain, output, [values](std::size_t i) { return load16(values, i); });
}

} // namespace kernel
