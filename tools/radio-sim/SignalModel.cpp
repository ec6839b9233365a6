// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated antenna and front end deliver: a tone plus noise, scaled by the gains.
#include "SignalModel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace radiosim {
namespace {

// The received signal at the antenna sits this far below full scale with no gain at all.
constexpr double antennaLevelDBFS = -56.0;
constexpr double ampGainDB = 11.0;
// Share of the peak carried by the tone; the rest is band noise.
constexpr double toneShare = 0.7;
// Tone offset from the centre, in cycles per sample (0.123 of the sample rate).
constexpr double toneCyclesPerSample = 0.123;

// splitmix64: small, fast and the same on every platform, so a capture is reproducible.
class Random
{
public:
    // Uniform in [-1, 1).
    double next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }
    // Triangular in (-1, 1): bounded like the front end's filtered noise, peaked at zero.
    double triangular() { return 0.5 * (next() + next()); }

private:
    std::uint64_t m_state = 0x7469646577656c6cULL;
};

std::int8_t saturate(double value)
{
    return static_cast<std::int8_t>(std::clamp(std::round(value), -128.0, 127.0));
}

} // namespace

double FrontEnd::peakDBFS() const
{
    return antennaLevelDBFS + lnaGainDB + vgaGainDB + (ampEnabled ? ampGainDB : 0.0);
}

std::vector<std::int8_t> receivedSamples(const FrontEnd &frontEnd, std::size_t periodSamples,
                                         std::size_t extraSamples)
{
    const double peak = 127.0 * std::pow(10.0, frontEnd.peakDBFS() / 20.0);
    const double tone = toneShare * peak;
    const double noise = (1.0 - toneShare) * peak;
    // Whole cycles per period keep the tone continuous where the period wraps; an odd
    // count keeps the tone's own cycle from being a short fraction of the period.
    double cycles = std::round(toneCyclesPerSample * static_cast<double>(periodSamples));
    if (std::fmod(cycles, 2.0) == 0.0)
        cycles += 1.0;
    const double step = 2.0 * std::numbers::pi * cycles / static_cast<double>(periodSamples);

    std::vector<std::int8_t> samples(2 * (periodSamples + extraSamples));
    Random random;
    // The tone turns by one step per sample; the rotation stays exact enough over a
    // period and is far cheaper than a sine and a cosine per sample.
    const std::complex<double> turn = std::polar(1.0, step);
    std::complex<double> phasor = tone;
    for (std::size_t i = 0; i < periodSamples; ++i) {
        // The converter's own noise of about one step is there whatever the gain.
        samples[2 * i] =
            saturate(phasor.real() + noise * random.triangular() + random.triangular());
        samples[2 * i + 1] =
            saturate(phasor.imag() + noise * random.triangular() + random.triangular());
        // Written out: std::complex's operator* guards against infinities at some cost.
        phasor = {phasor.real() * turn.real() - phasor.imag() * turn.imag(),
                  phasor.real() * turn.imag() + phasor.imag() * turn.real()};
    }
    for (std::size_t i = 2 * periodSamples; i < samples.size(); ++i)
        samples[i] = samples[i % (2 * periodSamples)];
    return samples;
}

int peakMagnitude(const std::int8_t *values, std::size_t count)
{
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(values[i])));
    return peak;
}

double dBFS(int magnitude)
{
    if (magnitude <= 0)
        return -100.0;
    return std::max(-100.0, 20.0 * std::log10(magnitude / 127.0));
}

} // namespace radiosim
