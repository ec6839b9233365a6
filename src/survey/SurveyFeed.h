// SPDX-License-Identifier: GPL-3.0-or-later
// The live survey of hackrf_sweep's binary output: read, parsed and placed on the
// stream's thread, and offered to the view as finished snapshots (traces reduced to its
// columns, coloured waterfall rows, the strongest signals) at most 25 times a second, so
// that the view only paints.
#pragma once

#include "process/StreamReader.h"
#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumFeed.h"
#include "spectrum/WaterfallColours.h"
#include "survey/SurveyModel.h"
#include "survey/SweepBinaryParser.h"
#include "survey/SweepFile.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct SurveyRow
{
    std::vector<WaterfallPixel> pixels; // the snapshot's columns, over its span
    qint64 timeMs = 0;                  // when its sweep was complete
};

struct SurveySnapshot
{
    SpectrumTuning tuning; // the band as a centre and a width, for the frequency axis
    DisplaySpan span;
    int columns = 0;
    // dB per column over the span: the strongest bin of each; -inf where nothing is swept.
    std::vector<float> latest;
    std::vector<float> maximum;
    std::vector<float> average;
    DecibelRange range;
    // Sweeps completed since the previous snapshot, oldest first; or, when `redrawn`, the
    // whole history for this span and width (after a zoom, a pan or a resize), oldest
    // first.
    std::vector<SurveyRow> rows;
    bool redrawn = false;
    std::vector<SurveySignal> signals; // the strongest first
    qint64 sweeps = 0;                 // completed
    qint64 signalSweeps = 0;           // since the hold was last reset
    qint64 slices = 0;
    double lastSweepSeconds = 0;
    QString problem; // the stream is not the tool's binary output: why
    bool ended = false;
};

class SurveyFeed : public StreamSink
{
public:
    static constexpr int framesPerSecond = 25;
    static constexpr std::size_t listedSignals = 100;

    using Publish = std::function<void(std::shared_ptr<const SurveySnapshot>)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `controls` give the view's columns, span, range and hold resets.
    SurveyFeed(SurveyBand band, qint64 sweepStartHz,
               std::shared_ptr<const SpectrumControls> controls, Publish publish,
               Clock clock = &std::chrono::steady_clock::now);

    // On the stream's thread.
    void consume(const std::int8_t *bytes, std::size_t count) override;
    // The stream has ended: the sweep in progress is complete, and a last snapshot goes.
    void finish() override;

    // On any thread, while the stream's thread may still be adding: what the survey holds
    // now, for saving.
    QByteArray csv(SurveyTrace trace, const QDateTime &time) const;
    QByteArray peakList() const;
    template <typename Use> auto withModel(Use &&use) const
    {
        const std::lock_guard lock(m_mutex);
        return use(m_model);
    }

private:
    void place(const SweepSlice &slice);
    void completeSweepRow();
    // `force`: the stream's last snapshot, published whatever the pace and a pause;
    // `urgent`: published at once all the same, but not as the last (the stream just failed).
    void publishIfDue(bool force, bool urgent = false);
    void recompute(std::size_t firstColumn, std::size_t endColumn);
    std::vector<WaterfallPixel> colour(std::span<const float> columns, DecibelRange range) const;

    mutable std::mutex m_mutex; // the model, for csv() and peakList() from elsewhere
    SurveyModel m_model;
    SweepBinaryParser m_parser;
    std::shared_ptr<const SpectrumControls> m_controls;
    Publish m_publish;
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastPublished; // none before the first
    bool m_changed = false;

    // The view the column caches were made for.
    SpectrumViewSettings m_view;
    bool m_viewKnown = false;
    std::size_t m_firstBin = 0;
    std::size_t m_shownBins = 1;
    std::vector<float> m_latestColumns;
    std::vector<float> m_maximumColumns;
    std::vector<float> m_averagePowerColumns;
    std::vector<char> m_dirty;
    std::size_t m_dirtyFirst = 0;
    std::size_t m_dirtyEnd = 0;
    qint64 m_sweepsSeen = 0;
    // Rows of sweeps completed since the last snapshot, in dB per column.
    std::vector<std::pair<std::vector<float>, qint64>> m_pendingRows;
    std::vector<float> m_scratch;
};
