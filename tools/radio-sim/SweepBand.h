// SPDX-License-Identifier: GPL-3.0-or-later
// The band the simulated sweep measures: broadcast stations, a DAB block, GSM carriers,
// a key fob's bursts at 433.92 MHz and three busy Wi-Fi channels, over the radio's noise,
// as power spectra in the sweep tool's dB.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace radiosim {

struct BandSignal
{
    enum class Kind { steady, keyFob, busyChannel };
    double centreHz = 0;
    double widthHz = 0;
    double powerDB = 0; // at the converter with the default gains (LNA 16, VGA 20)
    Kind kind = Kind::steady;
    double busyShare = 1; // busy channels: the share of tunings that find them sending
};

// The made-up signals, lowest first.
std::span<const BandSignal> bandSignals();

class SweepBand
{
public:
    SweepBand(std::uint32_t lnaGain, std::uint32_t vgaGain, bool ampEnabled, int fftSize);

    // Fills `out` with the fftSize / 4 power values of the 5 MHz slice from `lowHz`, as the
    // tuning number `tuning` sees it `seconds` into the run. Each value is the power of one
    // bin in dB of full scale (a single FFT without window, so noise bins scatter).
    void render(std::uint64_t lowHz, std::uint64_t tuning, double seconds, float *out);

private:
    bool isSending(const BandSignal &signal, std::uint64_t tuning, double seconds) const;
    double nextUniform();

    double m_gainDB = 0;
    int m_bins = 0;     // values per slice
    double m_binHz = 0; // their width
    double m_noise = 0; // linear noise power per bin
    std::uint64_t m_random = 0x7377656570626e64ULL;
    std::vector<double> m_power; // one slice's linear powers
};

} // namespace radiosim
