// SPDX-License-Identifier: GPL-3.0-or-later
// The power spectrum of single frames of samples.
#include "capture/FramePower.h"

#include "spectrum/FftwPlans.h"
#include "spectrum/SpectrumEngine.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>

// Windows a frame of interleaved samples, transforms it and writes scaled squared magnitudes with
// the negative frequencies first. The constructor prepares the window, the scale and the work
// buffers, and transform overwrites those buffers on each call, so one object cannot serve two
// threads at once.
void FramePower::FftwDeleter::operator()(void *memory) const
{
    fftwf_free(memory);
}

FramePower::FramePower(int size)
    : m_size(size), m_plan(sharedFftwPlan(size)),
      m_window(static_cast<float *>(fftwf_malloc(sizeof(float) * std::size_t(size)))),
      m_input(static_cast<Complex *>(fftwf_malloc(sizeof(Complex) * std::size_t(size)))),
      m_output(static_cast<Complex *>(fftwf_malloc(sizeof(Complex) * std::size_t(size))))
{
    // The gains belong to this window: dividing by its squared sum keeps a tone's level
    // independent of the size.
    const WindowGains gains = fillPeriodicHann(m_window.get(), size);
    m_scale = float(gains.powerScale);
    m_noiseBandwidthBins = gains.noiseBandwidthBins;
}

FramePower::~FramePower() = default;

void FramePower::transform(const float *frame, float *power)
{
    const int size = m_size;
    const float *window = m_window.get();
    auto *input = reinterpret_cast<float *>(m_input.get());
    for (int n = 0; n < size; ++n) {
        input[2 * n] = frame[2 * n] * window[n];
        input[2 * n + 1] = frame[2 * n + 1] * window[n];
    }
    // The plan is shared, so it runs on this object's arrays, whose fftwf_malloc alignment FFTW
    // needs when a plan is given new arrays.
    fftwf_execute_dft(m_plan, reinterpret_cast<fftwf_complex *>(m_input.get()),
                      reinterpret_cast<fftwf_complex *>(m_output.get()));
    const auto *output = reinterpret_cast<const float *>(m_output.get());
    const int half = size / 2;
    const float scale = m_scale;
    // FFT order has DC first and the negative frequencies in the upper half: two straight
    // runs, which vectorise.
    for (int k = 0; k < half; ++k) {
        // With size 8, power[0] comes from output bin 4 and power[4] from bin 0.
        const float *lower = output + 2 * (k + half);
        const float *upper = output + 2 * k;
        power[k] = (lower[0] * lower[0] + lower[1] * lower[1]) * scale;
        power[k + half] = (upper[0] * upper[0] + upper[1] * upper[1]) * scale;
    }
}
