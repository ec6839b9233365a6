// SPDX-License-Identifier: GPL-3.0-or-later
// Welch-averaged power spectrum of interleaved I/Q samples, in dBFS, on FFTW.
#include "spectrum/SpectrumEngine.h"

#include "spectrum/FftwPlans.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Pairs converted per pass; the staging buffer holds one segment more than this.
constexpr std::size_t stagingPairs = 16384;

// The memory comes back uninitialised, with the alignment FFTW's SIMD code relies on, so a plan
// can run on these arrays. It has to be released with fftwf_free, which is FftwDeleter's job.
template <typename T> T *fftwArray(std::size_t count)
{
    return static_cast<T *>(fftwf_malloc(count * sizeof(T)));
}

} // namespace

void SpectrumEngine::FftwDeleter::operator()(void *memory) const
{
    fftwf_free(memory);
}

// The power of two matters beyond FFT speed: takePower() wraps its index with a mask of size - 1.
// The range test comes first, so a negative size never reaches the unsigned cast.
bool SpectrumEngine::isValidSize(int size)
{
    return size >= smallestSize && size <= largestSize && std::has_single_bit(unsigned(size));
}

SpectrumEngine::SpectrumEngine(int size, FftPlanning planning)
    : m_size(size), m_plan(sharedFftwPlan(size, false, planning)), m_window(fftwArray<float>(size)),
      m_staged(fftwArray<Complex>(size + stagingPairs)), m_input(fftwArray<Complex>(size)),
      m_output(fftwArray<Complex>(size)), m_accumulated(fftwArray<float>(size))
{
    // The window must be filled before any samples arrive, and reset() must run because the
    // accumulator starts with undefined contents.
    const WindowGains gains = fillPeriodicHann(m_window.get(), size);
    m_powerScale = gains.powerScale;
    m_noiseBandwidthBins = gains.noiseBandwidthBins;
    reset();
}

// The buffers free themselves; m_plan is left alone because other engines of the same size share
// it.
SpectrumEngine::~SpectrumEngine() = default;

// For 256 taps the sum is 128 and the sum of squares 96, giving a power scale of 1/16384 and a
// noise bandwidth of 256 · 96 / 16384 = 1.5 bins.
WindowGains fillPeriodicHann(float *taps, int size)
{
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (int n = 0; n < size; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size);
        taps[n] = float(w);
        sum += w;
        sumOfSquares += w * w;
    }
    return {1.0 / (sum * sum), size * sumOfSquares / (sum * sum)};
}

void SpectrumEngine::setSegmentStride(int stride)
{
    // The stride is a divisor in transformSegments(), so it must not be zero.
    m_stride = std::max(1, stride);
}

void SpectrumEngine::reset()
{
    std::fill_n(m_accumulated.get(), m_size, 0.0f);
    m_segments = 0;
    // Starting again at index 0 means the next full segment is transformed whatever the stride,
    // which is itself kept.
    m_segmentIndex = 0;
    m_stagedCount = 0;
}

void SpectrumEngine::addC8(const std::int8_t *interleaved, std::size_t pairs)
{
    add(interleaved, pairs, [](std::int8_t value) { return float(value) * (1.0f / 128.0f); });
}

void SpectrumEngine::addC16(const std::int16_t *interleaved, std::size_t pairs)
{
    add(interleaved, pairs, [](std::int16_t value) { return float(value) * (1.0f / 32768.0f); });
}

void SpectrumEngine::addCU8(const std::uint8_t *interleaved, std::size_t pairs)
{
    // Maps 0 to -1.0, 128 to 0 and 255 to about 0.992.
    add(interleaved, pairs,
        [](std::uint8_t value) { return (float(value) - 128.0f) * (1.0f / 128.0f); });
}

void SpectrumEngine::addCF32(const float *interleaved, std::size_t pairs)
{
    // A value that is not a finite number would make every bin of its segments one.
    add(interleaved, pairs, [](float value) { return std::isfinite(value) ? value : 0.0f; });
}

void SpectrumEngine::addSamples(SampleFormat format, const std::byte *interleaved,
                                std::size_t pairs)
{
    switch (format) {
    case SampleFormat::C8:
        addC8(reinterpret_cast<const std::int8_t *>(interleaved), pairs);
        return;
    case SampleFormat::C16:
        addC16(reinterpret_cast<const std::int16_t *>(interleaved), pairs);
        return;
    case SampleFormat::CU8:
        addCU8(reinterpret_cast<const std::uint8_t *>(interleaved), pairs);
        return;
    case SampleFormat::CF32:
        addCF32(reinterpret_cast<const float *>(interleaved), pairs);
        return;
    }
}

template <typename Sample, typename ToFloat>
void SpectrumEngine::add(const Sample *interleaved, std::size_t pairs, ToFloat toFloat)
{
    while (pairs > 0) {
        // transformSegments() leaves fewer than m_size pairs staged, so there is room for more
        // than stagingPairs here and each pass makes progress.
        const std::size_t room = m_size + stagingPairs - m_stagedCount;
        const std::size_t taken = std::min(room, pairs);
        auto *staged = reinterpret_cast<float *>(m_staged.get() + m_stagedCount);
        for (std::size_t i = 0; i < 2 * taken; ++i)
            staged[i] = toFloat(interleaved[i]);
        m_stagedCount += taken;
        interleaved += 2 * taken;
        pairs -= taken;
        transformSegments();
    }
}

void SpectrumEngine::transformSegments()
{
    const std::size_t size = m_size;
    const std::size_t hop = size / 2;
    std::size_t start = 0;
    // With size 256 and 600 pairs staged, segments start at 0, 128 and 256; 384 would need 640
    // pairs, so the loop stops there and 216 pairs are kept.
    for (; start + size <= m_stagedCount; start += hop) {
        // The index also counts skipped segments, which keeps the stride even across calls, while
        // m_segments counts only transformed ones, so the mean stays right.
        if (m_segmentIndex++ % m_stride != 0)
            continue;
        const Complex *segment = m_staged.get() + start;
        const float *window = m_window.get();
        Complex *input = m_input.get();
        for (std::size_t n = 0; n < size; ++n)
            input[n] = segment[n] * window[n];
        // The new-array form runs the shared plan on this engine's own buffers, which FFTW allows
        // from several threads at once.
        fftwf_execute_dft(m_plan, reinterpret_cast<fftwf_complex *>(input),
                          reinterpret_cast<fftwf_complex *>(m_output.get()));
        const float *output = reinterpret_cast<const float *>(m_output.get());
        float *accumulated = m_accumulated.get();
        for (std::size_t k = 0; k < size; ++k)
            accumulated[k] += output[2 * k] * output[2 * k] + output[2 * k + 1] * output[2 * k + 1];
        ++m_segments;
    }
    // Keep what the next segment starts with.
    const std::size_t kept = m_stagedCount - start;
    // The ranges can overlap, so memcpy would not do: with size 256 and 300 pairs staged, 172
    // pairs move down by only 128.
    std::memmove(m_staged.get(), m_staged.get() + start, kept * sizeof(Complex));
    m_stagedCount = kept;
}

// The mask swaps the halves: for size 256, output bin 0 reads FFT bin 128 and output bin 128 reads
// DC. Staged samples and the segment index stay untouched, so overlap and stride carry on into the
// next average.
void SpectrumEngine::takePower(std::span<float> power)
{
    const std::size_t size = m_size;
    const std::size_t half = size / 2;
    const float scale = m_segments > 0 ? float(m_powerScale / double(m_segments)) : 0.0f;
    const float *accumulated = m_accumulated.get();
    // FFT order has DC first and the negative frequencies in the upper half.
    for (std::size_t k = 0; k < size; ++k)
        power[k] = accumulated[(k + half) & (size - 1)] * scale;
    std::fill_n(m_accumulated.get(), size, 0.0f);
    m_segments = 0;
}

// Clamping first keeps log10 away from zero, where it would give minus infinity; 1e-20 comes out
// as -200 dB.
float powerToDBFS(float power)
{
    constexpr float floorPower = 1e-20f; // silenceDBFS
    return 10.0f * std::log10(std::max(power, floorPower));
}

void powerToDBFS(std::span<const float> power, std::span<float> dbfs)
{
    for (std::size_t k = 0; k < power.size(); ++k)
        dbfs[k] = powerToDBFS(power[k]);
}

// With 1024 bins at 1,024,000 Hz, bin 512 is the centre, bin 513 lies 1000 Hz above it and bin 0
// lies 512,000 Hz below.
double binFrequencyHz(int bin, int size, double centreHz, double sampleRateHz)
{
    return centreHz + double(bin - size / 2) * sampleRateHz / double(size);
}
