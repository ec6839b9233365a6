// SPDX-License-Identifier: GPL-3.0-or-later
// Tiles of a capture's waterfall.
#include "capture/WaterfallTiles.h"

#include "capture/FramePower.h"

#include <algorithm>

// Computes one tile column by column, reading samples through the SampleReader and turning frames
// into power with the caller's FramePower, whose size must equal the key's FFT size. Columns
// narrower than a frame get one centred frame, wider ones the mean of all their frames or of an
// even selection. A failed read or a cancellation gives null, while a tile wholly beyond the file
// is returned with no columns.
std::shared_ptr<WaterfallTile> computeTile(const SampleReader &reader, const TileKey &key,
                                           int framesPerColumn, FramePower &transform,
                                           const std::function<bool()> &cancelled)
{
    const qint64 pairs = reader.capture().pairs;
    const int size = key.fftSize;
    const qint64 span = key.pairsPerColumn;
    auto tile = std::make_shared<WaterfallTile>();
    tile->key = key;
    const qint64 firstColumn = key.index * tileColumns;
    // Rounded up so that a last, partly filled column counts: 1000 pairs at 512 a column make 2
    // columns.
    const qint64 columnsInFile = (pairs + span - 1) / span;
    tile->columns = int(std::clamp<qint64>(columnsInFile - firstColumn, 0, tileColumns));
    tile->power.assign(std::size_t(tile->columns) * size, 0.0f);
    const qint64 framesInSpan = std::max<qint64>(1, span / size);
    const qint64 used =
        framesPerColumn > 0 ? std::min<qint64>(framesPerColumn, framesInSpan) : framesInSpan;
    tile->exact = used == framesInSpan;

    std::vector<float> samples;
    std::vector<float> power(static_cast<std::size_t>(size));
    const bool contiguous = used == framesInSpan && span >= size;
    for (int c = 0; c < tile->columns; ++c) {
        if (cancelled && cancelled())
            return nullptr;
        const qint64 start = (firstColumn + c) * span;
        float *out = tile->power.data() + std::size_t(c) * size;
        if (span < size) {
            // One frame centred on the column.
            samples.resize(2 * std::size_t(size));
            // The frame may reach outside the file, where the reader gives zeros: with 128 pairs a
            // column and size 512, column 0 starts at pair -192.
            if (!reader.read(start + span / 2 - size / 2, size, samples.data()))
                return nullptr;
            transform.transform(samples.data(), out);
            continue;
        }
        if (contiguous) {
            // Near the end only frames that start in the file count, the last one padded with
            // zeros. Dividing by this number keeps a short last column from looking weaker.
            const qint64 frames = std::min(framesInSpan, (pairs - start + size - 1) / size);
            // Read in pieces, so that a wide column costs little memory.
            const qint64 framesPerRead = std::max<qint64>(1, 65536 / size);
            for (qint64 f0 = 0; f0 < frames; f0 += framesPerRead) {
                const qint64 n = std::min(framesPerRead, frames - f0);
                samples.resize(2 * std::size_t(n) * size);
                if (!reader.read(start + f0 * size, n * size, samples.data()))
                    return nullptr;
                for (qint64 f = 0; f < n; ++f) {
                    transform.transform(samples.data() + 2 * f * size, power.data());
                    for (int k = 0; k < size; ++k)
                        out[k] += power[std::size_t(k)];
                }
            }
            for (int k = 0; k < size; ++k)
                out[k] /= float(frames);
            continue;
        }
        // A sample of the frames, spread evenly through the column.
        samples.resize(2 * std::size_t(size));
        for (qint64 f = 0; f < used; ++f) {
            // The middle of each of `used` equal parts: 4 frames out of 16 are numbers 2, 6, 10
            // and 14.
            const qint64 frame = (2 * f + 1) * framesInSpan / (2 * used);
            if (!reader.read(start + frame * size, size, samples.data()))
                return nullptr;
            transform.transform(samples.data(), power.data());
            for (int k = 0; k < size; ++k)
                out[k] += power[std::size_t(k)];
        }
        for (int k = 0; k < size; ++k)
            out[k] /= float(used);
    }
    return tile;
}
