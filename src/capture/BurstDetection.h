// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the bursts a capture holds: spans of time where some part of the band rises
// above its own noise floor.
#pragma once

#include "capture/CaptureFile.h"
#include "metadata/SigMFDocument.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct BurstSearch
{
    // How far above the noise floor (dB) a signal must rise to count.
    double thresholdDB = 10.0;
    // Absolute frequencies (Hz) of the band searched; the whole band when none.
    std::optional<double> lowHz;
    std::optional<double> highHz;
    // Silence shorter than this keeps a burst together (the gaps between a code's pulses).
    double holdSeconds = 0.005;
    // Samples per row (a power of two from 16 to 4096); 0 chooses by the rate.
    int rowPairs = 0;
    // Threads; 0 for one per core.
    int threads = 0;
};

struct Burst
{
    qint64 startPair = 0;
    qint64 pairCount = 0;
    double centreHz = 0.0;    // absolute (relative to baseband when the centre is unknown)
    double bandwidthHz = 0.0; // of the bins above the floor by the threshold around the peak
    double peakDBFS = 0.0;    // the strongest bin of the strongest row
};

struct BurstResult
{
    std::vector<Burst> bursts;
    int rowPairs = 0;       // the time resolution used
    double floorDBFS = 0.0; // the median bin's noise floor, per bin
    std::optional<QString> error;
    bool cancelled = false;
};

// The annotation that records a burst: its span and band, core:label "burst", and
// burstGenerator as core:generator.
Annotation burstAnnotation(const Burst &burst);

// The row size a search uses for `sampleRateHz` when none is asked for: about 64 µs.
int burstRowPairs(qint64 sampleRateHz);

// Every frame of rowPairs samples is transformed (no overlap, Hann window). A bin's noise
// floor is its 25th percentile over up to 4096 frames spread through the file, scaled to
// the mean of noise; so a carrier that never stops is floor, not burst. A frame is in a
// burst when, in three neighbouring bins of the band, the power is above their floor by
// the threshold, in it alone and also on average with the frame before or after it (a
// lone frame of noise seldom does both). Frames in a burst less than the hold time apart join one
// burst. `progress` gets fractions from 0 to 1 from any thread, `cancelled` is polled.
BurstResult findBursts(const CaptureFile &capture, const BurstSearch &search,
                       const std::function<void(double)> &progress = {},
                       const std::function<bool()> &cancelled = {});
