// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal's share of the sample stream: keeps the pre-roll, watches the band's
// level, and tells the capture writer where each capture begins and ends.
#include "hunt/TriggerSink.h"

#include "run/RunFormat.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A negative duration counts as none, and the rest rounds to the nearest whole pair: 0.5 s at
// 2,000,000 Hz is 1,000,000 pairs.
std::int64_t pairsOf(double seconds, double rateHz)
{
    return std::int64_t(std::llround(std::max(0.0, seconds) * rateHz));
}

} // namespace

TriggerSink::TriggerSink(Setup setup, std::shared_ptr<CaptureWriter> writer,
                         std::shared_ptr<HuntBudget> budget, Publish publish, WallClock wallClock)
    : m_setup(std::move(setup)), m_writer(std::move(writer)), m_budget(std::move(budget)),
      m_publish(std::move(publish)), m_wallClock(std::move(wallClock)),
      m_rateHz(m_setup.settings.sampleRateMHz * 1e6), m_level(m_rateHz, m_setup.bins)
{
    const TriggerSettings &trigger = m_setup.trigger;
    m_budget->thresholdDBFS = float(trigger.thresholdDBFS);
    m_preRollPairs = pairsOf(trigger.preRollSeconds, m_rateHz);
    m_holdPairs = pairsOf(trigger.holdSeconds, m_rateHz);
    // At least one pair, so that a length that rounds to nothing still gives an end past the
    // capture's first pair.
    m_longestPairs = std::max<std::int64_t>(1, pairsOf(trigger.longestSeconds, m_rateHz));
    // The pre-roll reaches back from the start of the window that crossed, which ends
    // with the block just read.
    const std::int64_t kept =
        m_preRollPairs + m_level.windowPairs() + std::int64_t(StreamReader::blockBytes / 2);
    // The slack is given in bytes and a pair takes two, so 32 MiB is 16,777,216 pairs on top of
    // those kept for the pre-roll.
    m_ring = std::make_shared<SampleRing>(kept, slackBytes / 2);
    m_readoutEvery = std::max<std::int64_t>(1, pairsOf(0.1, m_rateHz));
}

TriggerSink::~TriggerSink()
{
    finish();
}

void TriggerSink::finish()
{
    // The end is the head, not the last judged window, so samples too few to fill a window are
    // kept too. endCapture() clears the capture, so the destructor's call after an earlier
    // finish() does not end it twice.
    if (m_capture)
        endCapture(m_head, CaptureEnd::StreamEnded);
    m_ring->close();
}

void TriggerSink::consumePairs(const std::int8_t *interleaved, std::size_t pairs)
{
    // The order matters. A window judged below may begin a capture, which reads the ring's oldest
    // pair and needs m_wallStart from watchClock(), and may end one, which is clamped to m_head.
    // So the ring, the head and the clock must already cover this block when m_level hands out its
    // windows.
    m_ring->append(interleaved, pairs);
    m_head += std::int64_t(pairs);
    watchClock(m_head);
    m_level.add(interleaved, pairs, [this](const BandLevel::Window &window) { judge(window); });
}

// Now less the playing time of everything received is the latest moment the first sample can have
// been taken. Blocks arrive late but not early, so the smallest such value is the best estimate.
// At 2,000,000 Hz, 4,000,000 pairs in hand 2.6 s after that start put it at 0.6 s: the stream is
// 0.6 s late, which is past behindSeconds.
void TriggerSink::watchClock(std::int64_t headAfter)
{
    const auto since = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(headAfter) / m_rateHz));
    const auto steadyStart = std::chrono::steady_clock::now() - since;
    const auto wallStart =
        m_wallClock() - std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
    if (!m_steadyStart || steadyStart < *m_steadyStart)
        m_steadyStart = steadyStart;
    if (!m_wallStart || wallStart < *m_wallStart)
        m_wallStart = wallStart;
    const double late = std::chrono::duration<double>(steadyStart - *m_steadyStart).count();
    if (late >= behindSeconds && !m_behindReported) {
        // Never cleared, so a sink reports lateness once, with the figure at the moment the limit
        // was passed.
        m_behindReported = true;
        m_publish(HuntBehind{late});
    }
}

// Counts from the stream's first pair and needs watchClock() to have run, since m_wallStart is
// empty before that. The start may still move earlier with later blocks, so a time given here
// rests on the estimate so far.
QDateTime TriggerSink::timeOfPair(std::int64_t pair) const
{
    const auto at = *m_wallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                       std::chrono::duration<double>(double(pair) / m_rateHz));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void TriggerSink::judge(const BandLevel::Window &window)
{
    const std::int64_t windowEnd = window.firstPair + m_level.windowPairs();
    // The loudest window since the last readout is what gets published, so a burst shorter than a
    // readout still shows.
    m_readoutDBFS = std::max(m_readoutDBFS, window.levelDBFS);
    m_readoutPairs += m_level.windowPairs();
    if (m_readoutPairs >= m_readoutEvery) {
        m_publish(HuntLevel{m_readoutDBFS});
        m_readoutPairs = 0;
        m_readoutDBFS = silenceDBFS;
    }

    // Read afresh for each window, so a dragged threshold counts from the next one. Relaxed order
    // is enough because no other data is published through this value.
    const bool loud = window.levelDBFS >= m_budget->thresholdDBFS.load(std::memory_order_relaxed);
    if (!m_capture) {
        // The window that begins a capture is not tested for an end; that starts with the next
        // window.
        if (loud && !m_budget->stopped && !m_writer->isRefusing())
            beginCapture(window);
        return;
    }
    Capture &capture = *m_capture;
    if (loud) {
        capture.loudUntil = windowEnd;
        capture.peakDBFS = std::max(capture.peakDBFS, window.levelDBFS);
    }
    // The earliest of the ends that have come: the hold's, the longest capture's, the
    // total size's.
    std::optional<std::pair<std::int64_t, CaptureEnd>> end;
    const auto consider = [&](std::int64_t pair, CaptureEnd reason) {
        // On a tie the reason considered first stays: quiet, then longest, then total size.
        if (!end || pair < end->first)
            end = {pair, reason};
    };
    // The end is counted from the last loud window, not from the window that noticed it. With
    // loudUntil at 3,000,000 and a hold of 1,000,000 pairs, the capture ends at 4,000,000 even if
    // this window ends at 4,001,000. Testing for quiet matters with a hold of 0, which would
    // otherwise end a capture on a loud window.
    if (!loud && windowEnd - capture.loudUntil >= m_holdPairs)
        consider(capture.loudUntil + m_holdPairs, CaptureEnd::Quiet);
    // Counted from the first pair kept, so the pre-roll uses up part of the longest length.
    if (windowEnd - capture.firstPair >= m_longestPairs)
        consider(capture.firstPair + m_longestPairs, CaptureEnd::Longest);
    if (const std::optional<qint64> limit = m_setup.trigger.maxTotalBytes) {
        // keptBytes covers ended captures only, so this is the room for the whole of the present
        // one. With 6,000,001 bytes left the end falls after 3,000,000 pairs: halving rounds down
        // and stays within the limit.
        const qint64 left = *limit - m_budget->keptBytes;
        if (2 * (windowEnd - capture.firstPair) >= left)
            consider(capture.firstPair + left / 2, CaptureEnd::TotalSize);
    }
    if (end) {
        endCapture(end->first, end->second);
        return;
    }
    // Whatever comes, the capture holds what lies before its earliest possible end.
    std::int64_t sure =
        std::min({capture.loudUntil + m_holdPairs, capture.firstPair + m_longestPairs, windowEnd});
    if (const std::optional<qint64> limit = m_setup.trigger.maxTotalBytes)
        sure = std::min<std::int64_t>(sure, capture.firstPair + (*limit - m_budget->keptBytes) / 2);
    // While a capture runs, loudUntil and the window's end only move forward and the other bounds
    // stay put, so no end chosen later falls before what the writer has been told to keep.
    m_writer->extend(capture.number, sure);
}

void TriggerSink::beginCapture(const BandLevel::Window &window)
{
    // Counted in the shared budget, so numbers run on when the tool is restarted and a new sink
    // takes over.
    const int number = ++m_budget->captures;
    // For a crossing at 5,000,000 with a pre-roll of 2,000,000 pairs the start would be 3,000,000;
    // if the capture before ended at 3,400,000, it is 3,400,000. m_previousEnd begins at 0, which
    // also stops a crossing early in the stream from giving a negative start.
    const std::int64_t first =
        std::max({window.firstPair - m_preRollPairs, m_ring->oldest(), m_previousEnd});
    m_capture = Capture{number, first, window.firstPair + m_level.windowPairs(), window.levelDBFS};

    CaptureWriter::Order order;
    order.ring = m_ring;
    order.capture.number = number;
    order.capture.firstPair = first;
    order.capture.crossingPair = window.firstPair;
    order.capture.firstSampleTime = timeOfPair(first);
    order.capture.sampleRateHz = m_rateHz;
    order.capture.peakDBFS = window.levelDBFS;
    order.windowPairs = m_level.windowPairs();
    order.settings = m_setup.settings;
    order.trigger = m_setup.trigger;
    // The copied settings hold the value from launch; this puts in the threshold that applies now.
    order.trigger.thresholdDBFS = double(m_budget->thresholdDBFS.load(std::memory_order_relaxed));
    order.bandLowHz = m_setup.bandLowHz;
    order.bandHighHz = m_setup.bandHighHz;
    order.crossingDBFS = window.levelDBFS;
    order.writeSigMF = m_setup.writeSigMF;
    order.folder = m_setup.folder;
    // Must come before the move below, which leaves the order's contents unspecified.
    m_publish(order.capture);
    m_writer->begin(std::move(order));
}

void TriggerSink::endCapture(std::int64_t endPair, CaptureEnd reason)
{
    // A copy, because the reset that follows destroys the original and the number, start and peak
    // are still needed.
    const Capture capture = *m_capture;
    m_capture.reset();
    // Keeps the end inside the samples received and not before the start, so the size added to the
    // budget is never negative.
    endPair = std::clamp(endPair, capture.firstPair, m_head);
    m_previousEnd = endPair;
    m_budget->keptBytes += 2 * (endPair - capture.firstPair);
    m_writer->end(capture.number, endPair, capture.peakDBFS, reason);

    const TriggerSettings &trigger = m_setup.trigger;
    // maxTotalBytes is set here, since judge() considers this reason only when there is such a
    // limit. A capture that meets both limits gives the total size as the cause.
    if (reason == CaptureEnd::TotalSize)
        stopAll(QCoreApplication::translate("TriggerSink",
                                            "Stopped: the captures reached their total size of %1.")
                    .arg(formatBytes(double(*trigger.maxTotalBytes))));
    else if (trigger.maxCaptures && capture.number >= *trigger.maxCaptures)
        stopAll(capture.number == 1 ? QCoreApplication::translate(
                                          "TriggerSink", "Stopped after 1 capture, the limit.")
                                    : QCoreApplication::translate(
                                          "TriggerSink", "Stopped after %1 captures, the limit.")
                                          .arg(capture.number));
}

void TriggerSink::stopAll(const QString &line)
{
    // exchange() returns the earlier value, so only the first limit reached publishes a stop, even
    // across sinks that share the budget.
    if (m_budget->stopped.exchange(true))
        return;
    m_publish(HuntStop{line});
}
