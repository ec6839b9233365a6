// SPDX-License-Identifier: GPL-3.0-or-later
// The band the simulated sweep measures: broadcast stations, a DAB block, GSM carriers,
// a key fob's bursts at 433.92 MHz and three busy Wi-Fi channels, over the radio's noise,
// as power spectra in the sweep tool's dB.
#include "SweepBand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace radiosim {
namespace {

using Kind = BandSignal::Kind;

constexpr std::array signals{
    // FM broadcast, 88 to 108 MHz
    BandSignal{89.1e6, 180e3, -38, Kind::steady},
    BandSignal{91.3e6, 180e3, -44, Kind::steady},
    BandSignal{93.7e6, 180e3, -31, Kind::steady},
    BandSignal{95.5e6, 180e3, -47, Kind::steady},
    BandSignal{97.9e6, 180e3, -26, Kind::steady},
    BandSignal{99.5e6, 180e3, -41, Kind::steady},
    BandSignal{101.1e6, 180e3, -35, Kind::steady},
    BandSignal{102.7e6, 180e3, -49, Kind::steady},
    BandSignal{104.3e6, 180e3, -33, Kind::steady},
    BandSignal{105.9e6, 180e3, -45, Kind::steady},
    BandSignal{107.5e6, 180e3, -39, Kind::steady},
    // A DAB multiplex (block 11D)
    BandSignal{222.064e6, 1.536e6, -40, Kind::steady},
    // A key fob pressed every two seconds
    BandSignal{433.92e6, 30e3, -22, Kind::keyFob},
    // GSM downlink carriers
    BandSignal{935.2e6, 200e3, -46, Kind::steady},
    BandSignal{942.6e6, 200e3, -42, Kind::steady},
    BandSignal{947.8e6, 200e3, -50, Kind::steady},
    BandSignal{953.0e6, 200e3, -44, Kind::steady},
    // Wi-Fi channels 1, 6 and 11, sending in a share of the tunings
    BandSignal{2412e6, 16.6e6, -36, Kind::busyChannel, 0.35},
    BandSignal{2437e6, 16.6e6, -30, Kind::busyChannel, 0.6},
    BandSignal{2462e6, 16.6e6, -40, Kind::busyChannel, 0.2},
};

// At the default gains the radio's own noise over the 20 MHz it samples sits here; it
// moves with the gains, above the converter's fixed floor.
constexpr double defaultGainDB = 16 + 20;
constexpr double receiverNoiseDB = -55;
constexpr double converterNoiseDB = -72;
constexpr double ampGainDB = 11;
// How far, and how strongly, a signal narrower than a bin shows in the bins beside it.
constexpr int leakBins = 2;
constexpr double leakShare = 0.1;

// The key fob: a press every two seconds sends its 24-bit code (1 ms a bit, a long pulse
// for a one, a short one for a zero, then 10 ms of pause) for 0.4 s.
constexpr double pressPeriodSeconds = 2.0;
constexpr double pressSeconds = 0.4;
constexpr double firstPressSeconds = 0.3;
constexpr unsigned codeBits = 24;
constexpr unsigned pauseBits = 10;
constexpr unsigned code = 0xb5a3c6;

bool keyFobSends(double seconds)
{
    const double intoPress =
        std::fmod(seconds - firstPressSeconds + 10 * pressPeriodSeconds, pressPeriodSeconds);
    if (intoPress >= pressSeconds)
        return false;
    const double bits = intoPress * 1e3;
    const auto bit = static_cast<unsigned>(bits) % (codeBits + pauseBits);
    if (bit >= codeBits)
        return false;
    const bool one = (code >> (codeBits - 1 - bit)) & 1u;
    return bits - std::floor(bits) < (one ? 0.75 : 0.25);
}

double linear(double db)
{
    return std::pow(10.0, db / 10.0);
}

// A hash of the tuning and the signal: whether a busy channel sends is the same for both
// slices of one tuning, and the same in every run.
double uniformFor(std::uint64_t tuning, std::uint64_t salt)
{
    std::uint64_t z = tuning * 0x9e3779b97f4a7c15ULL + salt * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

} // namespace

std::span<const BandSignal> bandSignals()
{
    return signals;
}

SweepBand::SweepBand(std::uint32_t lnaGain, std::uint32_t vgaGain, bool ampEnabled, int fftSize)
    : m_gainDB(double(lnaGain) + double(vgaGain) + (ampEnabled ? ampGainDB : 0) - defaultGainDB),
      m_bins(fftSize / 4), m_binHz(20e6 / fftSize),
      m_noise((linear(receiverNoiseDB + m_gainDB) + linear(converterNoiseDB)) / fftSize),
      m_power(static_cast<std::size_t>(m_bins))
{
}

double SweepBand::nextUniform()
{
    // splitmix64, the same on every platform, in (0, 1).
    std::uint64_t z = (m_random += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) * 0x1.0p-53;
}

bool SweepBand::isSending(const BandSignal &signal, std::uint64_t tuning, double seconds) const
{
    switch (signal.kind) {
    case Kind::steady:
        return true;
    case Kind::keyFob:
        return keyFobSends(seconds);
    case Kind::busyChannel:
        return uniformFor(tuning, static_cast<std::uint64_t>(signal.centreHz)) < signal.busyShare;
    }
    return false;
}

void SweepBand::render(std::uint64_t lowHz, std::uint64_t tuning, double seconds, float *out)
{
    // Noise power in one bin of a single FFT is exponentially distributed about its mean.
    for (double &power : m_power)
        power = -std::log(nextUniform()) * m_noise;

    const double low = static_cast<double>(lowHz);
    const double high = low + m_bins * m_binHz;
    for (const BandSignal &signal : signals) {
        const double from = signal.centreHz - signal.widthHz / 2;
        const double to = signal.centreHz + signal.widthHz / 2;
        // Narrow signals leak into the bins beside theirs, as without a window they do.
        const double reach = signal.widthHz < m_binHz ? leakBins * m_binHz : 0;
        if (to + reach <= low || from - reach >= high || !isSending(signal, tuning, seconds))
            continue;
        const double power = linear(signal.powerDB + m_gainDB);
        const int first = std::max(0, static_cast<int>(std::floor((from - low) / m_binHz)));
        const int last = std::min(m_bins - 1, static_cast<int>(std::floor((to - low) / m_binHz)));
        for (int bin = first; bin <= last; ++bin) {
            const double binLow = low + bin * m_binHz;
            const double overlap = std::min(to, binLow + m_binHz) - std::max(from, binLow);
            m_power[static_cast<std::size_t>(bin)] +=
                power * std::max(0.0, overlap) / signal.widthHz;
        }
        if (reach > 0) {
            const int home = static_cast<int>(std::floor((signal.centreHz - low) / m_binHz));
            for (int away = 1; away <= leakBins; ++away) {
                const double leak =
                    leakShare * power / (std::numbers::pi * std::numbers::pi * away * away);
                for (const int bin : {home - away, home + away})
                    if (bin >= 0 && bin < m_bins)
                        m_power[static_cast<std::size_t>(bin)] += leak;
            }
        }
    }
    // The converter saturates at full scale.
    for (int bin = 0; bin < m_bins; ++bin)
        out[bin] = static_cast<float>(
            10.0 * std::log10(std::min(1.0, m_power[static_cast<std::size_t>(bin)])));
}

} // namespace radiosim
