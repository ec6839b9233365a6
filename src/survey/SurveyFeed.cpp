// SPDX-License-Identifier: GPL-3.0-or-later
// The live survey of hackrf_sweep's binary output, read on the stream's thread and offered
// to the view as finished snapshots.
#include "survey/SurveyFeed.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto framePeriod = std::chrono::milliseconds(1000 / SurveyFeed::framesPerSecond);

float decibelsOf(float power)
{
    // Zero power has no logarithm; -inf is the mark for "no data" that the colouring and the
    // automatic range look for.
    return power > 0 ? 10.0f * std::log10(power) : -INFINITY;
}

} // namespace

SurveyFeed::SurveyFeed(SurveyBand band, qint64 sweepStartHz,
                       std::shared_ptr<const SpectrumControls> controls, Publish publish,
                       Clock clock)
    : m_model(std::move(band), sweepStartHz), m_controls(std::move(controls)),
      m_publish(std::move(publish)), m_clock(std::move(clock))
{
}

void SurveyFeed::consume(const std::int8_t *bytes, std::size_t count)
{
    bool failedNow = false;
    {
        // The lock ends with this block because publishIfDue takes the same mutex itself.
        const std::lock_guard lock(m_mutex);
        // After a parse error the rest of the stream is ignored, so the error is announced
        // urgently only once.
        if (!m_parser.error().isEmpty())
            return;
        // The first bytes that are no sweep output are told at once, not at the stream's end.
        failedNow = !m_parser.feed({reinterpret_cast<const char *>(bytes), count},
                                   [this](const SweepSlice &slice) { place(slice); });
        m_changed = m_changed || failedNow;
    }
    publishIfDue(false, failedNow);
}

void SurveyFeed::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_parser.finish();
        // Without this test, a stream that ended between sweeps would complete a sweep that has no
        // slices.
        if (m_model.hasSweepInProgress()) {
            m_model.completeSweep(QDateTime::currentMSecsSinceEpoch());
            completeSweepRow();
        }
        m_changed = true;
    }
    // Forced, so the final state goes out even while the view is paused or the frame period has
    // not passed.
    publishIfDue(true);
}

void SurveyFeed::place(const SweepSlice &slice)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The sweep this slice begins completes first, so that its row holds it alone.
    if (slice.lowHz == m_model.sweepStartHz() && m_model.hasSweepInProgress()) {
        // The model must complete the sweep first, as completeSweepRow reads the row from the
        // model; the new slice is added only after both.
        m_model.completeSweep(now);
        completeSweepRow();
    }
    m_model.add(slice, now);
    // Set before the early returns below, so that a slice outside the shown span still leads to a
    // new snapshot with current counts.
    m_changed = true;
    // Before the first snapshot there are no columns to mark; that snapshot computes them all.
    if (!m_viewKnown || slice.values.empty())
        return;
    const SurveyBand &band = m_model.band();
    // Half a bin inwards avoids the edges, where the upper one already belongs to the next bin.
    // With 1 MHz bins from 0, a slice of 5 to 10 MHz covers bins 5 to 9; 10 MHz itself would give
    // bin 10.
    const auto firstBin = std::size_t(band.binAt(double(slice.lowHz) + band.binHz / 2));
    const auto lastBin = std::size_t(band.binAt(double(slice.highHz) - band.binHz / 2));
    if (lastBin < m_firstBin || firstBin >= m_firstBin + m_shownBins)
        return;
    const std::size_t columns = m_latestColumns.size();
    const auto columnOf = [&](std::size_t bin) {
        // A slice may reach past the shown span on either side; clamping keeps the subtraction
        // from wrapping below zero.
        const std::size_t into =
            std::clamp(bin, m_firstBin, m_firstBin + m_shownBins - 1) - m_firstBin;
        // With 1000 bins shown in 200 columns, the bin 499 places into the view falls in column
        // 499 * 200 / 1000 = 99.
        return std::min(columns - 1, into * columns / m_shownBins);
    };
    const std::size_t from = columnOf(firstBin);
    const std::size_t to = columnOf(lastBin) + 1;
    std::fill(m_dirty.begin() + std::ptrdiff_t(from), m_dirty.begin() + std::ptrdiff_t(to), 1);
    // These bounds spare the publisher a scan of all columns; the flags tell which columns between
    // them really changed.
    m_dirtyFirst = std::min(m_dirtyFirst, from);
    m_dirtyEnd = std::max(m_dirtyEnd, to);
}

void SurveyFeed::completeSweepRow()
{
    if (!m_viewKnown)
        return; // the first snapshot draws the history anyway
    std::vector<float> row(m_latestColumns.size());
    reduceToColumns(m_model.latestDB().subspan(m_firstBin, m_shownBins), row);
    // Rows pile up while the view is paused, since only a publication empties the list. At the
    // limit the oldest is dropped.
    if (m_pendingRows.size() >= std::size_t(SweepHistory::mostRows))
        m_pendingRows.erase(m_pendingRows.begin());
    // Levels are kept, not pixels, because the range and colour map are settled only at
    // publication.
    m_pendingRows.emplace_back(std::move(row), QDateTime::currentMSecsSinceEpoch());
}

// Each column its bins' strongest value, as reduceToColumns takes them.
void SurveyFeed::recompute(std::size_t firstColumn, std::size_t endColumn)
{
    const std::size_t columns = m_latestColumns.size();
    const auto latest = m_model.latestDB();
    const auto maximum = m_model.maximumDB();
    const auto power = m_model.meanPower();
    for (std::size_t c = firstColumn; c < endColumn; ++c) {
        // Neighbouring columns meet without gaps: 10 bins in 4 columns give the stretches 0 to 2,
        // 2 to 5, 5 to 7 and 7 to 10, each end exclusive.
        const std::size_t first = m_firstBin + c * m_shownBins / columns;
        // With more columns than bins a stretch can come out empty, and max_element would then
        // return an end that must not be read. At least one bin is taken, so adjacent columns
        // repeat it.
        const std::size_t end = std::max(first + 1, m_firstBin + (c + 1) * m_shownBins / columns);
        m_latestColumns[c] = *std::max_element(latest.begin() + std::ptrdiff_t(first),
                                               latest.begin() + std::ptrdiff_t(end));
        m_maximumColumns[c] = *std::max_element(maximum.begin() + std::ptrdiff_t(first),
                                                maximum.begin() + std::ptrdiff_t(end));
        // Stays linear power here; publishIfDue turns it into decibels when it fills the snapshot.
        m_averagePowerColumns[c] = *std::max_element(power.begin() + std::ptrdiff_t(first),
                                                     power.begin() + std::ptrdiff_t(end));
        m_dirty[c] = 0;
    }
}

std::vector<WaterfallPixel> SurveyFeed::colour(std::span<const float> columns,
                                               DecibelRange range) const
{
    std::vector<WaterfallPixel> pixels(columns.size());
    colourRow(columns, range.lowDB, range.highDB, pixels, m_view.colourMap);
    // Nothing swept there: the darkest colour would read as a quiet band.
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!(columns[i] > -1e30f))
            pixels[i] = 0xff000000;
    return pixels;
}

void SurveyFeed::publishIfDue(bool force, bool urgent)
{
    // `force` and `urgent` both skip the frame limit and the pause, but only `force` marks the
    // snapshot as ended. The first ordinary publication needs a change and no waiting time.
    const auto now = m_clock();
    if (!force && !urgent &&
        (!m_changed || (m_lastPublished && now - *m_lastPublished < framePeriod)))
        return;
    // One copy serves the whole call, so the snapshot cannot mix two states of the controls.
    const SpectrumViewSettings view = m_controls->settings();
    // m_changed and the pending rows stay as they are, so the first due call after the pause
    // delivers them.
    if (view.paused && !force && !urgent)
        return;

    auto snapshot = std::make_shared<SurveySnapshot>();
    {
        const std::lock_guard lock(m_mutex);
        const SurveyBand &band = m_model.band();
        bool redraw = false;
        if (m_viewKnown && view.holdResets != m_view.holdResets) {
            // holdResets is compared with the value last drawn, so a changed number triggers one
            // reset. The maximum may then change in any column, hence the full redraw.
            m_model.resetHold();
            redraw = true;
        }
        // The column count is a divisor below and must not be zero.
        const int columns = std::max(1, view.columns);
        if (!m_viewKnown || view.span != m_view.span || columns != int(m_latestColumns.size()) ||
            view.historyRequests != m_view.historyRequests || view.colourMap != m_view.colourMap)
            redraw = true;
        // Stored after the comparisons with the previous view, but before any row is coloured,
        // because colour() takes the map from m_view.
        m_view = view;
        if (redraw) {
            m_viewKnown = true;
            std::tie(m_firstBin, m_shownBins) = shownBins(view.span, std::size_t(band.bins));
            m_latestColumns.assign(std::size_t(columns), -INFINITY);
            m_maximumColumns.assign(std::size_t(columns), -INFINITY);
            m_averagePowerColumns.assign(std::size_t(columns), 0.0f);
            // place() writes flags by column number, so this list must always be as long as the
            // column lists.
            m_dirty.assign(std::size_t(columns), 0);
            recompute(0, std::size_t(columns));
        } else if (m_dirtyFirst < m_dirtyEnd) {
            for (std::size_t c = m_dirtyFirst; c < m_dirtyEnd; ++c)
                if (m_dirty[c])
                    recompute(c, c + 1);
        }
        // An empty stretch, first beyond end, from which the minimum and maximum in place() start
        // afresh.
        m_dirtyFirst = std::size_t(columns);
        m_dirtyEnd = 0;

        snapshot->tuning = {(double(band.lowHz) + band.highHz()) / 2,
                            band.highHz() - double(band.lowHz),
                            int(std::min<qint64>(band.bins, INT32_MAX))};
        snapshot->span = view.span;
        snapshot->columns = columns;
        snapshot->latest = m_latestColumns;
        snapshot->maximum = m_maximumColumns;
        snapshot->average.resize(m_averagePowerColumns.size());
        std::transform(m_averagePowerColumns.begin(), m_averagePowerColumns.end(),
                       snapshot->average.begin(), decibelsOf);

        // The range follows the held maxima, leaving out columns without data, whose -inf would
        // distort it. If none has data, -100 to -20 dB stands in.
        if (view.automaticRange) {
            m_scratch.clear();
            for (const float db : m_maximumColumns)
                if (db > -1e30f)
                    m_scratch.push_back(db);
            std::vector<float> scratch(m_scratch.size());
            snapshot->range = m_scratch.empty() ? DecibelRange{-100.0f, -20.0f}
                                                : automaticRange(m_scratch, scratch);
        } else {
            snapshot->range = view.manualRange;
        }

        if (redraw) {
            // The history, oldest first, each row's columns from the kept columns under it.
            snapshot->redrawn = true;
            const SweepHistory &history = m_model.history();
            const qint64 historyColumns = history.columns();
            std::vector<float> row(static_cast<std::size_t>(columns));
            // Index 0 is the newest row, so counting down delivers the oldest first.
            for (int index = history.rows() - 1; index >= 0; --index) {
                const auto levels = history.row(index);
                for (std::size_t c = 0; c < std::size_t(columns); ++c) {
                    const std::size_t first = m_firstBin + c * m_shownBins / std::size_t(columns);
                    const std::size_t end = std::max(
                        first + 1, m_firstBin + (c + 1) * m_shownBins / std::size_t(columns));
                    // The history has its own column count, so bins are scaled once more: with
                    // 4000 bins and 1000 history columns, bin 2000 maps to 500. At least one
                    // history column is read.
                    const auto from = qint64(first) * historyColumns / band.bins;
                    const auto to = std::max(from + 1, qint64(end) * historyColumns / band.bins);
                    // `empty` is a marker and not a level, so it is tested for separately instead
                    // of being compared by size.
                    std::uint8_t strongest = SweepHistory::empty;
                    for (qint64 h = from; h < std::min(to, historyColumns); ++h) {
                        const std::uint8_t level = levels[std::size_t(h)];
                        if (level != SweepHistory::empty &&
                            (strongest == SweepHistory::empty || level > strongest))
                            strongest = level;
                    }
                    // Back to -inf, which colour() paints black instead of the map's lowest
                    // colour.
                    row[c] = strongest == SweepHistory::empty ? -INFINITY
                                                              : SweepHistory::level(strongest);
                }
                snapshot->rows.push_back({colour(row, snapshot->range), history.rowTimeMs(index)});
            }
        } else {
            for (const auto &[row, timeMs] : m_pendingRows)
                snapshot->rows.push_back({colour(row, snapshot->range), timeMs});
        }
        // Cleared after a redraw as well, since the rows sent then came from the history and these
        // would follow as repeats.
        m_pendingRows.clear();

        snapshot->signals = m_model.signals().strongest(listedSignals);
        snapshot->sweeps = m_model.completedSweeps();
        snapshot->signalSweeps = m_model.signals().sweeps();
        snapshot->slices = m_model.slices();
        snapshot->lastSweepSeconds = m_model.lastSweepSeconds();
        snapshot->problem = m_parser.error();
        snapshot->ended = force;
        // Reset under the lock, so a slice placed afterwards marks a new change that is not lost.
        m_changed = false;
    }
    m_lastPublished = now;
    // Called with the mutex released, so a receiver that asks for csv() or peakList() at once does
    // not block on it.
    m_publish(std::move(snapshot));
}

QByteArray SurveyFeed::csv(SurveyTrace trace, const QDateTime &time) const
{
    // Holds off consume() while the text is built, so the export never shows a half-added slice.
    const std::lock_guard lock(m_mutex);
    return surveyCsv(m_model, trace, time);
}

QByteArray SurveyFeed::peakList() const
{
    const std::lock_guard lock(m_mutex);
    return surveyPeakList(m_model);
}
