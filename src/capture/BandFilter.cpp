// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping one band of a capture.
#include "capture/BandFilter.h"

#include "spectrum/FftwPlans.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Designs a Kaiser-windowed low-pass and applies it to a complex stream by fast convolution. The
// constructor fixes the taps, block size and taps' transform; push() mixes the input into m_block
// behind the samples carried over, and each full block goes through runBlock(), which filters it
// and calls the sink. flush() sends a part-filled block the same way. Position, history and mixing
// phase live in the object between calls, so a stream must be pushed in order and reset() must
// come before an unrelated one.
constexpr double stopbandDB = 70.0;

// The zeroth-order modified Bessel function of the first kind, by its series.
double besselI0(double x)
{
    // Each term is the one before times (x / 2k)², so no factorial is computed. For x = 2 the sum
    // runs 1 + 1 + 0.25 + …, about 2.28.
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

template <typename T> T *fftwArray(std::size_t count)
{
    // The elements are left uninitialised, and the memory must go back through fftwf_free, which
    // FftwDeleter does.
    return static_cast<T *>(fftwf_malloc(count * sizeof(T)));
}

} // namespace

std::vector<float> kaiserLowPass(int taps, double cutoff, double beta)
{
    std::vector<double> h(static_cast<std::size_t>(taps));
    const double middle = (taps - 1) / 2.0;
    double sum = 0.0;
    for (int n = 0; n < taps; ++n) {
        const double x = n - middle;
        const double sinc = x == 0.0 ? 1.0
                                     : std::sin(2.0 * std::numbers::pi * cutoff * x) /
                                           (2.0 * std::numbers::pi * cutoff * x);
        const double ratio = middle > 0 ? x / middle : 0.0;
        // Rounding can take 1 − ratio² just below zero at the end taps; the clamp keeps the square
        // root from giving NaN.
        const double window =
            besselI0(beta * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))) / besselI0(beta);
        h[std::size_t(n)] = 2.0 * cutoff * sinc * window;
        sum += h[std::size_t(n)];
    }
    std::vector<float> out(h.size());
    for (std::size_t n = 0; n < h.size(); ++n)
        out[n] = float(h[n] / sum);
    return out;
}

void BandFilter::FftwDeleter::operator()(void *memory) const
{
    fftwf_free(memory);
}

BandFilter::BandFilter(double rateHz, double lowHz, double highHz)
{
    const double low = std::min(lowHz, highHz);
    const double high = std::max(lowHz, highHz);
    m_shiftHz = (low + high) / 2.0;
    const double width = std::max(high - low, 0.0);
    // rateHz must be positive. At 1 MHz a 100 kHz band gives a 25 kHz transition, 0.025 cycles per
    // sample, which leads to 175 taps, a 2048-point transform and a hop of 1874.
    const double transition = std::clamp(width / 4.0, rateHz / 2000.0, rateHz / 20.0) / rateHz;
    const double passEdge = width / 2.0 / rateHz;
    // Kaiser's estimates for the window's shape and length.
    const double beta = 0.1102 * (stopbandDB - 8.7);
    int taps =
        int(std::ceil((stopbandDB - 7.95) / (2.285 * 2.0 * std::numbers::pi * transition))) + 1;
    // An odd count puts the centre on a tap, so the delay is a whole number of samples.
    taps |= 1;
    m_taps = kaiserLowPass(taps, passEdge + transition / 2.0, beta);

    // Eight times the filter's length keeps the share of each block spent on overlap small.
    m_fftSize = int(std::bit_ceil(unsigned(std::max(2048, 8 * taps))));
    m_hop = std::size_t(m_fftSize - taps + 1);
    // The class keeps plain pointers to the plans and does not destroy them.
    m_forward = sharedFftwPlan(m_fftSize);
    m_inverse = sharedFftwPlan(m_fftSize, true);
    const std::size_t size = std::size_t(m_fftSize);
    m_response.reset(fftwArray<Complex>(size));
    m_block.reset(fftwArray<Complex>(size));
    m_spectrum.reset(fftwArray<Complex>(size));
    m_result.reset(fftwArray<Complex>(size));
    std::fill_n(m_block.get(), size, Complex());
    // FFTW's forward and inverse transforms together multiply by the size; dividing the taps here
    // cancels that without a pass over every block.
    for (std::size_t n = 0; n < size; ++n)
        m_block[n] = n < m_taps.size() ? Complex(m_taps[n] / float(size), 0.0f) : Complex();
    fftwf_execute_dft(m_forward, reinterpret_cast<fftwf_complex *>(m_block.get()),
                      reinterpret_cast<fftwf_complex *>(m_response.get()));
    m_step = -m_shiftHz / rateHz;
    // m_block has just served as scratch space for the taps; it must be zero again as the history
    // before the first sample.
    reset();
}

BandFilter::~BandFilter() = default;

void BandFilter::reset()
{
    std::fill_n(m_block.get(), std::size_t(m_fftSize), Complex());
    m_filled = 0;
    m_phase = 0.0;
}

// Both callers pass m_filled as `outputs`. The sink's pointer leads into m_result, which the next
// block overwrites. History is copied from m_filled onwards, so the stream can continue after a
// short block too.
void BandFilter::runBlock(std::size_t outputs, const Sink &sink)
{
    const std::size_t size = std::size_t(m_fftSize);
    const std::size_t overlap = m_taps.size() - 1;
    // A short block still holds older samples behind the new ones; they are cleared before the
    // transform.
    std::fill(m_block.get() + overlap + m_filled, m_block.get() + size, Complex());
    fftwf_execute_dft(m_forward, reinterpret_cast<fftwf_complex *>(m_block.get()),
                      reinterpret_cast<fftwf_complex *>(m_spectrum.get()));
    Complex *spectrum = m_spectrum.get();
    const Complex *response = m_response.get();
    // Written out: std::complex's operator* guards against infinities at some cost.
    auto *bins = reinterpret_cast<float *>(spectrum);
    const auto *gains = reinterpret_cast<const float *>(response);
    for (std::size_t k = 0; k < size; ++k) {
        const float re = bins[2 * k] * gains[2 * k] - bins[2 * k + 1] * gains[2 * k + 1];
        const float im = bins[2 * k] * gains[2 * k + 1] + bins[2 * k + 1] * gains[2 * k];
        bins[2 * k] = re;
        bins[2 * k + 1] = im;
    }
    fftwf_execute_dft(m_inverse, reinterpret_cast<fftwf_complex *>(m_spectrum.get()),
                      reinterpret_cast<fftwf_complex *>(m_result.get()));
    // The first taps − 1 results wrapped around; the rest are the block's outputs.
    if (outputs > 0)
        sink(m_result.get() + overlap, outputs);
    // The newest taps − 1 samples begin the next block.
    std::copy(m_block.get() + m_filled, m_block.get() + m_filled + overlap, m_block.get());
    m_filled = 0;
}

void BandFilter::push(const float *input, std::size_t count, const Sink &sink)
{
    const std::size_t overlap = m_taps.size() - 1;
    const double turn = 2.0 * std::numbers::pi;
    const auto rotationRe = float(std::cos(turn * m_step));
    const auto rotationIm = float(std::sin(turn * m_step));
    std::size_t in = 0;
    while (in < count) {
        // A short run, so that the phasor turned in single precision stays exact enough;
        // it starts each run from the phase kept in double precision.
        const std::size_t taken = std::min({m_hop - m_filled, count - in, std::size_t(1024)});
        auto *block = reinterpret_cast<float *>(m_block.get() + overlap + m_filled);
        const float *x = input + 2 * in;
        auto re = float(std::cos(turn * m_phase));
        auto im = float(std::sin(turn * m_phase));
        for (std::size_t i = 0; i < taken; ++i) {
            block[2 * i] = x[2 * i] * re - x[2 * i + 1] * im;
            block[2 * i + 1] = x[2 * i] * im + x[2 * i + 1] * re;
            // The imaginary part below still needs the old real part, hence the temporary.
            const float nextRe = re * rotationRe - im * rotationIm;
            im = re * rotationIm + im * rotationRe;
            re = nextRe;
        }
        // Keeping only the fraction of a turn stops precision from falling as the stream grows.
        // fmod keeps the sign, so the phase may be negative, which sine and cosine accept.
        m_phase = std::fmod(m_phase + m_step * double(taken), 1.0);
        in += taken;
        m_filled += taken;
        if (m_filled == m_hop)
            runBlock(m_hop, sink);
    }
}

void BandFilter::flush(const Sink &sink)
{
    // As many outputs come out as samples went in. To get those centred on the last delay()
    // inputs, push that many zeros before flushing.
    if (m_filled > 0)
        runBlock(m_filled, sink);
}
