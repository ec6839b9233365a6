// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal's share of the sample stream: keeps the pre-roll, watches the band's
// level, and tells the capture writer where each capture begins and ends.
#pragma once

#include "hunt/BandLevel.h"
#include "hunt/CaptureWriter.h"
#include "hunt/HuntEvents.h"
#include "hunt/SampleRing.h"
#include "hunt/TriggerSettings.h"
#include "process/StreamReader.h"
#include "settings/TransferSettings.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the captures of one armed run have used, across the launches of its tool (a gain
// change restarts the tool, and the stream with it).
struct HuntBudget
{
    std::atomic<int> captures{0};     // begun
    std::atomic<qint64> keptBytes{0}; // of captures that ended
    std::atomic<bool> stopped{false}; // a limit was reached: no capture begins any more
    // The threshold, which may be dragged while armed: each launch's sink starts it at its
    // settings' value, the main thread moves it.
    std::atomic<float> thresholdDBFS{-50.0f};
};

// One per launch of the tool, fed on the stream's thread. A capture in progress when the
// stream ends (Stop, quitting, a restart) ends there and is kept.
class TriggerSink : public PairSink
{
public:
    // Slack the ring keeps beyond the pre-roll, for the writer to fall behind by.
    static constexpr std::int64_t slackBytes = std::int64_t(32) << 20;
    // Lateness of the stream against the radio's rate that is reported.
    static constexpr double behindSeconds = 0.5;

    using Publish = std::function<void(HuntEvent)>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    struct Setup
    {
        TriggerSettings trigger;
        TransferSettings settings; // as the tool was started
        QString folder;            // where the captures go
        bool writeSigMF = true;
        std::vector<BandLevel::Bins> bins; // BandLevel::bandBins() of the band
        double bandLowHz = 0;
        double bandHighHz = 0;
    };

    // `writer` and `budget` outlive the sink's stream; `publish` is called on the stream's
    // thread. `wallClock` gives the time of day (tests give their own).
    TriggerSink(Setup setup, std::shared_ptr<CaptureWriter> writer,
                std::shared_ptr<HuntBudget> budget, Publish publish,
                WallClock wallClock = std::chrono::system_clock::now);
    ~TriggerSink() override;
    // The stream has ended: a capture in progress ends with it (also done at destruction,
    // for a stream that was dropped without ending).
    void finish() override;

    std::int64_t ringCapacityBytes() const { return 2 * m_ring->capacityPairs(); }

private:
    void consumePairs(const std::int8_t *interleaved, std::size_t pairs) override;
    void judge(const BandLevel::Window &window);
    void beginCapture(const BandLevel::Window &window);
    void endCapture(std::int64_t endPair, CaptureEnd reason);
    void stopAll(const QString &line);
    void watchClock(std::int64_t headAfter);
    QDateTime timeOfPair(std::int64_t pair) const;

    Setup m_setup;
    std::shared_ptr<CaptureWriter> m_writer;
    std::shared_ptr<HuntBudget> m_budget;
    Publish m_publish;
    WallClock m_wallClock;
    double m_rateHz = 0;
    std::shared_ptr<SampleRing> m_ring;
    BandLevel m_level;
    std::int64_t m_preRollPairs = 0;
    std::int64_t m_holdPairs = 0;
    std::int64_t m_longestPairs = 0;
    std::int64_t m_head = 0;

    // The capture in progress.
    struct Capture
    {
        int number = 0;
        std::int64_t firstPair = 0;
        std::int64_t loudUntil = 0; // one past the last loud window
        float peakDBFS = -200.0f;
    };
    std::optional<Capture> m_capture;
    std::int64_t m_previousEnd = 0; // a capture never reaches back into the one before

    // The stream's time: the earliest moment its first sample can have been taken, on the
    // steady clock (for lateness) and the wall clock (for the captures' times).
    std::optional<std::chrono::steady_clock::time_point> m_steadyStart;
    std::optional<std::chrono::system_clock::time_point> m_wallStart;
    bool m_behindReported = false;

    // The level readout, ten times a second.
    std::int64_t m_readoutEvery = 1;
    std::int64_t m_readoutPairs = 0;
    float m_readoutDBFS = -200.0f;
};
