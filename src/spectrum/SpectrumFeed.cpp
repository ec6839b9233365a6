// SPDX-License-Identifier: GPL-3.0-or-later
// The live spectrum of a C8 stream: frames of traces and coloured waterfall rows, made on
// the stream's thread for a view that only paints them.
#include "spectrum/SpectrumFeed.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

namespace {

// Weight of the newest frame in the running mean of linear power: at 25 frames a second
// 0.4 (Light) or 0.1 (Heavy), and at other rates what gives the mean the same time in
// seconds.
float averagingWeight(SpectrumAveraging averaging, int framesPerSecond)
{
    double weight = 1.0;
    switch (averaging) {
    case SpectrumAveraging::Off:
        return 1.0f;
    case SpectrumAveraging::Light:
        weight = 0.4;
        break;
    case SpectrumAveraging::Heavy:
        weight = 0.1;
        break;
    }
    return float(1.0 - std::pow(1.0 - weight, double(defaultFramesPerSecond) / framesPerSecond));
}

// A decaying hold falls 10 dB a second.
constexpr float holdDecayPerSecond = 10.0f;
// adaptStride() doubles from 1 and tests this bound first, so the stride stays a power of two from
// 1 to 64.
constexpr int largestStride = 64;

int validFftSize(int size)
{
    return SpectrumEngine::isValidSize(size) ? size : defaultFftSize;
}

qint64 pairsPerFrame(double sampleRateHz, int framesPerSecond, int bins)
{
    return std::max<qint64>(bins, qint64(std::llround(sampleRateHz / framesPerSecond)));
}

} // namespace

std::pair<std::size_t, std::size_t> shownBins(const DisplaySpan &span, std::size_t bins)
{
    const auto first =
        std::size_t(std::clamp(std::floor(span.start * double(bins)), 0.0, double(bins - 1)));
    const auto end = std::size_t(
        std::clamp(std::ceil(span.end * double(bins)), double(first + 1), double(bins)));
    return {first, end - first};
}

// Returns a copy made under the lock, so the caller works on one consistent set while the other
// thread goes on changing it.
SpectrumViewSettings SpectrumControls::settings() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

// `change` runs with the mutex held and the mutex is not recursive, so it must be short and must
// not call settings() or update() on the same object.
void SpectrumControls::update(const std::function<void(SpectrumViewSettings &)> &change)
{
    const std::lock_guard lock(m_mutex);
    change(m_settings);
}

SpectrumFeed::SpectrumFeed(SpectrumTuning tuning, std::shared_ptr<const SpectrumControls> controls,
                           Publish publish)
    : m_tuning(tuning), m_controls(std::move(controls)), m_publish(std::move(publish)),
      m_engine(std::make_unique<SpectrumEngine>(validFftSize(tuning.bins)))
{
    m_tuning.bins = m_engine->size();
    const SpectrumViewSettings view = m_controls->settings();
    m_chosenFftSize = view.fftSize;
    followShape(view);
    const auto bins = std::size_t(m_tuning.bins);
    m_power.resize(bins);
    m_average.resize(bins);
    m_dbfs.resize(bins);
    m_frameDBFS.resize(bins);
    m_holdDBFS.assign(bins, silenceDBFS);
    m_scratch.resize(bins);
}

SpectrumFeed::~SpectrumFeed() = default;

bool SpectrumFeed::followShape(const SpectrumViewSettings &view)
{
    m_framesPerSecond =
        std::clamp(view.framesPerSecond, fewestFramesPerSecond, mostFramesPerSecond);
    const bool chosen = std::exchange(m_chosenFftSize, view.fftSize) != view.fftSize;
    const int size = chosen ? validFftSize(view.fftSize) : m_engine->size();
    const bool resized = size != m_engine->size();
    if (resized) {
        // Made here, on the stream's thread, once per choice: the plan of a new size is
        // measured the first time (tens of milliseconds).
        m_engine = std::make_unique<SpectrumEngine>(size);
        m_engine->setSegmentStride(m_stride);
        m_tuning.bins = size;
        const auto bins = std::size_t(size);
        m_power.assign(bins, 0.0f);
        m_average.assign(bins, 0.0f);
        m_dbfs.assign(bins, silenceDBFS);
        m_frameDBFS.assign(bins, silenceDBFS);
        m_holdDBFS.assign(bins, silenceDBFS);
        m_scratch.assign(bins, 0.0f);
        m_hasAverage = false;
    }
    m_pairsPerFrame = pairsPerFrame(m_tuning.sampleRateHz, m_framesPerSecond, m_tuning.bins);
    return resized;
}

void SpectrumFeed::consumePairs(const std::int8_t *interleaved, std::size_t pairs)
{
    while (pairs > 0) {
        const auto taken =
            std::size_t(std::min<qint64>(qint64(pairs), m_pairsPerFrame - m_framePairs));
        const auto started = std::chrono::steady_clock::now();
        if (!m_paused)
            m_engine->addC8(interleaved, taken);
        m_busySeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        interleaved += 2 * taken;
        pairs -= taken;
        m_framePairs += qint64(taken);
        if (m_framePairs == m_pairsPerFrame)
            finishFrame();
    }
}

void SpectrumFeed::finishFrame()
{
    const auto started = std::chrono::steady_clock::now();
    const SpectrumViewSettings view = m_controls->settings();
    const qint64 firstPair = m_position;
    m_position += m_framePairs;
    const qint64 pairs = std::exchange(m_framePairs, 0);
    // A paused view costs nothing but counting.
    m_paused = view.paused;
    // A frame of another size is not mixed with this one's: the new size starts afresh.
    if (followShape(view) || m_engine->segmentCount() == 0 || view.paused)
        return;
    m_engine->takePower(m_power);

    // The first frame is the mean itself, not a step towards it from nothing.
    const float weight = m_hasAverage ? averagingWeight(view.averaging, m_framesPerSecond) : 1.0f;
    for (std::size_t k = 0; k < m_power.size(); ++k)
        m_average[k] += weight * (m_power[k] - m_average[k]);
    m_hasAverage = true;
    powerToDBFS(m_average, m_dbfs);
    powerToDBFS(m_power, m_frameDBFS);

    if (std::exchange(m_holdResets, view.holdResets) != view.holdResets)
        std::fill(m_holdDBFS.begin(), m_holdDBFS.end(), silenceDBFS);
    const float decay =
        view.peakHold == PeakHold::Decaying ? holdDecayPerSecond / float(m_framesPerSecond) : 0.0f;
    for (std::size_t k = 0; k < m_dbfs.size(); ++k)
        m_holdDBFS[k] = std::max(m_dbfs[k], m_holdDBFS[k] - decay);

    auto frame = std::make_shared<SpectrumFrame>();
    frame->tuning = m_tuning;
    frame->firstPair = firstPair;
    frame->pairs = pairs;
    frame->segmentStride = 1;
    frame->resolutionBandwidthHz =
        m_tuning.sampleRateHz / m_tuning.bins * m_engine->noiseBandwidthBins();
    // The scale follows the part of the band shown.
    const auto [first, count] = shownBins(view.span, m_dbfs.size());
    const auto shown = [first = first, count = count](const std::vector<float> &bins) {
        return std::span(bins).subspan(first, count);
    };
    frame->span = view.span;
    const auto rangeOf = [&](bool automatic, DecibelRange manual) {
        return automatic ? automaticRange(shown(m_dbfs), m_scratch) : manual;
    };
    frame->range = rangeOf(view.automaticRange, view.manualRange);
    if (!view.rangesLocked)
        frame->waterfallRange =
            view.automaticRange && view.waterfallAutomaticRange
                ? frame->range
                : rangeOf(view.waterfallAutomaticRange, view.waterfallManualRange);
    const auto columns = std::size_t(std::max(1, view.columns));
    frame->trace.resize(columns);
    reduceToColumns(shown(m_dbfs), frame->trace);
    if (view.peakHold != PeakHold::Off) {
        frame->hold.resize(columns);
        reduceToColumns(shown(m_holdDBFS), frame->hold);
    }
    if (view.showWaterfall) {
        m_rowDBFS.resize(columns);
        reduceToColumns(shown(m_frameDBFS), m_rowDBFS);
        frame->row.resize(columns);
        colourRow(m_rowDBFS, frame->rowRange().lowDB, frame->rowRange().highDB, frame->row,
                  view.colourMap);
        frame->rowBins = m_frameDBFS;
    }
    m_busySeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    frame->segmentStride = m_stride;
    adaptStride(std::exchange(m_busySeconds, 0.0), m_framesPerSecond);
    m_publish(std::move(frame));
}

// Skips segments evenly when transforming every one takes more than half the frame's
// own duration, and goes back to every segment when there is room again.
void SpectrumFeed::adaptStride(double busySeconds, int framesPerSecond)
{
    const double frameSeconds = 1.0 / framesPerSecond;
    if (busySeconds > 0.5 * frameSeconds && m_stride < largestStride)
        m_stride *= 2;
    else if (busySeconds < 0.15 * frameSeconds && m_stride > 1)
        m_stride /= 2;
    m_engine->setSegmentStride(m_stride);
}
