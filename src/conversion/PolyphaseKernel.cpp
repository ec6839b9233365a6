// SPDX-License-Identifier: GPL-3.0-or-later
// The vectorised inner loops of the sample conversions, built for several instruction sets.
#include "conversion/PolyphaseKernel.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

// Built for the baseline instruction set only, the filter runs at about half the speed
// it reaches with AVX2 and FMA, so each entry point is built for several sets and the
// best one the processor has is picked at run time.
#include "CpuDispatch.h"

// GCC spills vector registers in the filter's inner loop unless empty asm statements keep
// the values in registers. Clang allocates them well without, and checks an asm operand
// against the instruction set of the function it is written in, before inlining; elsewhere
// than x86 the register class does not exist.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TIDEWELL_PIN_VECTORS
#endif

// The C8 output on the x86 levels uses the processors' minimum, conversion and saturating
// packs, which no portable code compiles to. GCC checks its builtins where the code ends
// up, after inlining; Clang where they are written, so there they carry AVX2 themselves,
// which the x86 levels' filters that call them have.
#ifdef TIDEWELL_X86_LEVELS
#include <immintrin.h>
#if defined(__clang__)
#define TIDEWELL_X86_INLINE [[gnu::target("avx2")]] inline
#else
#define TIDEWELL_X86_INLINE [[gnu::always_inline]] inline
// Outside the x86 levels' functions GCC warns of the builtins' vector results, which
// never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#endif

namespace kernel {
namespace {

constexpr int taps = tapsPerBranch;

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

// Eight floats in one register of AVX2 (two of the baseline set). Plain loops over
// several branches were vectorised across the branches with shuffles, at a third of
// this speed, so the register tiling is spelled out with the compilers' vector type.
using Vector = float __attribute__((vector_size(32)));
// Two I/Q pairs.
using Quad = float __attribute__((vector_size(16)));
using Bytes16 = std::int8_t __attribute__((vector_size(16)));
using Bytes32 = std::int8_t __attribute__((vector_size(32)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));
using Words32 = std::uint32_t __attribute__((vector_size(32)));
using Words64 = std::uint64_t __attribute__((vector_size(32)));
constexpr std::size_t vectorValues = sizeof(Vector) / sizeof(float);
constexpr std::size_t vectorPairs = vectorValues / 2;

// Twelve accumulators: a fused multiply-add takes four cycles and two start per cycle,
// so eight would leave the units idle on any delay, and more do not fit the registers.
constexpr std::size_t accumulators = 12;
constexpr std::size_t vectorsFor(qint64 branches)
{
    return accumulators / std::size_t(branches);
}
// Input samples one pass of B branches covers.
constexpr std::size_t passSamples(qint64 branches)
{
    return vectorsFor(branches) * vectorPairs;
}
static_assert(tileValues % (2 * passSamples(1)) == 0 && tileValues % (2 * passSamples(2)) == 0 &&
              tileValues % (2 * passSamples(3)) == 0 && tileValues % (2 * passSamples(4)) == 0);

// V vectors of the working array (4·V input samples) through B branches: the B × V
// accumulators stay in registers for all 48 taps, and each load of the working array
// serves every branch.
template <qint64 B, std::size_t V, bool Pinned>
[[gnu::always_inline]] inline void accumulate(const float *x, const float *coefficients,
                                              Vector (&acc)[B][V])
{
    for (int t = 0; t < taps; ++t) {
        const float *row = x + 2 * t;
        if constexpr (V <= 3) {
            // Few vectors: load them all, then broadcast one coefficient at a time.
            Vector values[V];
            // Fully unrolled, so that every vector lives in a register: a loop here copied
            // the values through the stack and stalled on every load.
#pragma GCC unroll 12
            for (std::size_t v = 0; v < V; ++v)
                std::memcpy(&values[v], row + v * vectorValues, sizeof(Vector));
#pragma GCC unroll 4
            for (qint64 b = 0; b < B; ++b) {
                const float c = coefficients[t * B + b];
#pragma GCC unroll 12
                for (std::size_t v = 0; v < V; ++v)
                    acc[b][v] += values[v] * c;
            }
        } else {
            // Many vectors: keep the coefficients and load each vector once, for every
            // branch. Short of registers, the compiler turns each use into a load of its
            // own, twice to four times the loads the processor can do alongside; where the
            // vector is known to be one register, the empty asm keeps it in one.
            float c[B];
#pragma GCC unroll 4
            for (qint64 b = 0; b < B; ++b)
                c[b] = coefficients[t * B + b];
#pragma GCC unroll 12
            for (std::size_t v = 0; v < V; ++v) {
                Vector values;
                std::memcpy(&values, row + v * vectorValues, sizeof(Vector));
#if defined(TIDEWELL_PIN_VECTORS)
                if constexpr (Pinned)
                    asm("" : "+x"(values));
#endif
#pragma GCC unroll 4
                for (qint64 b = 0; b < B; ++b)
                    acc[b][v] += values * c[b];
            }
        }
    }
}

// Byte i of the packed run of four samples through B branches (I/Q bytes, sample-major)
// taken from the concatenation of the branches' eight bytes each.
constexpr int packedByte(qint64 B, int i)
{
    const int run = 2 * int(B);
    const int s = i / run;
    const int b = (i % run) / 2;
    return s < 4 ? 8 * b + 2 * s + i % 2 : 0;
}

// The low byte of each of a vector's eight 32-bit values, for k < 8 from `a`, then `b`.
constexpr int lowByte(int k)
{
    return k < 8 ? 4 * k : 32 + 4 * (k - 8);
}

template <qint64 B, std::size_t... I>
[[gnu::always_inline]] inline void packRun(const Bytes32 (&raw)[B], std::index_sequence<I...>,
                                           Bytes32 &packed)
{
    const Bytes16 low = __builtin_shufflevector(
        raw[0], raw[B > 1 ? 1 : 0], lowByte(0), lowByte(1), lowByte(2), lowByte(3), lowByte(4),
        lowByte(5), lowByte(6), lowByte(7), lowByte(8), lowByte(9), lowByte(10), lowByte(11),
        lowByte(12), lowByte(13), lowByte(14), lowByte(15));
    if constexpr (B <= 2) {
        packed = __builtin_shufflevector(low, low, packedByte(B, I)...);
    } else {
        const Bytes16 high = __builtin_shufflevector(
            raw[2], raw[B > 3 ? 3 : 2], lowByte(0), lowByte(1), lowByte(2), lowByte(3), lowByte(4),
            lowByte(5), lowByte(6), lowByte(7), lowByte(8), lowByte(9), lowByte(10), lowByte(11),
            lowByte(12), lowByte(13), lowByte(14), lowByte(15));
        packed = __builtin_shufflevector(low, high, packedByte(B, I)...);
    }
}

// The constants of roundToC8 for vectors.
struct Rounding
{
    Vector low = {-128, -128, -128, -128, -128, -128, -128, -128};
    Vector high = {127, 127, 127, 127, 127, 127, 127, 127};
    Vector shifter = {12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f,
                      12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f};
};

// Clipped to -128 … 127 and rounded as roundToC8 does, kept as vectors: after adding
// 1.5 · 2^23 the low byte of each float's bits is the rounded value in two's complement.
[[gnu::always_inline]] inline void roundToC8(const Vector &accumulated, const Rounding &k,
                                             Bytes32 &raw)
{
    Vector value = accumulated;
    // In this order the compares map onto the processors' maximum and minimum.
    value = value > k.low ? value : k.low;
    value = value < k.high ? value : k.high;
    value += k.shifter;
    std::memcpy(&raw, &value, sizeof(raw));
}

#ifdef TIDEWELL_X86_LEVELS
// The nearest integer, halves to even, of each value clipped to 127 at most. A NaN stays
// a NaN, and it or a value below the integers' range converts to the smallest integer:
// the saturating packs below take all of these to -128, as roundToC8 does.
TIDEWELL_X86_INLINE void roundX86(const Vector &value, __v8si &rounded)
{
    constexpr Vector high = {127, 127, 127, 127, 127, 127, 127, 127};
    // high < value ? high : value, so the value where either is a NaN.
    rounded = __builtin_ia32_cvtps2dq256(__builtin_ia32_minps256(high, value));
}

// Bytes a0 a1 b0 b1 c0 c1 d0 d1 | a2 a3 b2 b3 c2 c3 d2 d3, each an I/Q pair: a vector's
// four samples two per 128-bit half.
TIDEWELL_X86_INLINE void packX86(const Vector &a, const Vector &b, const Vector &c, const Vector &d,
                                 __v32qi &bytes)
{
    __v8si rounded[4];
    roundX86(a, rounded[0]);
    roundX86(b, rounded[1]);
    roundX86(c, rounded[2]);
    roundX86(d, rounded[3]);
    bytes = __builtin_ia32_packsswb256(__builtin_ia32_packssdw256(rounded[0], rounded[1]),
                                       __builtin_ia32_packssdw256(rounded[2], rounded[3]));
}

// The bytes of packX86 as four words of eight, one per sample, the branches' pairs in
// order: for three branches the last two bytes are spare.
TIDEWELL_X86_INLINE void sampleWords(const __v32qi &bytes, Words64 &words)
{
    words = Words64(__builtin_shufflevector(bytes, bytes, 0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10,
                                            11, 14, 15, 16, 17, 20, 21, 24, 25, 28, 29, 18, 19, 22,
                                            23, 26, 27, 30, 31));
}

// The C8 output of a whole pass of three or four branches on the x86 levels: its samples'
// runs of B pairs, `stride` bytes apart, or one span where the group holds every branch. Like every
// store of the filter, it writes the bytes of its own runs and no other.
template <qint64 B, std::size_t V>
TIDEWELL_X86_INLINE void storeX86(const Vector (&acc)[B][V], std::size_t stride, std::int8_t *base)
{
    const bool contiguous = stride == 2 * std::size_t(B);
    if constexpr (B == 4) {
#pragma GCC unroll 12
        for (std::size_t v = 0; v < V; ++v) {
            __v32qi bytes;
            packX86(acc[0][v], acc[1][v], acc[2][v], acc[3][v], bytes);
            Words64 runs;
            sampleWords(bytes, runs);
            std::int8_t *out = base + 4 * v * stride;
            if (contiguous) {
                std::memcpy(out, &runs, sizeof(runs));
                continue;
            }
#pragma GCC unroll 4
            for (std::size_t s = 0; s < 4; ++s) {
                const std::uint64_t run = runs[s];
                std::memcpy(out + s * stride, &run, sizeof(run));
            }
        }
    } else {
        static_assert(B == 3);
#pragma GCC unroll 12
        for (std::size_t v = 0; v < V; ++v) {
            __v32qi bytes;
            packX86(acc[0][v], acc[1][v], acc[2][v], acc[2][v], bytes);
            std::int8_t *out = base + 4 * v * stride;
            if (contiguous) {
                // The four runs of six bytes together, 24 bytes.
                const auto halves = __v8si(__builtin_shufflevector(
                    bytes, bytes, 0, 1, 4, 5, 8, 9, 2, 3, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 20,
                    21, 24, 25, 18, 19, 22, 23, 26, 27, 28, 29, 30, 31));
                const auto runs =
                    Bytes32(__builtin_shufflevector(halves, halves, 0, 1, 2, 4, 5, 6, 3, 7));
                std::memcpy(out, &runs, 24);
                continue;
            }
            // Each run of six bytes, the first six of a word of eight.
            Words64 runs;
            sampleWords(bytes, runs);
#pragma GCC unroll 4
            for (std::size_t s = 0; s < 4; ++s) {
                const std::uint64_t run = runs[s];
                std::memcpy(out + s * stride, &run, 6);
            }
        }
    }
}
#endif

// Each pass writes its samples' runs of B pairs; where the group holds every branch,
// a pass's output is one contiguous span.
template <cpu::Level L, qint64 B, std::size_t V>
[[gnu::always_inline]] inline void store(const Vector (&acc)[B][V], std::size_t firstSample,
                                         std::size_t samples, qint64 factor, qint64 firstBranch,
                                         std::int8_t *output)
{
    constexpr std::size_t run = 2 * std::size_t(B);
    const auto f = std::size_t(factor);
    std::int8_t *base = output + 2 * (firstSample * f + std::size_t(firstBranch));
#ifdef TIDEWELL_X86_LEVELS
    // The processors' packs where they pay, for whole passes of four branches (13 % of
    // the filter's time at factor 200) and of three (10 % at factor 7, 8 % at factor 3).
    // With one or two branches they gain nothing measurable over the portable stores below
    // (factor 2 within 2 %).
    if constexpr (L != cpu::Level::baseline && B >= 3) {
        if (samples == passSamples(B)) {
            storeX86<B, V>(acc, 2 * f, base);
            return;
        }
    }
#endif
#pragma GCC unroll 12
    for (std::size_t v = 0; v < V; ++v) {
        const Rounding k;
        Bytes32 raw[B];
        for (qint64 b = 0; b < B; ++b)
            roundToC8(acc[b][v], k, raw[b]);
        Bytes32 packed;
        packRun<B>(raw, std::make_index_sequence<32>(), packed);
        const std::size_t first = 4 * v;
        if (first >= samples)
            break;
        const std::size_t count = std::min<std::size_t>(4, samples - first);
        if (qint64(f) == B && count == 4) {
            std::memcpy(base + first * run, &packed, 4 * run);
            continue;
        }
        for (std::size_t s = 0; s < count; ++s) {
            if constexpr (B == 4) {
                Words64 words;
                std::memcpy(&words, &packed, sizeof(words));
                const std::uint64_t word = words[s];
                std::memcpy(base + 2 * (first + s) * f, &word, run);
            } else if constexpr (B == 3) {
                std::memcpy(base + 2 * (first + s) * f,
                            reinterpret_cast<const std::int8_t *>(&packed) + s * 6, run);
            } else {
                std::conditional_t<B == 2, Words32, Words16> words;
                std::memcpy(&words, &packed, sizeof(words));
                const auto word = words[s];
                std::memcpy(base + 2 * (first + s) * f, &word, run);
            }
        }
    }
}

// The float output: per vector, the accumulators (branch-major) transposed into runs
// of B pairs per sample.
template <cpu::Level, qint64 B, std::size_t V>
[[gnu::always_inline]] inline void store(const Vector (&acc)[B][V], std::size_t firstSample,
                                         std::size_t samples, qint64 factor, qint64 firstBranch,
                                         float *output)
{
    const auto f = std::size_t(factor);
    float *base = output + 2 * (firstSample * f + std::size_t(firstBranch));
#pragma GCC unroll 12
    for (std::size_t v = 0; v < V; ++v) {
        const std::size_t first = 4 * v;
        if (first >= samples)
            break;
        const std::size_t count = std::min<std::size_t>(4, samples - first);
        if constexpr (B >= 3) {
            const Vector &a0 = acc[0][v];
            const Vector &a1 = acc[1][v];
            const Vector &a2 = acc[2][v];
            const Vector &a3 = acc[B > 3 ? 3 : 0][v];
            const Vector t0 = __builtin_shufflevector(a0, a1, 0, 1, 8, 9, 4, 5, 12, 13);
            const Vector t1 = __builtin_shufflevector(a0, a1, 2, 3, 10, 11, 6, 7, 14, 15);
            const Vector t2 = __builtin_shufflevector(a2, a3, 0, 1, 8, 9, 4, 5, 12, 13);
            const Vector t3 = __builtin_shufflevector(a2, a3, 2, 3, 10, 11, 6, 7, 14, 15);
            const Vector r[4] = {__builtin_shufflevector(t0, t2, 0, 1, 2, 3, 8, 9, 10, 11),
                                 __builtin_shufflevector(t1, t3, 0, 1, 2, 3, 8, 9, 10, 11),
                                 __builtin_shufflevector(t0, t2, 4, 5, 6, 7, 12, 13, 14, 15),
                                 __builtin_shufflevector(t1, t3, 4, 5, 6, 7, 12, 13, 14, 15)};
            for (std::size_t s = 0; s < count; ++s)
                std::memcpy(base + 2 * (first + s) * f, &r[s], 2 * B * sizeof(float));
        } else if constexpr (B == 2) {
            const Vector &a0 = acc[0][v];
            const Vector &a1 = acc[1][v];
            const Vector r[2] = {__builtin_shufflevector(a0, a1, 0, 1, 8, 9, 2, 3, 10, 11),
                                 __builtin_shufflevector(a0, a1, 4, 5, 12, 13, 6, 7, 14, 15)};
            if (f == 2 && count == 4) {
                std::memcpy(base + 2 * first * f, r, sizeof(r));
                continue;
            }
            const Quad halves[4] = {
                __builtin_shufflevector(r[0], r[0], 0, 1, 2, 3),
                __builtin_shufflevector(r[0], r[0], 4, 5, 6, 7),
                __builtin_shufflevector(r[1], r[1], 0, 1, 2, 3),
                __builtin_shufflevector(r[1], r[1], 4, 5, 6, 7),
            };
            for (std::size_t s = 0; s < count; ++s)
                std::memcpy(base + 2 * (first + s) * f, &halves[s], sizeof(Quad));
        } else {
            static_assert(B == 1);
            using Pair = float __attribute__((vector_size(8)));
            const Vector &a0 = acc[0][v];
            const Pair pairs[4] = {
                __builtin_shufflevector(a0, a0, 0, 1),
                __builtin_shufflevector(a0, a0, 2, 3),
                __builtin_shufflevector(a0, a0, 4, 5),
                __builtin_shufflevector(a0, a0, 6, 7),
            };
            for (std::size_t s = 0; s < count; ++s)
                std::memcpy(base + 2 * (first + s) * f, &pairs[s], sizeof(Pair));
        }
    }
}

// One tile through one group of B branches, in as many passes as the accumulators
// allow: with fewer branches, more values fit at once.
template <cpu::Level L, qint64 B, typename Out>
[[gnu::always_inline]] inline void filterTile(const float *x, const float *coefficients,
                                              std::size_t firstSample, std::size_t samples,
                                              qint64 factor, qint64 firstBranch, Out *output)
{
    constexpr std::size_t V = vectorsFor(B);
    constexpr std::size_t pass = passSamples(B);
    for (std::size_t done = 0; done < samples; done += pass) {
#if defined(TIDEWELL_PIN_VECTORS)
        // Nothing stays in a vector register across this point: the constants of the
        // rounding, hoisted out of the loops, took registers from the accumulators and
        // pushed some onto the stack, for every tap.
        asm volatile("" ::
                         : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                           "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
        Vector acc[B][V] = {};
        accumulate<B, V, L == cpu::Level::x86v3>(x + 2 * done, coefficients, acc);
        store<L, B, V>(acc, firstSample + done, std::min(pass, samples - done), factor, firstBranch,
                       output);
    }
}

template <cpu::Level L, typename Out>
[[gnu::always_inline]] inline void
filterRange(const float *working, std::size_t valueCount, const float *coefficients, qint64 factor,
            std::size_t firstTile, std::size_t endTile, Out *output)
{
    const qint64 whole = factor / branchGroup * branchGroup;
    for (std::size_t tile = firstTile; tile < endTile; ++tile) {
        const std::size_t first = tile * tileValues;
        const std::size_t samples = std::min(tileValues, valueCount - first) / 2;
        const float *x = working + first;
        // Each group writes its own branches' values only, so the order of the groups
        // and of the tiles is free.
        const float *rest = coefficients + taps * whole;
        switch (factor - whole) {
        case 3:
            filterTile<L, 3>(x, rest, first / 2, samples, factor, whole, output);
            break;
        case 2:
            filterTile<L, 2>(x, rest, first / 2, samples, factor, whole, output);
            break;
        case 1:
            filterTile<L, 1>(x, rest, first / 2, samples, factor, whole, output);
            break;
        default:
            break;
        }
        const float *group = coefficients;
        for (qint64 p = 0; p < whole; p += branchGroup) {
            filterTile<L, 4>(x, group, first / 2, samples, factor, p, output);
            group += taps * branchGroup;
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

namespace {

// The filter built for each level, since only with the instruction set known may it ask
// for its vectors in registers and use the processors' packs.
template <typename Out> struct Filter
{
    template <cpu::Level L> struct At
    {
        [[gnu::always_inline]] static void run(const float *working, std::size_t valueCount,
                                               const float *coefficients, qint64 factor,
                                               std::size_t firstTile, std::size_t endTile,
                                               Out *output)
        {
            filterRange<L>(working, valueCount, coefficients, factor, firstTile, endTile, output);
        }
    };
};

} // namespace

void filterToFloat(const float *working, std::size_t valueCount, const float *coefficients,
                   qint64 factor, std::size_t firstTile, std::size_t endTile, float *output)
{
    cpu::dispatchLevels<Filter<float>::At>(working, valueCount, coefficients, factor, firstTile,
                                           endTile, output);
}

void filterToC8(const float *working, std::size_t valueCount, const float *coefficients,
                qint64 factor, std::size_t firstTile, std::size_t endTile, std::int8_t *output)
{
    cpu::dispatchLevels<Filter<std::int8_t>::At>(working, valueCount, coefficients, factor,
                                                 firstTile, endTile, output);
}

namespace {

[[gnu::always_inline]] inline int c8ToC16Body(const std::int8_t *values, std::size_t count,
                                              std::byte *output)
{
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int value = values[i];
        peak = std::max(peak, value < 0 ? -value : value);
        qToLittleEndian<qint16>(qint16(value * 256), output + 2 * i);
    }
    return peak;
}

[[gnu::always_inline]] inline int c8PeakBody(const std::int8_t *values, std::size_t count)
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

[[gnu::always_inline]] inline int c8ToC8Body(const std::int8_t *values, std::size_t count,
                                             float gain, std::int8_t *output)
{
    return toC8(count, gain, output, [values](std::size_t i) { return int(values[i]); });
}

[[gnu::always_inline]] inline int c16ToC8Body(const std::byte *values, std::size_t count,
                                              float gain, std::int8_t *output)
{
    return toC8(count, gain, output, [values](std::size_t i) { return load16(values, i); });
}

[[gnu::always_inline]] inline int c16To8BitsBody(const std::byte *values, std::size_t count,
                                                 std::int8_t *output)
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

[[gnu::always_inline]] inline int c8ToFloatBody(const std::int8_t *values, std::size_t count,
                                                float gain, float *output)
{
    return toFloat(count, gain, output, [values](std::size_t i) { return int(values[i]); });
}

[[gnu::always_inline]] inline int c16ToFloatBody(const std::byte *values, std::size_t count,
                                                 float gain, float *output)
{
    return toFloat(count, gain, output, [values](std::size_t i) { return load16(values, i); });
}

} // namespace

int c8ToC16(const std::int8_t *values, std::size_t count, std::byte *output)
{
    return cpu::dispatch<c8ToC16Body>(values, count, output);
}

int c8Peak(const std::int8_t *values, std::size_t count)
{
    return cpu::dispatch<c8PeakBody>(values, count);
}

int c8ToC8(const std::int8_t *values, std::size_t count, float gain, std::int8_t *output)
{
    return cpu::dispatch<c8ToC8Body>(values, count, gain, output);
}

int c16ToC8(const std::byte *values, std::size_t count, float gain, std::int8_t *output)
{
    return cpu::dispatch<c16ToC8Body>(values, count, gain, output);
}

int c16To8Bits(const std::byte *values, std::size_t count, std::int8_t *output)
{
    return cpu::dispatch<c16To8BitsBody>(values, count, output);
}

int c8ToFloat(const std::int8_t *values, std::size_t count, float gain, float *output)
{
    return cpu::dispatch<c8ToFloatBody>(values, count, gain, output);
}

int c16ToFloat(const std::byte *values, std::size_t count, float gain, float *output)
{
    return cpu::dispatch<c16ToFloatBody>(values, count, gain, output);
}

} // namespace kernel
