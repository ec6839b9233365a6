// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated antenna and front end deliver: a tone, a key fob's bursts and noise,
// scaled by the gains.
#include "SignalModel.h"

#include "CpuDispatch.h"
#include "StreamCounter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace radiosim {
namespace {

// The received signal at the antenna sits this far below full scale with no gain at all.
constexpr double antennaLevelDBFS = -56.0;
constexpr double ampGainDB = 11.0;
// Shares of the peak carried by the tone and by the key fob's bursts; the rest is band
// noise, so the peak stays where the gains put it.
constexpr double toneShare = 0.55;
constexpr double burstShare = 0.15;
// Tone offset from the centre, in cycles per sample (0.123 of the sample rate).
constexpr double toneCyclesPerSample = 0.123;
// The key fob sends below the centre, at 0.21 of the sample rate.
constexpr double burstCyclesPerSample = -0.21;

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

// The precomputed signal holds this many steps per converter step, and its values stay
// far enough beyond full scale that a value that saturates does so at any fading.
constexpr double fixedPointSteps = 64.0;
constexpr double largestFixedPoint = 32767.0;

std::int16_t fixedPoint(double value)
{
    return static_cast<std::int16_t>(
        std::clamp(std::round(value * fixedPointSteps), -largestFixedPoint, largestFixedPoint));
}

// Applies a gain given in 1/512ths, so that the rounded top half of each product is the
// converter's value, saturates, and returns the largest magnitude. Inner runs of a fixed
// length let GCC vectorise at -O2, and this spelling of the rounding is the one it turns
// into a single rounding multiply per 16-bit lane.
constexpr std::size_t valuesPerRun = 1024;
constexpr double gainSteps = 32768.0 / fixedPointSteps;

[[gnu::always_inline]] inline int convertBody(const std::int16_t *__restrict values,
                                              std::size_t count, std::int16_t gain,
                                              std::int8_t *__restrict out)
{
    std::int16_t largest = 0;
    const auto one = [&](std::size_t i) {
        const auto scaled =
            static_cast<std::int16_t>(((std::int32_t{values[i]} * gain >> 14) + 1) >> 1);
        const std::int16_t value = std::clamp<std::int16_t>(scaled, -128, 127);
        out[i] = static_cast<std::int8_t>(value);
        largest = std::max(largest, static_cast<std::int16_t>(value < 0 ? -value : value));
    };
    std::size_t i = 0;
    for (; i + valuesPerRun <= count; i += valuesPerRun)
        for (std::size_t k = i; k < i + valuesPerRun; ++k)
            one(k);
    for (; i < count; ++i)
        one(i);
    return largest;
}

int convert(const std::int16_t *values, std::size_t count, std::int16_t gain, std::int8_t *out)
{
    return cpu::dispatch<convertBody>(values, count, gain, out);
}

} // namespace

double FrontEnd::peakDBFS() const
{
    return antennaLevelDBFS + lnaGain + vgaGain + (ampEnabled ? ampGainDB : 0.0);
}

double fadingDB(double seconds)
{
    // Two slow swells whose sum stays within ±1 dB and repeats only after a minute.
    constexpr double twoPi = 2.0 * std::numbers::pi;
    return 0.6 * std::sin(twoPi * seconds / 4.7) + 0.4 * std::sin(twoPi * seconds / 1.3);
}

ReceivedSignal::ReceivedSignal(const FrontEnd &frontEnd, double sampleRateHz,
                               std::size_t periodSamples, std::size_t largestBlock,
                               const SignalOptions &options)
    : m_values(2 * (periodSamples + largestBlock)), m_checkable(options.checkable),
      m_periodSamples(periodSamples), m_largestBlock(largestBlock), m_sampleRateHz(sampleRateHz)
{
    if (options.presses) {
        m_presses.emplace(*options.presses, sampleRateHz);
        m_keyed.resize(m_values.size());
    }
    const double peak = 127.0 * std::pow(10.0, frontEnd.peakDBFS() / 20.0);
    const double tone = toneShare * peak;
    const double burst = burstShare * peak;
    const double noise = (1.0 - toneShare - burstShare) * peak;
    const KeyFob fob(sampleRateHz, periodSamples);
    // Whole cycles per period keep the tone continuous where the period wraps; an odd
    // count keeps the tone's own cycle from being a short fraction of the period.
    double cycles = std::round(toneCyclesPerSample * static_cast<double>(periodSamples));
    if (std::fmod(cycles, 2.0) == 0.0)
        cycles += 1.0;
    const double step = 2.0 * std::numbers::pi * cycles / static_cast<double>(periodSamples);

    Random random;
    // The tone turns by one step per sample; the rotation stays exact enough over a
    // period and is far cheaper than a sine and a cosine per sample.
    const std::complex<double> turn = std::polar(1.0, step);
    std::complex<double> phasor = tone;
    // The bursts' carrier, in whole cycles per period like the tone's.
    const double burstStep = 2.0 * std::numbers::pi *
                             std::round(burstCyclesPerSample * static_cast<double>(periodSamples)) /
                             static_cast<double>(periodSamples);
    for (std::size_t i = 0; i < periodSamples; ++i) {
        const std::complex<double> carrier = std::polar(burst, burstStep * static_cast<double>(i));
        const std::complex<double> keyed = !m_presses && fob.isOn(i) ? carrier : 0.0;
        // The converter's own noise of about one step is there whatever the gain.
        const double in = phasor.real() + noise * random.triangular() + random.triangular();
        const double quadrature = phasor.imag() + noise * random.triangular() + random.triangular();
        m_values[2 * i] = fixedPoint(in + keyed.real());
        m_values[2 * i + 1] = fixedPoint(quadrature + keyed.imag());
        if (m_presses) {
            m_keyed[2 * i] = fixedPoint(in + carrier.real());
            m_keyed[2 * i + 1] = fixedPoint(quadrature + carrier.imag());
        }
        // Written out: std::complex's operator* guards against infinities at some cost.
        phasor = {phasor.real() * turn.real() - phasor.imag() * turn.imag(),
                  phasor.real() * turn.imag() + phasor.imag() * turn.real()};
    }
    for (std::size_t i = 2 * periodSamples; i < m_values.size(); ++i)
        m_values[i] = m_values[i % (2 * periodSamples)];
    for (std::size_t i = 2 * periodSamples; i < m_keyed.size(); ++i)
        m_keyed[i] = m_keyed[i % (2 * periodSamples)];
}

int ReceivedSignal::render(std::uint64_t position, std::size_t count, std::int8_t *out) const
{
    int largest = 0;
    while (count > 0) {
        const std::size_t piece = std::min(count, m_largestBlock);
        // One gain per piece, taken at its middle: the fading moves less than 0.2 dB within one.
        const double seconds =
            (static_cast<double>(position) + static_cast<double>(piece) / 2.0) / m_sampleRateHz;
        const double gain = m_checkable ? 1.0 : std::pow(10.0, fadingDB(seconds) / 20.0);
        const auto steps = static_cast<std::int16_t>(std::round(gain * gainSteps));
        const std::size_t offset = static_cast<std::size_t>(position % m_periodSamples);
        largest = std::max(
            largest, m_presses ? renderPresses(position, piece, steps, out)
                               : convert(m_values.data() + 2 * offset, 2 * piece, steps, out));
        if (m_checkable)
            streamcounter::embed(out, piece, position);
        position += piece;
        count -= piece;
        out += 2 * piece;
    }
    return largest;
}

int ReceivedSignal::renderPresses(std::uint64_t position, std::size_t count, std::int16_t gain,
                                  std::int8_t *out) const
{
    int largest = 0;
    const std::uint64_t end = position + count;
    while (position < end) {
        const auto pulse = m_presses->pulseAfter(position);
        const bool on = pulse && pulse->begin <= position;
        const std::uint64_t until = !pulse ? end : std::min(end, on ? pulse->end : pulse->begin);
        const std::size_t run = static_cast<std::size_t>(until - position);
        const std::size_t offset = static_cast<std::size_t>(position % m_periodSamples);
        const std::vector<std::int16_t> &source = on ? m_keyed : m_values;
        largest = std::max(largest, convert(source.data() + 2 * offset, 2 * run, gain, out));
        out += 2 * run;
        position = until;
    }
    return largest;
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
