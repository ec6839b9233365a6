// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the captures of an armed run on a thread of its own, straight from the ring:
// each grows under a temporary name beside its final one and takes that name, with its
// settings file and SigMF metadata, once complete.
#pragma once

#include "hunt/HuntEvents.h"
#include "hunt/SampleRing.h"
#include "hunt/TriggerSettings.h"
#include "settings/TransferSettings.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CaptureWriter
{
public:
    // What one capture is and where it goes.
    struct Order
    {
        std::shared_ptr<SampleRing> ring;
        HuntCapture capture;          // number, first pair, crossing, time, rate
        std::int64_t windowPairs = 0; // the trigger's window, marked at the crossing
        TransferSettings settings;    // as the tool was started, for the settings files
        TriggerSettings trigger;
        double bandLowHz = 0; // the band the trigger watched
        double bandHighHz = 0;
        float crossingDBFS = 0;
        bool writeSigMF = true;
        QString folder;
    };

    // `report` hears each capture as it ends, on the writer's thread.
    explicit CaptureWriter(std::function<void(const HuntCapture &)> report);
    // Finishes every capture it was given (to the end it was told, else to what the
    // stream delivered), then ends its thread.
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter &) = delete;
    CaptureWriter &operator=(const CaptureWriter &) = delete;

    // From the stream's thread. A capture's first pair is held in its ring from here on.
    void begin(Order order);
    // Capture `number` holds every pair before `pair` whatever comes: the writer writes
    // no further until told.
    void extend(int number, std::int64_t pair);
    // Capture `number` ends at `endPair` (exclusive), with its peak and reason; nothing
    // when it has ended already (a failed write, the disk's reserve).
    void end(int number, std::int64_t endPair, float peakDBFS, CaptureEnd reason);
    // Once a write failed or the disk came down to its reserve, every later capture would
    // fail too: the run must stop, and no capture should begin.
    bool isRefusing() const { return m_refusing.load(); }
    // True when no capture is being written or waits.
    bool isIdle() const;
    // Waits until isIdle() or `milliseconds` have passed; true when idle.
    bool waitUntilIdle(int milliseconds) const;

private:
    struct Job
    {
        Order order;
        std::optional<std::int64_t> endPair;
        std::int64_t sureUntil = 0;
        float peakDBFS = -200.0f;
        CaptureEnd reason = CaptureEnd::StreamEnded;
    };

    void run();
    HuntCapture write(Job &job);
    void finishFiles(const Job &job, HuntCapture &capture) const;
    Job *jobNumbered(int number);

    std::function<void(const HuntCapture &)> m_report;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Job> m_jobs; // the front one is being written
    bool m_stopping = false;
    std::atomic<bool> m_refusing{false};
    std::thread m_thread;
};
