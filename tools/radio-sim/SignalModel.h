// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated antenna and front end deliver: a tone, a key fob's bursts and noise,
// scaled by the gains.
#pragma once

#include "KeyPresses.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace radiosim {

struct FrontEnd
{
    int lnaGain = 16;
    int vgaGain = 20;
    bool ampEnabled = false;

    // The signal's peak at the converter, in dBFS, before it saturates and without the
    // fading, which moves it by up to 1 dB either way.
    double peakDBFS() const;
};

// The gentle fading of the antenna signal, in dB (within ±1), `seconds` into a run. It
// changes little within a tenth of a second and never repeats, so successive readings
// of a level meter differ a little, as they do with a real antenna.
double fadingDB(double seconds);

// What a test may change in the signal.
struct SignalOptions
{
    // The stream carries the sample counter of StreamCounter.h and does not fade, so that
    // each sample is a function of its index alone and a test can regenerate any part.
    bool checkable = false;
    // The key fob sends only these presses instead of its codes over and over.
    std::optional<KeyPresses> presses;
};

// The signal at the converter's input, before the fading and the converter's rounding
// and saturation, precomputed for one period that plays end to end without a seam.
class ReceivedSignal
{
public:
    // `largestBlock` is the most samples `render` is asked for at once.
    ReceivedSignal(const FrontEnd &frontEnd, double sampleRateHz, std::size_t periodSamples,
                   std::size_t largestBlock, const SignalOptions &options = {});

    // Writes the `count` samples that follow the run's first `position` samples to `out`
    // as interleaved I/Q, signed 8-bit (2·count bytes), faded and saturated. Returns
    // their largest magnitude (-128 counts as 128).
    int render(std::uint64_t position, std::size_t count, std::int8_t *out) const;

private:
    // Converts `count` samples from `position` on, with the key fob's pulses of the presses.
    int renderPresses(std::uint64_t position, std::size_t count, std::int16_t gain,
                      std::int8_t *out) const;

    // Interleaved I/Q in fixed point; the first `m_periodSamples` samples are the period,
    // the rest repeat its beginning so that any block starting in it is contiguous.
    std::vector<std::int16_t> m_values;
    // With presses: the same with the key fob's carrier always on, for the pulses.
    std::vector<std::int16_t> m_keyed;
    std::optional<PressSchedule> m_presses;
    bool m_checkable = false;
    std::size_t m_periodSamples = 0;
    std::size_t m_largestBlock = 0;
    double m_sampleRateHz = 0;
};

// Largest magnitude of the values (I and Q alike); -128 counts as 128.
int peakMagnitude(const std::int8_t *values, std::size_t count);

// 20·log10(magnitude / 127), never below -100.
double dBFS(int magnitude);

} // namespace radiosim
