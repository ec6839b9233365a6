// SPDX-License-Identifier: GPL-3.0-or-later
// The live spectrum of a C8 stream: frames of traces and coloured waterfall rows, made on
// the stream's thread for a view that only paints them.
#pragma once

#include "process/StreamReader.h"
#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/WaterfallColours.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

enum class SpectrumAveraging { Off, Light, Heavy };

// The shown part of the band, as fractions from its lowest (0) to its highest (1) frequency.
struct DisplaySpan
{
    double start = 0.0;
    double end = 1.0;
    friend bool operator==(const DisplaySpan &, const DisplaySpan &) = default;
};
enum class PeakHold { Off, Decaying, Infinite };

// The FFT sizes and frame rates a live view may choose.
inline constexpr int defaultFftSize = 2048;
inline constexpr int defaultFramesPerSecond = 25;
inline constexpr int fewestFramesPerSecond = 10;
inline constexpr int mostFramesPerSecond = 60;

// What the view wants, set on the main thread and read by the stream's thread once per
// frame.
struct SpectrumViewSettings
{
    int columns = 512; // device pixels across the plot
    SpectrumAveraging averaging = SpectrumAveraging::Light;
    PeakHold peakHold = PeakHold::Decaying;
    bool automaticRange = true;
    DecibelRange manualRange{-100.0f, 0.0f};
    bool showWaterfall = true;
    bool paused = false;
    quint64 holdResets = 0; // raised by one for every press of the reset
    // Raised by one when the waterfall has lost its rows (a resize) and a source that
    // keeps a history of its own (the survey) should send it again.
    quint64 historyRequests = 0;
    DisplaySpan span; // the part of the band shown
    // Taken by a live feed at its next frame: another size starts its averages and hold
    // anew, another rate changes the samples each frame covers.
    int fftSize = defaultFftSize;                 // a power of two, 256 to 16384
    int framesPerSecond = defaultFramesPerSecond; // 10 to 60
    ColourMap colourMap = ColourMap::Viridis;     // of the waterfall's rows
    // The waterfall's scale: the spectrum's while locked, else a range of its own.
    bool rangesLocked = true;
    bool waterfallAutomaticRange = true;
    DecibelRange waterfallManualRange{-100.0f, 0.0f};
};

// The first bin and the number of bins of `bins` that `span` covers, at least one.
std::pair<std::size_t, std::size_t> shownBins(const DisplaySpan &span, std::size_t bins);

class SpectrumControls
{
public:
    SpectrumViewSettings settings() const;
    void update(const std::function<void(SpectrumViewSettings &)> &change);

private:
    mutable std::mutex m_mutex;
    SpectrumViewSettings m_settings;
};

struct SpectrumTuning
{
    double centreHz = 0.0;
    double sampleRateHz = 0.0;
    int bins = 1024;
};

// What a frame's levels are and how its axis reads: the live spectrum in dBFS around a
// tuned centre, or a survey of a band in the sweep tool's uncalibrated dB.
enum class SpectrumUnits { Live, Survey };

// One displayed frame: 40 ms of signal at 25 frames a second, the view's rate.
struct SpectrumFrame
{
    SpectrumTuning tuning;
    std::vector<float> trace;        // dBFS per column, after averaging
    std::vector<float> hold;         // the peak-hold trace, empty when off
    std::vector<WaterfallPixel> row; // the waterfall row of this frame, empty when hidden
    std::vector<float> rowBins;      // that row at every bin, for the history; empty when hidden
    DecibelRange range;              // the scale of the trace, and of the row unless:
    std::optional<DecibelRange> waterfallRange; // the row's own scale, with the ranges apart
    DecibelRange rowRange() const { return waterfallRange.value_or(range); }
    DisplaySpan span;      // the part of the band trace and row cover
    qint64 firstPair = 0;  // stream position of the frame's first sample
    qint64 pairs = 0;      // samples the frame covers
    int segmentStride = 1; // 1: every segment transformed
    double resolutionBandwidthHz = 0.0;
    std::vector<float> average; // a survey's average; empty in live use
    SpectrumUnits units = SpectrumUnits::Live;
};

class SpectrumFeed : public PairSink
{
public:
    using Publish = std::function<void(std::shared_ptr<const SpectrumFrame>)>;
    SpectrumFeed(SpectrumTuning tuning, std::shared_ptr<const SpectrumControls> controls,
                 Publish publish);
    ~SpectrumFeed() override;

private:
    void consumePairs(const std::int8_t *interleaved, std::size_t pairs) override;
    void finishFrame();
    void adaptStride(double busySeconds, int framesPerSecond);
    // Takes the view's frame rate, and its FFT size when the view chose another since the
    // last frame (a feed made for a size keeps it until then); true when the size changed.
    bool followShape(const SpectrumViewSettings &view);

    SpectrumTuning m_tuning;
    std::shared_ptr<const SpectrumControls> m_controls;
    Publish m_publish;
    std::unique_ptr<SpectrumEngine> m_engine;
    int m_framesPerSecond = defaultFramesPerSecond;
    int m_chosenFftSize = 0; // the view's, as last seen
    qint64 m_pairsPerFrame = 1;
    qint64 m_framePairs = 0;
    qint64 m_position = 0;
    double m_busySeconds = 0.0;
    quint64 m_holdResets = 0;
    std::vector<float> m_power;
    std::vector<float> m_average;
    std::vector<float> m_dbfs;
    std::vector<float> m_frameDBFS;
    std::vector<float> m_holdDBFS;
    std::vector<float> m_scratch;
    std::vector<float> m_rowDBFS;
    int m_stride = 1;
    bool m_paused = false;
    bool m_hasAverage = false;
};
