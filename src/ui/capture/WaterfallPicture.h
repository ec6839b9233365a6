// SPDX-License-Identifier: GPL-3.0-or-later
// One picture of a capture's waterfall and its power trace, composed from tiles on any
// thread: a plain function of what it is given.
#pragma once

#include "capture/WaterfallTiles.h"
#include "spectrum/SpectrumColumns.h"

#include <QImage>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

// What part of the capture a view shows, and how.
struct ViewSpan
{
    double firstPair = 0.0;     // at the left edge
    double pairsPerPixel = 1.0; // time zoom
    double lowHz = -1.0;        // frequency offsets from the centre at the bottom and top
    double highHz = 1.0;
    double sampleRateHz = 1.0;
    int fftSize = 512;

    // The level whose columns are as wide as a pixel or a little narrower.
    qint64 pairsPerColumn() const;
    double pairAt(double x) const { return firstPair + x * pairsPerPixel; }
    double xOf(double pair) const { return (pair - firstPair) / pairsPerPixel; }
};

// The FFT size that suits a zoom when it is not set by hand: longer frames for wide views
// (finer frequency), shorter ones down to 128 samples when single frames show.
int automaticFftSize(double pairsPerPixel);

struct PictureRequest
{
    ViewSpan span;
    QSize size; // the waterfall's pixels
    // The trace's band, offsets from the centre; the whole band when none.
    std::optional<std::pair<double, double>> traceBand;
    std::optional<DecibelRange> range; // automatic when none
    double noiseBandwidthBins = 1.5;
    // Tile per needed tile index (level span.pairsPerColumn() and span.fftSize); a tile of
    // a coarser level may stand in (its key says which), null where nothing is known yet.
    std::vector<std::shared_ptr<const WaterfallTile>> tiles;
    qint64 firstTile = 0;
};

struct Picture
{
    QImage waterfall;           // RGB32, size.width() × size.height()
    std::vector<float> traceDB; // per pixel column; NaN where nothing is known
    std::vector<float> dbfs;    // per pixel, row by row (silenceDBFS where nothing is known)
    DecibelRange range;
    bool complete = false; // every pixel from an exact tile of its own level
    bool covered = false;  // every pixel from some tile (a first picture, or a coarser one)
    ViewSpan span;
};

Picture composePicture(const PictureRequest &request);
