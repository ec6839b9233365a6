// SPDX-License-Identifier: GPL-3.0-or-later
// The power spectrum of single frames of samples, for pictures and searches over time.
#pragma once

#include <complex>
#include <memory>

struct fftwf_plan_s;

// One frame of size() complex samples through a periodic Hann window and an FFT, as
// |X_k|² / (Σw)² ascending in frequency (bin size()/2 is DC): a complex tone of amplitude A
// on a bin centre reads A², the spectrum engine's scale. One object per thread; nothing
// is allocated after construction.
class FramePower
{
public:
    // `size`: a power of two from 16 to 65536.
    explicit FramePower(int size);
    ~FramePower();
    FramePower(const FramePower &) = delete;
    FramePower &operator=(const FramePower &) = delete;

    int size() const { return m_size; }
    // The window's equivalent noise bandwidth in bins (1.5): the sum of a band's bins over
    // this is the band's power.
    double noiseBandwidthBins() const { return m_noiseBandwidthBins; }

    // `frame`: 2 × size() interleaved floats; `power`: size() values.
    void transform(const float *frame, float *power);

private:
    struct FftwDeleter
    {
        void operator()(void *memory) const;
    };
    using Complex = std::complex<float>;

    int m_size = 0;
    fftwf_plan_s *m_plan = nullptr;
    std::unique_ptr<float[], FftwDeleter> m_window;
    std::unique_ptr<Complex[], FftwDeleter> m_input;
    std::unique_ptr<Complex[], FftwDeleter> m_output;
    float m_scale = 1.0f;
    double m_noiseBandwidthBins = 1.5;
};
