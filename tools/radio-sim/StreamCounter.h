// SPDX-License-Identifier: GPL-3.0-or-later
// The sample counter the simulated radio can carry in its stream, so that any piece of
// it tells where in the stream it came from, and a lost or repeated sample shows.
//
// Samples come in frames of 64. The lowest bit of a sample's Q value is 1 on the first
// sample of a frame and 0 elsewhere; the lowest bits of the I values of a frame spell
// the frame's number, most significant bit first. Any 127 samples in a row hold one
// whole frame, and so the stream index of each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace streamcounter {

inline constexpr std::uint64_t frameSamples = 64;

// The lowest bits of I and of Q for the sample at `index` of the stream.
inline std::uint8_t inPhaseBit(std::uint64_t index)
{
    return static_cast<std::uint8_t>(
        (index / frameSamples) >> (frameSamples - 1 - index % frameSamples) & 1u);
}
inline std::uint8_t quadratureBit(std::uint64_t index)
{
    return index % frameSamples == 0 ? 1 : 0;
}

// Puts the counter into `pairs` interleaved I/Q samples whose first is `first` of the stream.
inline void embed(std::int8_t *interleaved, std::size_t pairs, std::uint64_t first)
{
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint64_t index = first + i;
        auto &in = interleaved[2 * i];
        auto &quadrature = interleaved[2 * i + 1];
        in = static_cast<std::int8_t>((in & ~1) | inPhaseBit(index));
        quadrature = static_cast<std::int8_t>((quadrature & ~1) | quadratureBit(index));
    }
}

// The stream index of the first of `pairs` samples, read from the first whole frame in
// them; none when they hold no whole frame or its start is not where a frame's is.
inline std::optional<std::uint64_t> locate(const std::int8_t *interleaved, std::size_t pairs)
{
    std::size_t start = 0;
    while (start < pairs && start < frameSamples && (interleaved[2 * start + 1] & 1) == 0)
        ++start;
    if (start == frameSamples || start + frameSamples > pairs)
        return std::nullopt;
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < frameSamples; ++i)
        frame = frame << 1 | std::uint64_t(interleaved[2 * (start + i)] & 1);
    if (frame * frameSamples < start)
        return std::nullopt;
    return frame * frameSamples - start;
}

// The first of `pairs` samples that does not carry the counter of stream index
// `first + i`, or none when every one does: no sample lost, none repeated.
inline std::optional<std::size_t> firstMismatch(const std::int8_t *interleaved, std::size_t pairs,
                                                std::uint64_t first)
{
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint64_t index = first + i;
        if ((interleaved[2 * i] & 1) != inPhaseBit(index) ||
            (interleaved[2 * i + 1] & 1) != quadratureBit(index))
            return i;
    }
    return std::nullopt;
}

} // namespace streamcounter
