// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumDisplay.h"

#include "spectrum/SpectrumColumns.h"
#include "survey/SurveyFeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SpectrumDisplay::SpectrumDisplay(QObject *parent)
    : QObject(parent), m_controls(std::make_shared<SpectrumControls>())
{
    m_repaintTimer.setInterval(1000 / defaultFramesPerSecond);
    m_repaintTimer.setTimerType(Qt::PreciseTimer); // a coarse one may tick 5 % early
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] {
        if (std::exchange(m_dirty, false))
            Q_EMIT updated();
        else
            m_repaintTimer.stop();
    });
}

SpectrumDisplay::~SpectrumDisplay() = default;

std::shared_ptr<StreamSink> SpectrumDisplay::startLive(SpectrumTuning tuning,
                                                       std::optional<double> filterHz)
{
    // A restart on the same frequencies (a gain changed) continues the history, so the
    // effect of the change shows in the waterfall.
    // The rows kept may be of another FFT size: each is drawn at its own.
    const bool continues = m_hasSource && !m_isOverview && m_liveTuning &&
                           m_liveTuning->centreHz == tuning.centreHz &&
                           m_liveTuning->sampleRateHz == tuning.sampleRateHz;
    if (continues)
        ++m_generation; // only frames of the earlier stream still queued are dropped
    else
        clear();
    m_liveTuning = tuning;
    m_hasSource = true;
    m_filterHz = filterHz;
    const quint64 generation = m_generation;
    return std::make_shared<SpectrumFeed>(
        tuning, m_controls,
        [this, sender = m_handOff.sender(),
         generation](std::shared_ptr<const SpectrumFrame> frame) {
            sender.post([this, generation, frame = std::move(frame)]() mutable {
                applyFrame(generation, std::move(frame));
            });
        });
}

void SpectrumDisplay::showOverview(SpectrumTuning tuning, std::vector<float> averageDBFS,
                                   std::vector<float> rowsDBFS, int columns, DecibelRange range)
{
    clear();
    m_hasSource = true;
    m_isOverview = true;
    auto frame = std::make_shared<SpectrumFrame>();
    frame->tuning = tuning;
    const SpectrumViewSettings view = viewSettings();
    frame->range = range;
    frame->trace.resize(std::size_t(std::max(1, view.columns)));
    reduceToColumns(averageDBFS, frame->trace);
    m_frame = std::move(frame);
    m_overviewDBFS = std::move(rowsDBFS);
    m_overviewColumns = std::max(1, columns);
    m_overviewRange = range;
    colourOverview();
    markDirty();
}

void SpectrumDisplay::colourOverview()
{
    const int rows = int(m_overviewDBFS.size() / std::size_t(m_overviewColumns));
    m_waterfall = QImage(m_overviewColumns, std::max(1, rows), QImage::Format_RGB32);
    m_waterfall.fill(Qt::black);
    const ColourMap map = viewSettings().colourMap;
    const auto width = std::size_t(m_overviewColumns);
    for (int row = 0; row < rows; ++row)
        colourRow(std::span(m_overviewDBFS).subspan(std::size_t(row) * width, width),
                  m_overviewRange.lowDB, m_overviewRange.highDB,
                  std::span(reinterpret_cast<WaterfallPixel *>(m_waterfall.scanLine(row)), width),
                  map);
    m_rowsReceived = rows;
}

void SpectrumDisplay::showSurvey(const std::shared_ptr<const SurveySnapshot> &snapshot)
{
    if (!m_hasSource || m_isOverview || !isSurvey())
        clear();
    m_hasSource = true;
    auto frame = std::make_shared<SpectrumFrame>();
    frame->units = SpectrumUnits::Survey;
    frame->tuning = snapshot->tuning;
    frame->trace = snapshot->latest;
    frame->hold = snapshot->maximum;
    frame->average = snapshot->average;
    frame->range = snapshot->range;
    frame->span = snapshot->span;
    m_frame = std::move(frame);
    m_secondsPerSweep = snapshot->lastSweepSeconds;
    // A whole-band sweep takes most of a second: a row of a pixel each would crawl. The
    // height a sweep gets is settled by the first one, so the rows keep one time scale.
    if (m_rowsPerSweep == 0 && snapshot->lastSweepSeconds > 0)
        m_rowsPerSweep = std::clamp(int(std::lround(8 * snapshot->lastSweepSeconds)), 1, 8);
    if (snapshot->redrawn)
        clearHistory();
    for (const SurveyRow &row : snapshot->rows)
        for (int copy = 0; copy < std::max(1, m_rowsPerSweep); ++copy)
            pushPixels(row.pixels);
    markDirty();
}

void SpectrumDisplay::clear()
{
    m_rowsPerSweep = 0;
    ++m_generation; // frames of an earlier source still queued are dropped
    m_liveTuning.reset();
    m_frame.reset();
    m_filterHz.reset();
    m_isOverview = false;
    m_hasSource = false;
    m_overviewDBFS.clear();
    clearHistory();
    markDirty();
}

void SpectrumDisplay::changeView(const std::function<void(SpectrumViewSettings &)> &change)
{
    const DisplaySpan before = viewSettings().span;
    const ColourMap mapBefore = viewSettings().colourMap;
    m_controls->update(change);
    // Repainted at the frames' own rate, at most.
    m_repaintTimer.setInterval(1000 / std::clamp(viewSettings().framesPerSecond,
                                                 fewestFramesPerSecond, mostFramesPerSecond));
    // The rows kept show the new part of the band as they showed the old; a survey sends
    // its sweeps again for the new span.
    if (viewSettings().span != before && !m_isOverview) {
        if (isSurvey())
            clearHistory();
        else
            redrawWaterfall();
    }
    // Rows of another colour map: drawn again from their levels; a survey sends them again.
    if (viewSettings().colourMap != mapBefore) {
        if (m_isOverview)
            colourOverview();
        else if (isSurvey())
            clearHistory();
        else
            redrawWaterfall();
    }
    markDirty();
}

void SpectrumDisplay::clearHistory()
{
    if (!m_waterfall.isNull())
        m_waterfall.fill(Qt::black);
    m_history.clear();
    m_ringTop = 0;
    m_rowsReceived = 0;
}

void SpectrumDisplay::drawRow(int ringRow, std::size_t historyRow)
{
    const HistoryRow &row = m_history[historyRow];
    const auto [first, count] = shownBins(viewSettings().span, row.centiDB.size());
    m_scratchBins.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_scratchBins[i] = float(row.centiDB[first + i]) * 0.01f;
    m_scratchColumns.resize(std::size_t(m_waterfall.width()));
    reduceToColumns(m_scratchBins, m_scratchColumns);
    colourRow(m_scratchColumns, row.range.lowDB, row.range.highDB,
              std::span(reinterpret_cast<WaterfallPixel *>(m_waterfall.scanLine(ringRow)),
                        std::size_t(m_waterfall.width())),
              viewSettings().colourMap);
}

void SpectrumDisplay::redrawWaterfall()
{
    if (m_waterfall.isNull() || m_isOverview)
        return;
    m_waterfall.fill(Qt::black);
    m_ringTop = 0;
    const int rows =
        int(std::min<std::size_t>(m_history.size(), std::size_t(m_waterfall.height())));
    for (int row = 0; row < rows; ++row)
        drawRow(row, std::size_t(row));
    m_rowsReceived = rows;
    markDirty();
}

void SpectrumDisplay::resetHold()
{
    changeView([](SpectrumViewSettings &view) { ++view.holdResets; });
}

void SpectrumDisplay::setWaterfallSize(int width, int height)
{
    if (m_isOverview || (m_waterfall.width() == width && m_waterfall.height() == height))
        return;
    m_waterfall = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // A survey keeps its sweeps: it sends them again for the new size. Live rows are
    // drawn again from the history.
    if (isSurvey()) {
        m_waterfall.fill(Qt::black);
        m_ringTop = 0;
        m_rowsReceived = 0;
        m_controls->update([](SpectrumViewSettings &view) { ++view.historyRequests; });
        return;
    }
    redrawWaterfall();
    if (m_history.empty()) {
        m_ringTop = 0;
        m_rowsReceived = 0;
    }
}

double SpectrumDisplay::secondsPerRow() const
{
    if (!m_frame || m_frame->tuning.sampleRateHz <= 0.0)
        return 0.0;
    if (m_isOverview)
        return 0.0;
    if (isSurvey())
        return m_secondsPerSweep / std::max(1, m_rowsPerSweep);
    // A live row stands for its frame's samples.
    if (m_frame->pairs > 0)
        return double(m_frame->pairs) / m_frame->tuning.sampleRateHz;
    return 1.0 / viewSettings().framesPerSecond;
}

void SpectrumDisplay::applyFrame(quint64 generation, std::shared_ptr<const SpectrumFrame> frame)
{
    if (generation != m_generation)
        return;
    if (!frame->rowBins.empty())
        pushRow(*frame);
    m_frame = std::move(frame);
    markDirty();
}

// The history keeps as many rows as a waterfall twice the height of today's shows, so
// that a taller window still has rows to fill; within a memory bound whatever the FFT size.
void SpectrumDisplay::pushRow(const SpectrumFrame &frame)
{
    constexpr std::size_t historyBytes = 48u << 20;
    HistoryRow kept;
    kept.range = frame.rowRange();
    kept.centiDB.resize(frame.rowBins.size());
    for (std::size_t i = 0; i < frame.rowBins.size(); ++i)
        kept.centiDB[i] =
            std::int16_t(std::lround(std::clamp(frame.rowBins[i], -327.0f, 327.0f) * 100.0f));
    m_history.push_front(std::move(kept));
    const std::size_t wanted = std::max<std::size_t>(
        1,
        std::min<std::size_t>(2 * std::size_t(std::max(0, m_waterfall.height())) + 64,
                              historyBytes / (2 * std::max<std::size_t>(1, frame.rowBins.size()))));
    while (m_history.size() > wanted)
        m_history.pop_back();
    if (m_waterfall.isNull())
        return;
    m_ringTop = (m_ringTop + m_waterfall.height() - 1) % m_waterfall.height();
    // The feed coloured the row for the view it was made for; another view draws it here.
    if (frame.span == viewSettings().span && std::size_t(m_waterfall.width()) == frame.row.size())
        std::memcpy(m_waterfall.scanLine(m_ringTop), frame.row.data(),
                    frame.row.size() * sizeof(WaterfallPixel));
    else
        drawRow(m_ringTop, 0);
    m_rowsReceived = std::min(m_rowsReceived + 1, m_waterfall.height());
}

// A survey's rows come coloured for the view, and it sends them again when that changes.
void SpectrumDisplay::pushPixels(const std::vector<WaterfallPixel> &row)
{
    if (m_waterfall.isNull() || std::size_t(m_waterfall.width()) != row.size())
        return;
    m_ringTop = (m_ringTop + m_waterfall.height() - 1) % m_waterfall.height();
    std::memcpy(m_waterfall.scanLine(m_ringTop), row.data(), row.size() * sizeof(WaterfallPixel));
    m_rowsReceived = std::min(m_rowsReceived + 1, m_waterfall.height());
}

// Changes are shown on the ticks of a timer at the view's frame rate (40 ms at 25 a
// second), which stops once nothing changes: at most that many repaints a second, however
// fast frames arrive (a capture read catching up).
void SpectrumDisplay::markDirty()
{
    m_dirty = true;
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}
