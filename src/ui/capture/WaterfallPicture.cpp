// SPDX-License-Identifier: GPL-3.0-or-later
// One picture of a capture's waterfall and its power trace, composed from tiles.
#include "ui/capture/WaterfallPicture.h"

#include "spectrum/SpectrumEngine.h"
#include "spectrum/WaterfallColours.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

qint64 ViewSpan::pairsPerColumn() const
{
    return qint64(std::bit_floor(quint64(std::max(1.0, std::floor(pairsPerPixel)))));
}

int automaticFftSize(double pairsPerPixel)
{
    const auto wanted = quint64(std::max(1.0, pairsPerPixel * 2.0));
    return int(std::clamp<quint64>(std::bit_floor(wanted), 128, 2048));
}

Picture composePicture(const PictureRequest &request)
{
    Picture picture;
    picture.span = request.span;
    const int width = std::max(1, request.size.width());
    const int height = std::max(1, request.size.height());
    picture.waterfall = QImage(width, height, QImage::Format_RGB32);
    picture.traceDB.assign(std::size_t(width), std::numeric_limits<float>::quiet_NaN());
    const ViewSpan &span = request.span;
    const int size = span.fftSize;
    const qint64 level = span.pairsPerColumn();

    // Each pixel column's tile and column in it, or none.
    struct Source
    {
        const WaterfallTile *tile = nullptr;
        int column = 0;
    };
    std::vector<Source> sources(static_cast<std::size_t>(width));
    bool complete = true;
    bool covered = true;
    for (int x = 0; x < width; ++x) {
        const double pair = span.pairAt(x + 0.5);
        if (pair < 0) {
            complete = covered = false;
            continue;
        }
        const qint64 column = qint64(pair) / level;
        const qint64 index = column / tileColumns - request.firstTile;
        if (index < 0 || index >= qint64(request.tiles.size()) ||
            !request.tiles[std::size_t(index)]) {
            complete = covered = false;
            continue;
        }
        const WaterfallTile &tile = *request.tiles[std::size_t(index)];
        // A stand-in of a coarser level is read at its own column.
        const qint64 own = qint64(pair) / tile.key.pairsPerColumn - tile.key.index * tileColumns;
        if (own < 0 || own >= tile.columns)
            continue;
        complete = complete && tile.exact && tile.key.pairsPerColumn == level;
        sources[std::size_t(x)] = {&tile, int(own)};
    }
    picture.complete = complete;
    picture.covered = covered;

    // Rows to bins: each row shows the largest bin it covers, top row highest.
    const double rate = span.sampleRateHz;
    const auto binOf = [&](double hz) {
        return std::clamp(int(std::floor((hz / rate + 0.5) * size)), 0, size - 1);
    };
    std::vector<int> first(static_cast<std::size_t>(height));
    std::vector<int> last(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const double top = span.highHz - (span.highHz - span.lowHz) * y / height;
        const double bottom = span.highHz - (span.highHz - span.lowHz) * (y + 1) / height;
        first[std::size_t(y)] = binOf(bottom);
        last[std::size_t(y)] =
            std::max(first[std::size_t(y)], binOf(top) - (binOf(top) > binOf(bottom) ? 1 : 0));
    }
    const auto [traceLow, traceHigh] = request.traceBand.value_or(std::pair(-rate / 2, rate / 2));
    const int traceFirst = binOf(traceLow);
    const int traceLast = std::max(traceFirst, binOf(traceHigh));

    std::vector<float> db(std::size_t(width) * height, silenceDBFS);
    std::vector<float> sample;
    for (int x = 0; x < width; ++x) {
        const Source &source = sources[std::size_t(x)];
        if (!source.tile)
            continue;
        const int tileSize = source.tile->key.fftSize;
        const float *power = source.tile->column(source.column);
        // A stand-in tile may have another FFT size: its bins are found by frequency.
        const double scale = double(tileSize) / size;
        for (int y = 0; y < height; ++y) {
            const int k0 = std::clamp(int(first[std::size_t(y)] * scale), 0, tileSize - 1);
            const int k1 =
                std::clamp(int((last[std::size_t(y)] + 1) * scale) - 1, k0, tileSize - 1);
            float value = power[k0];
            for (int k = k0 + 1; k <= k1; ++k)
                value = std::max(value, power[k]);
            db[std::size_t(y) * width + x] = powerToDBFS(value);
        }
        double band = 0.0;
        const int t0 = std::clamp(int(traceFirst * scale), 0, tileSize - 1);
        const int t1 = std::clamp(int((traceLast + 1) * scale) - 1, t0, tileSize - 1);
        for (int k = t0; k <= t1; ++k)
            band += power[k];
        picture.traceDB[std::size_t(x)] = powerToDBFS(float(band / request.noiseBandwidthBins));
        if (x % 3 == 0)
            for (int y = 0; y < height; y += 3)
                sample.push_back(db[std::size_t(y) * width + x]);
    }
    if (request.range) {
        picture.range = *request.range;
    } else if (!sample.empty()) {
        std::vector<float> scratch(sample.size());
        picture.range = automaticRange(sample, scratch);
    }
    const std::array<WaterfallPixel, 256> &colours = viridisColours();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<WaterfallPixel *>(picture.waterfall.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = sources[std::size_t(x)].tile
                          ? colours[colourIndex(db[std::size_t(y) * width + x], picture.range.lowDB,
                                                picture.range.highDB)]
                          : 0xff000000u;
    }
    picture.dbfs = std::move(db);
    return picture;
}
