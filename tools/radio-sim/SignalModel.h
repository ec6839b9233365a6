// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated antenna and front end deliver: a tone plus noise, scaled by the gains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace radiosim {

struct FrontEnd
{
    int lnaGainDB = 16;
    int vgaGainDB = 20;
    bool ampEnabled = false;

    // The signal's peak at the converter, in dBFS, before it saturates.
    double peakDBFS() const;
};

// Interleaved I/Q, signed 8-bit. The first `periodSamples` samples form one period that
// can be played end to end without a seam; `extraSamples` more repeat its beginning, so
// that any block of up to `extraSamples` starting within the period is contiguous.
std::vector<std::int8_t> receivedSamples(const FrontEnd &frontEnd, std::size_t periodSamples,
                                         std::size_t extraSamples);

// Largest magnitude of the values (I and Q alike); -128 counts as 128.
int peakMagnitude(const std::int8_t *values, std::size_t count);

// 20·log10(magnitude / 127), never below -100.
double dBFS(int magnitude);

} // namespace radiosim
