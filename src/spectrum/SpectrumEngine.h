// SPDX-License-Identifier: GPL-3.0-or-later
// Welch-averaged power spectrum of interleaved I/Q samples, in dBFS, on FFTW.
#pragma once

#include "conversion/SampleFormats.h"
#include "spectrum/FftwPlans.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct fftwf_plan_s;

// Segments of size() pairs with 50 % overlap, Hann window, mean of the linear power of
// all segments since the last takePower(). Full scale is 1.0 (int8/128, int16/32768) and
// the power is divided by the square of the window's tap sum, so a complex tone of
// amplitude A on a bin centre reads 20·log10(A) dBFS. Segments continue across calls.
//
// One engine belongs to one thread at a time; engines on different threads share only
// the plan of their size, made once and guarded while it is made. Nothing is allocated
// after construction.
class SpectrumEngine
{
public:
    static constexpr int smallestSize = 256;
    static constexpr int largestSize = 16384;
    static bool isValidSize(int size);

    // `size` must satisfy isValidSize().
    explicit SpectrumEngine(int size, FftPlanning planning = FftPlanning::measured);
    ~SpectrumEngine();
    SpectrumEngine(const SpectrumEngine &) = delete;
    SpectrumEngine &operator=(const SpectrumEngine &) = delete;

    int size() const { return m_size; }
    // Transforms only every `stride`-th segment (1: all of them), evenly through the
    // stream, for a live view on a processor that cannot keep up.
    void setSegmentStride(int stride);

    void addC8(const std::int8_t *interleaved, std::size_t pairs);
    void addC16(const std::int16_t *interleaved, std::size_t pairs);
    // Unsigned 8-bit, 128 for zero; little-endian 32-bit floats, 1.0 for full scale (a
    // value that is not a finite number counts as 0).
    void addCU8(const std::uint8_t *interleaved, std::size_t pairs);
    void addCF32(const float *interleaved, std::size_t pairs);
    // The samples of any format, as stored in a file (suitably aligned for the format).
    void addSamples(SampleFormat format, const std::byte *interleaved, std::size_t pairs);

    // Segments averaged since the last takePower() or reset().
    std::int64_t segmentCount() const { return m_segments; }
    // Writes the mean power of each bin, linear, ascending in frequency (bin size()/2 is
    // DC), and starts a new average; the samples of a segment in progress are kept.
    // Writes zeros when no segment was complete.
    void takePower(std::span<float> power);
    // Forgets the average and any samples waiting for a segment.
    void reset();

    // The window's equivalent noise bandwidth in bins (1.5 for Hann).
    double noiseBandwidthBins() const { return m_noiseBandwidthBins; }

private:
    template <typename Sample, typename ToFloat>
    void add(const Sample *interleaved, std::size_t pairs, ToFloat toFloat);
    void transformSegments();

    using Complex = std::complex<float>;
    struct FftwDeleter
    {
        void operator()(void *memory) const;
    };

    int m_size = 0;
    int m_stride = 1;
    fftwf_plan_s *m_plan = nullptr;
    std::unique_ptr<float[], FftwDeleter> m_window;
    std::unique_ptr<Complex[], FftwDeleter> m_staged; // m_size + stagingPairs samples
    std::unique_ptr<Complex[], FftwDeleter> m_input;
    std::unique_ptr<Complex[], FftwDeleter> m_output;
    std::unique_ptr<float[], FftwDeleter> m_accumulated;
    std::size_t m_stagedCount = 0;
    std::int64_t m_segments = 0;
    std::int64_t m_segmentIndex = 0; // all segments seen, transformed or skipped
    double m_powerScale = 1.0;       // 1 / (Σw)²
    double m_noiseBandwidthBins = 1.5;
};

// The periodic Hann window of `size` taps (the one whose shifted copies at half overlap sum
// to a constant) written to `taps`, with what it scales a power spectrum by: 1 / (Σw)², so
// that a tone on a bin centre reads its power, and its equivalent noise bandwidth in bins.
struct WindowGains
{
    double powerScale = 1.0;
    double noiseBandwidthBins = 1.5;
};
WindowGains fillPeriodicHann(float *taps, int size);

// dBFS of a linear power, floored so that silence gives a finite number.
inline constexpr float silenceDBFS = -200.0f;
float powerToDBFS(float power);
void powerToDBFS(std::span<const float> power, std::span<float> dbfs);

// Frequency of bin k of an N-bin spectrum around `centreHz`: centre + (k − N/2)·rate/N.
double binFrequencyHz(int bin, int size, double centreHz, double sampleRateHz);
