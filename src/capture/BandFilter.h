// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping one band of a capture: the band moved to 0 Hz and everything else filtered out.
#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct fftwf_plan_s;

// The low-pass prototype: a windowed sinc (Kaiser window) of `taps` (odd) coefficients with
// its cut-off at `cutoff` cycles per sample and unit gain at 0 Hz; the design of scipy's
// firwin(taps, 2·cutoff, window=("kaiser", beta)).
std::vector<float> kaiserLowPass(int taps, double cutoff, double beta);

// The filter that keeps [lowHz, highHz] (offsets from the capture's centre) of a stream at
// `rateHz`: the band's middle is mixed to 0 Hz and a linear-phase low-pass keeps half the
// band's width on either side, with a transition a quarter of the band wide (at least
// 1/2000 and at most 1/20 of the rate) beyond each edge and 70 dB of stopband. Filtered by
// fast convolution (overlap-save on FFTW). The output is aligned with the input: sample n
// out belongs to sample n in, so a span keeps its start.
class BandFilter
{
public:
    BandFilter(double rateHz, double lowHz, double highHz);
    ~BandFilter();
    BandFilter(const BandFilter &) = delete;
    BandFilter &operator=(const BandFilter &) = delete;

    // The band's middle, the output's new centre (an offset from the old one).
    double shiftHz() const { return m_shiftHz; }
    const std::vector<float> &taps() const { return m_taps; }
    // Samples of context the filter needs on each side of a sample.
    std::size_t delay() const { return m_taps.size() / 2; }

    // The filter's output for what it was given, one output per input sample, and each
    // output the linear convolution of the mixed input with the taps (zeros before the first
    // sample): output n is centred on input n − delay(). `sink` gets them in order, as
    // blocks fill up; flush() hands out the rest. The mixing phase is 0 at the first sample
    // given after construction or reset().
    using Sink = std::function<void(const std::complex<float> *values, std::size_t count)>;
    void push(const float *input, std::size_t count, const Sink &sink);
    void flush(const Sink &sink);
    void reset();

private:
    using Complex = std::complex<float>;
    struct FftwDeleter
    {
        void operator()(void *memory) const;
    };
    void runBlock(std::size_t outputs, const Sink &sink);

    double m_shiftHz = 0.0;
    std::vector<float> m_taps;
    int m_fftSize = 0;
    std::size_t m_hop = 0; // new samples per block
    fftwf_plan_s *m_forward = nullptr;
    fftwf_plan_s *m_inverse = nullptr;
    std::unique_ptr<Complex[], FftwDeleter> m_response; // the taps' transform / size
    std::unique_ptr<Complex[], FftwDeleter> m_block;    // taps − 1 old samples, then hop new
    std::unique_ptr<Complex[], FftwDeleter> m_spectrum;
    std::unique_ptr<Complex[], FftwDeleter> m_result;
    std::size_t m_filled = 0; // new samples in m_block
    // Mixing: the phase of the next sample, as a fraction of a turn, and its step.
    double m_phase = 0.0;
    double m_step = 0.0;
};
