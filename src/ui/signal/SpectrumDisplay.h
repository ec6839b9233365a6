// SPDX-License-Identifier: GPL-3.0-or-later
// What the spectrum views paint: the latest frame and the waterfall ring, fed from a
// stream on another thread or from a file overview.
#pragma once

#include "HandOff.h"
#include "process/StreamReader.h"
#include "spectrum/SpectrumFeed.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

struct SurveySnapshot;

class SpectrumDisplay : public QObject
{
    Q_OBJECT

public:
    explicit SpectrumDisplay(QObject *parent = nullptr);
    ~SpectrumDisplay() override;

    // A new live source: returns the sink that turns its stream into frames. The history
    // goes unless the source is tuned as the previous live one was. `filterHz` marks the
    // baseband filter's edges.
    std::shared_ptr<StreamSink> startLive(SpectrumTuning tuning, std::optional<double> filterHz);
    // A finished picture of a whole file instead of a live source: its waterfall's rows of
    // `columns` levels each, the file's start first, coloured for `range`, which the trace
    // then shares.
    void showOverview(SpectrumTuning tuning, std::vector<float> averageDBFS,
                      std::vector<float> rowsDBFS, int columns, DecibelRange range);
    // A survey's snapshot instead of a live source: its latest sweep as the trace, its
    // maximum hold as the hold, its average, and its new waterfall rows (a redrawn
    // history replaces the rows kept).
    void showSurvey(const std::shared_ptr<const SurveySnapshot> &snapshot);
    bool isSurvey() const { return m_frame && m_frame->units == SpectrumUnits::Survey; }
    // No source: the views show their empty state.
    void clear();

    const SpectrumControls &controls() const { return *m_controls; }
    // For a source made elsewhere that reads what the view wants (the survey's feed).
    std::shared_ptr<const SpectrumControls> sharedControls() const { return m_controls; }
    SpectrumViewSettings viewSettings() const { return m_controls->settings(); }
    void changeView(const std::function<void(SpectrumViewSettings &)> &change);
    void resetHold();

    // The frame to paint; none before the first one.
    const std::shared_ptr<const SpectrumFrame> &frame() const { return m_frame; }
    std::optional<double> filterHz() const { return m_filterHz; }
    bool isOverview() const { return m_isOverview; }
    bool hasSource() const { return m_hasSource; }

    // Rows ring: the newest row is at ringTop(), older ones below it, wrapping.
    const QImage &waterfall() const { return m_waterfall; }
    int ringTop() const { return m_ringTop; }
    int rowsReceived() const { return m_rowsReceived; }
    // Sized in device pixels by the waterfall view; the rows are drawn again from the
    // history at the new size.
    void setWaterfallSize(int width, int height);
    // Rows kept at full resolution, newest first: a zoom, a pan or a resize draws the
    // waterfall again from them instead of starting it anew.
    int historyRows() const { return int(m_history.size()); }
    // Seconds of signal one waterfall row stands for.
    double secondsPerRow() const;

Q_SIGNALS:
    // At most at the view's frame rate (25 a second unless chosen), and only when
    // something new arrived.
    void updated();

private:
    void applyFrame(quint64 generation, std::shared_ptr<const SpectrumFrame> frame);
    void pushRow(const SpectrumFrame &frame);
    void pushPixels(const std::vector<WaterfallPixel> &row);
    void clearHistory();
    // Draws ring row `ringRow` from history row `historyRow` for the current span.
    void drawRow(int ringRow, std::size_t historyRow);
    // Draws every ring row again from the history.
    void redrawWaterfall();
    void markDirty();
    void colourOverview();

    std::shared_ptr<SpectrumControls> m_controls;
    quint64 m_generation = 0;
    std::shared_ptr<const SpectrumFrame> m_frame;
    std::optional<double> m_filterHz;
    std::optional<SpectrumTuning> m_liveTuning;
    bool m_isOverview = false;
    bool m_hasSource = false;
    struct HistoryRow
    {
        std::vector<std::int16_t> centiDB; // every bin, in hundredths of a dB
        DecibelRange range;                // the colours it was shown in
    };
    std::deque<HistoryRow> m_history;  // newest first
    std::vector<float> m_overviewDBFS; // an overview's rows, coloured again for another map
    int m_overviewColumns = 0;
    DecibelRange m_overviewRange;
    std::vector<float> m_scratchBins;
    std::vector<float> m_scratchColumns;
    QImage m_waterfall;
    int m_ringTop = 0;
    int m_rowsReceived = 0;
    bool m_dirty = false;
    double m_secondsPerSweep = 0.0;
    int m_rowsPerSweep = 0; // a survey's: more than one when sweeps are slow, so they show
    QTimer m_repaintTimer;
    HandOff m_handOff{this};
};
