// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum engine against analytic levels and bins, and the waterfall's colouring.
#include "spectrum/SpectrumColumns.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFeed.h"
#include "spectrum/WaterfallColours.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Measures the spectrum engine against levels worked out by formula, then tests the steps behind
// it: reduction to columns, the automatic range, the colours and the feed that cuts a stream into
// frames. Tones are summed in floating point by toneSignal(), rounded to 8 or 16 bits by
// quantised(), and passed through an engine by spectrumOf(), which returns dBFS per bin with the
// centre at index size / 2. Reading the power ends an average, so an engine can be used again, but
// samples left over from an unfinished segment stay in it until reset().
struct Tone
{
    double bins = 0.0; // offset from the centre in bins, may be fractional or negative
    // As a fraction of full scale. 0.0005 is about 16 steps of 16-bit samples but a fifteenth of
    // an 8-bit step.
    double amplitude = 0.0;
};
using Tones = std::vector<Tone>;

std::vector<std::complex<double>> toneSignal(const Tones &tones, int size, std::size_t pairs)
{
    std::vector<std::complex<double>> signal(pairs);
    for (const Tone &tone : tones)
        for (std::size_t n = 0; n < pairs; ++n)
            signal[n] +=
                std::polar(tone.amplitude, 2.0 * std::numbers::pi * tone.bins * double(n) / size);
    return signal;
}

template <typename Sample>
std::vector<Sample> quantised(const std::vector<std::complex<double>> &signal, double fullScale)
{
    std::vector<Sample> samples;
    samples.reserve(2 * signal.size());
    const auto quantise = [fullScale](double value) {
        return Sample(
            std::clamp(std::lround(value * fullScale), long(-fullScale), long(fullScale - 1)));
    };
    for (const auto &value : signal) {
        samples.push_back(quantise(value.real()));
        samples.push_back(quantise(value.imag()));
    }
    return samples;
}

std::vector<float> spectrumOf(SpectrumEngine &engine,
                              const std::vector<std::complex<double>> &signal, bool eightBit)
{
    if (eightBit) {
        const auto samples = quantised<std::int8_t>(signal, 128.0);
        engine.addC8(samples.data(), signal.size());
    } else {
        const auto samples = quantised<std::int16_t>(signal, 32768.0);
        engine.addC16(samples.data(), signal.size());
    }
    std::vector<float> power(engine.size());
    engine.takePower(power);
    std::vector<float> dbfs(power.size());
    powerToDBFS(power, dbfs);
    return dbfs;
}

// The level a tone `offset` bins from a bin centre reads there: its amplitude times the
// periodic Hann window's transform at that offset, relative to the window's sum.
double expectedDBFS(double amplitude, double offset, int size)
{
    // At offset 0 the transform equals the sum, leaving 20·log10(amplitude), or -6.02 dBFS for
    // 0.5. Half a bin away the Hann window loses a further 1.42 dB, so the same tone reads about
    // -7.44.
    std::complex<double> transform;
    double sum = 0.0;
    for (int n = 0; n < size; ++n) {
        // Dividing by size and not size - 1 makes the window periodic, which suits segments
        // overlapping by half.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / size);
        transform += w * std::polar(1.0, -2.0 * std::numbers::pi * offset * n / size);
        sum += w;
    }
    return 20.0 * std::log10(amplitude * std::abs(transform) / sum);
}

} // namespace

class TestSpectrumEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tones_data();
    void tones();
    void eightAndSixteenBitsAgree();
    void noiseFloorIsTheLinearMean();
    void segmentsContinueAcrossCalls();
    void strideSkipsSegmentsEvenly();
    void binFrequencies();
    void columnsKeepTheLargestBin();
    void automaticRangeIgnoresASpike();
    void coloursRiseInLightness();
    void feedMakesFramesBySampleCount();
    void firstFrameReadsTheTone_data();
    void firstFrameReadsTheTone();
    void feedTakesTheChosenSizeAndRate();
};

void TestSpectrumEngine::tones_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<Tones>("tones");
    QTest::addColumn<bool>("eightBit");

    // A tone is expected at index size / 2 plus its offset, so "lowest bin" lands on 512 / 2 - 256
    // = 0, the very edge of the array.
    const struct
    {
        const char *name;
        int size;
        Tones tones;
        bool alsoEightBit; // the weak tone of the 60 dB pair is below an 8-bit step
    } rows[] = {
        {"bin centre", 1024, {{100.0, 0.5}}, true},
        {"full scale on a bin", 256, {{-37.0, 0.99}}, true},
        {"between bins", 1024, {{100.5, 0.5}}, true},
        {"quarter bin", 4096, {{-700.25, 0.25}}, true},
        {"two tones 60 dB apart", 2048, {{200.0, 0.5}, {-300.0, 0.0005}}, false},
        {"DC", 1024, {{0.0, 0.3125}}, true},
        {"negative frequency", 16384, {{-5000.0, 0.5}}, true},
        {"lowest bin", 512, {{-256.0, 0.5}}, true},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, 16-bit", row.name) << row.size << row.tones << false;
        if (row.alsoEightBit)
            QTest::addRow("%s, 8-bit", row.name) << row.size << row.tones << true;
    }
}

void TestSpectrumEngine::tones()
{
    QFETCH(int, size);
    QFETCH(Tones, tones);
    QFETCH(bool, eightBit);

    SpectrumEngine engine(size);
    const std::vector<float> dbfs = spectrumOf(engine, toneSignal(tones, size, 8 * size), eightBit);
    QCOMPARE(engine.segmentCount(), 0); // taken
    for (const Tone &tone : tones) {
        // Rounding to whole steps moves a level by a share of a step: 0.01 dB for a tone
        // of thousands of 16-bit steps, more for one of a few dozen.
        const double steps = tone.amplitude * (eightBit ? 128.0 : 32768.0);
        const double tolerance = steps >= 1000.0 ? 0.01 : 0.05;
        const int nearest = int(std::floor(tone.bins + 0.5));
        const int bin = size / 2 + nearest;
        const double expected = expectedDBFS(tone.amplitude, tone.bins - nearest, size);
        if (std::abs(dbfs[bin] - expected) > tolerance)
            QFAIL(qPrintable(
                u"bin %1 reads %2 dBFS, expected %3"_s.arg(bin).arg(dbfs[bin]).arg(expected)));
        // A tone is the largest value within a few bins of its own.
        for (int k = std::max(0, bin - 4); k <= std::min(size - 1, bin + 4); ++k)
            QVERIFY(dbfs[k] <= dbfs[bin] + tolerance);
    }
    // On a bin centre, a tone of amplitude A reads exactly 20·log10(A).
    if (tones.front().bins == std::floor(tones.front().bins))
        QCOMPARE_LE(std::abs(dbfs[size / 2 + int(tones.front().bins)] -
                             20.0 * std::log10(tones.front().amplitude)),
                    0.05);
}

void TestSpectrumEngine::eightAndSixteenBitsAgree()
{
    const int size = 1024;
    // The weakest tone, 0.03, is about -30.5 dBFS, so all three stay clear of the -50 dBFS cut
    // below.
    const auto signal = toneSignal({{-200.0, 0.6}, {37.5, 0.1}, {301.0, 0.03}}, size, 32 * size);
    SpectrumEngine engine(size);
    const std::vector<float> wide = spectrumOf(engine, signal, false);
    const std::vector<float> narrow = spectrumOf(engine, signal, true);
    // Everything well above the 8-bit quantisation floor reads alike.
    int compared = 0;
    for (int k = 0; k < size; ++k) {
        if (wide[k] < -50.0f)
            continue;
        ++compared;
        QVERIFY2(std::abs(wide[k] - narrow[k]) < 0.1f,
                 qPrintable(u"bin %1: %2 and %3"_s.arg(k).arg(wide[k]).arg(narrow[k])));
    }
    // Guards the loop above, which would pass without comparing anything if the levels were all
    // below the cut.
    QCOMPARE_GE(compared, 8); // three tones, each a few bins wide
    QCOMPARE(std::max_element(wide.begin(), wide.end()) - wide.begin(),
             std::max_element(narrow.begin(), narrow.end()) - narrow.begin());
}

// The mean of many noise spectra in linear power: taking the log first would read the
// floor about 2.5 dB low.
void TestSpectrumEngine::noiseFloorIsTheLinearMean()
{
    const int size = 1024;
    const double sigma = 0.05; // per component
    std::mt19937 random(7);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<std::complex<double>> signal(200 * size);
    for (auto &value : signal)
        value = {normal(random), normal(random)};
    SpectrumEngine engine(size);
    const std::vector<float> dbfs = spectrumOf(engine, signal, false);
    double meanPower = 0.0;
    for (float db : dbfs)
        meanPower += std::pow(10.0, db / 10.0) / size;
    double meanDB = 0.0;
    for (float db : dbfs)
        meanDB += db / size;
    const double expected =
        10.0 * std::log10(2.0 * sigma * sigma * engine.noiseBandwidthBins() / size);
    QCOMPARE_LE(std::abs(10.0 * std::log10(meanPower) - expected), 0.1);
    QCOMPARE_LE(std::abs(meanDB - expected), 0.1); // each bin averaged 399 segments
    QCOMPARE_LE(std::abs(engine.noiseBandwidthBins() - 1.5), 1e-9);
}

void TestSpectrumEngine::segmentsContinueAcrossCalls()
{
    const int size = 256;
    const auto signal = toneSignal({{10.25, 0.4}, {-90.0, 0.2}}, size, 20 * size + 77);
    const auto samples = quantised<std::int16_t>(signal, 32768.0);
    SpectrumEngine whole(size);
    whole.addC16(samples.data(), signal.size());
    // The signal has 20 × 256 + 77 = 5197 pairs, so this is 4941 / 128, rounded down to 38, plus
    // one: 39 segments.
    const std::int64_t expectedSegments = (std::int64_t(signal.size()) - size) / (size / 2) + 1;
    QCOMPARE(whole.segmentCount(), expectedSegments);
    std::vector<float> expected(size);
    whole.takePower(expected);

    SpectrumEngine pieces(size);
    std::size_t done = 0;
    // The sizes cover a single pair, an empty call, less than a hop and many segments at once.
    // They total 3382 pairs; the call after the loop adds the remaining 1815.
    for (std::size_t piece : {1, 333, 0, 127, 2919, 2}) {
        // Two values make one pair, hence the doubled offset into samples.
        pieces.addC16(samples.data() + 2 * done, piece);
        done += piece;
    }
    pieces.addC16(samples.data() + 2 * done, signal.size() - done);
    QCOMPARE(pieces.segmentCount(), expectedSegments);
    std::vector<float> power(size);
    pieces.takePower(power);
    for (int k = 0; k < size; ++k)
        QCOMPARE(power[k], expected[k]);

    // What is left of a segment carries into the next average; reset forgets it.
    pieces.addC16(samples.data(), size / 2);
    // The 39 segments advanced 39 × 128 = 4992 pairs and left 205 of the 5197. Adding 128 makes
    // 333, enough for one segment of 256.
    QCOMPARE(pieces.segmentCount(), 1);
    pieces.reset();
    pieces.addC16(samples.data(), size / 2);
    // After the reset the same 128 pairs stand alone and fall short of a segment.
    QCOMPARE(pieces.segmentCount(), 0);
    // With no segment to average the result has to be zeros, not the NaN that dividing by a count
    // of zero would give.
    pieces.takePower(power);
    QCOMPARE(*std::max_element(power.begin(), power.end()), 0.0f);
}

void TestSpectrumEngine::strideSkipsSegmentsEvenly()
{
    const int size = 512;
    const auto signal = toneSignal({{-17.0, 0.5}}, size, 64 * size);
    SpectrumEngine engine(size);
    engine.setSegmentStride(4);
    const std::vector<float> dbfs = spectrumOf(engine, signal, true);
    // The level must not drop with three of four segments skipped, so the average divides by the
    // segments used.
    QCOMPARE_LE(std::abs(dbfs[size / 2 - 17] - 20.0 * std::log10(0.5)), 0.05);
    engine.addC8(quantised<std::int8_t>(signal, 128.0).data(), signal.size());
    // 64 segment lengths hold 2 × 64 - 1 = 127 half-overlapping segments. One in four, rounded up,
    // is 130 / 4 = 32.
    QCOMPARE(engine.segmentCount(), (2 * 64 - 1 + 3) / 4);
}

void TestSpectrumEngine::binFrequencies()
{
    QCOMPARE(binFrequencyHz(512, 1024, 100e6, 10e6), 100e6);
    QCOMPARE(binFrequencyHz(0, 1024, 100e6, 10e6), 95e6);
    // The last bin lies one spacing below the upper edge of the band, since the lower edge at
    // index 0 takes the extra place.
    QCOMPARE(binFrequencyHz(1023, 1024, 100e6, 10e6), 100e6 + 511 * 10e6 / 1024);
    QVERIFY(SpectrumEngine::isValidSize(256) && SpectrumEngine::isValidSize(16384));
    QVERIFY(!SpectrumEngine::isValidSize(128) && !SpectrumEngine::isValidSize(1000) &&
            !SpectrumEngine::isValidSize(32768));
}

void TestSpectrumEngine::columnsKeepTheLargestBin()
{
    std::vector<float> bins(1000, -90.0f);
    bins[517] = -10.0f;
    std::vector<float> columns(300);
    reduceToColumns(bins, columns);
    // Each bin goes to a single column, so a lone peak is neither lost nor doubled when columns
    // are fewer than bins. Bin 517 lands in 517 × 300 / 1000 = 155.
    QCOMPARE(std::count(columns.begin(), columns.end(), -10.0f), 1);
    QCOMPARE(columns[517 * 300 / 1000], -10.0f);

    std::vector<float> wide(4000);
    reduceToColumns(bins, wide);
    // With four columns per bin, bin 517 fills columns 2068 to 2071.
    QCOMPARE(std::count(wide.begin(), wide.end(), -10.0f), 4);
    QCOMPARE(wide[517 * 4], -10.0f);
}

void TestSpectrumEngine::automaticRangeIgnoresASpike()
{
    std::vector<float> dbfs(1024, -80.0f);
    dbfs[3] = -160.0f; // an empty bin
    dbfs[700] = -12.0f;
    std::vector<float> scratch(dbfs.size());
    const DecibelRange range = automaticRange(dbfs, scratch);
    // The lower end follows the floor at -80 dB and is not dragged to the lone bin at -160, which
    // would waste most of the colours on an empty range.
    QVERIFY(range.lowDB < -80.0f && range.lowDB >= -90.0f);
    QVERIFY(range.highDB > -12.0f && range.highDB <= 0.0f);
}

void TestSpectrumEngine::coloursRiseInLightness()
{
    const auto &table = viridisColours();
    // Weights red, green and blue by their share in perceived brightness. The pixel holds alpha in
    // the top byte, then red, green and blue.
    const auto luma = [](WaterfallPixel p) {
        return 0.2126 * ((p >> 16) & 0xff) + 0.7152 * ((p >> 8) & 0xff) + 0.0722 * (p & 0xff);
    };
    // Rounded to bytes, neighbours may tie; eight steps apart the map is always lighter.
    for (std::size_t i = 1; i < table.size(); ++i) {
        QVERIFY2(luma(table[i]) >= luma(table[i - 1]) - 0.5, qPrintable(QString::number(i)));
        if (i >= 8)
            QVERIFY2(luma(table[i]) > luma(table[i - 8]), qPrintable(QString::number(i)));
    }
    QCOMPARE(table[0] >> 24, 0xffu);
    // Values outside the range are held at its ends and the middle maps to 128. NaN gets the
    // lowest colour: it fails ordinary comparisons, and converting it to an integer is undefined
    // in C++.
    QCOMPARE(colourIndex(-200.0f, -100.0f, 0.0f), 0);
    QCOMPARE(colourIndex(5.0f, -100.0f, 0.0f), 255);
    QCOMPARE(colourIndex(-50.0f, -100.0f, 0.0f), 128);
    QCOMPARE(colourIndex(std::nanf(""), -100.0f, 0.0f), 0);

    const float values[] = {-100.0f, 0.0f};
    WaterfallPixel row[2];
    colourRow(values, -100.0f, 0.0f, row);
    QCOMPARE(row[0], table[0]);
    QCOMPARE(row[1], table[255]);
}

// Frames by the stream's own clock: one per 40 ms of samples, whatever the blocks, with
// pairs split between blocks put back together.
void TestSpectrumEngine::feedMakesFramesBySampleCount()
{
    auto controls = std::make_shared<SpectrumControls>();
    controls->update([](SpectrumViewSettings &view) {
        view.columns = 300;
        view.averaging = SpectrumAveraging::Off;
    });
    std::vector<std::shared_ptr<const SpectrumFrame>> frames;
    SpectrumFeed feed(
        {100e6, 1e6, 1024}, controls,
        [&](std::shared_ptr<const SpectrumFrame> frame) { frames.push_back(std::move(frame)); });
    const auto samples = quantised<std::int8_t>(toneSignal({{256.0, 0.5}}, 1024, 130'000), 128.0);
    for (std::size_t at = 0; at < samples.size(); at += 9'999)
        feed.consume(samples.data() + at, std::min<std::size_t>(9'999, samples.size() - at));
    QCOMPARE(frames.size(), std::size_t(3)); // 130,000 samples at 1 MHz: three whole frames
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SpectrumFrame &frame = *frames[i];
        QCOMPARE(frame.firstPair, qint64(40'000 * i));
        QCOMPARE(frame.pairs, qint64(40'000));
        QCOMPARE(frame.trace.size(), std::size_t(300));
        QCOMPARE(frame.row.size(), std::size_t(300));
        QCOMPARE(frame.hold.size(), std::size_t(300));
        QCOMPARE(frame.resolutionBandwidthHz, 1e6 / 1024 * 1.5);
        // A quarter of the rate above the centre: three quarters across.
        const auto peak =
            std::max_element(frame.trace.begin(), frame.trace.end()) - frame.trace.begin();
        QCOMPARE(peak, 225);
        QCOMPARE_LE(std::abs(frame.trace[225] - 20 * std::log10(0.5)), 0.1);
        QVERIFY(frame.range.lowDB < frame.trace[0] && frame.range.highDB > frame.trace[225]);
    }
    controls->update([](SpectrumViewSettings &view) {
        view.showWaterfall = false;
        view.peakHold = PeakHold::Off;
    });
    feed.consume(samples.data(), 80'000);
    QCOMPARE(frames.size(), std::size_t(4));
    QVERIFY(frames.back()->row.empty() && frames.back()->hold.empty());
}

// The running mean starts from the first frame itself: under any averaging the first
// trace reads the tone's level, not a step towards it from silence.
void TestSpectrumEngine::firstFrameReadsTheTone_data()
{
    QTest::addColumn<SpectrumAveraging>("averaging");
    QTest::newRow("off") << SpectrumAveraging::Off;
    QTest::newRow("light") << SpectrumAveraging::Light;
    QTest::newRow("heavy") << SpectrumAveraging::Heavy;
}

void TestSpectrumEngine::firstFrameReadsTheTone()
{
    QFETCH(SpectrumAveraging, averaging);
    auto controls = std::make_shared<SpectrumControls>();
    controls->update([&](SpectrumViewSettings &view) {
        view.columns = 300;
        view.averaging = averaging;
    });
    std::vector<std::shared_ptr<const SpectrumFrame>> frames;
    SpectrumFeed feed(
        {100e6, 1e6, 1024}, controls,
        [&](std::shared_ptr<const SpectrumFrame> frame) { frames.push_back(std::move(frame)); });
    const auto samples = quantised<std::int8_t>(toneSignal({{256.0, 0.5}}, 1024, 80'000), 128.0);
    // Bytes: two a sample.
    feed.consume(samples.data(), 80'000);
    QCOMPARE(frames.size(), std::size_t(1));
    QCOMPARE_LE(std::abs(frames[0]->trace[225] - 20 * std::log10(0.5)), 0.1);
    // And the frames after it stay there: the mean of a steady tone is the tone.
    feed.consume(samples.data() + 80'000, 80'000);
    QCOMPARE(frames.size(), std::size_t(2));
    QCOMPARE_LE(std::abs(frames[1]->trace[225] - 20 * std::log10(0.5)), 0.1);
}

// A size or rate chosen while the stream runs is taken at the next frame: another size
// starts its mean afresh (its first frame reads the tone), another rate shortens the frames.
void TestSpectrumEngine::feedTakesTheChosenSizeAndRate()
{
    auto controls = std::make_shared<SpectrumControls>();
    controls->update([](SpectrumViewSettings &view) {
        view.columns = 300;
        view.averaging = SpectrumAveraging::Heavy;
    });
    std::vector<std::shared_ptr<const SpectrumFrame>> frames;
    SpectrumFeed feed(
        {100e6, 1e6, 1024}, controls,
        [&](std::shared_ptr<const SpectrumFrame> frame) { frames.push_back(std::move(frame)); });
    // A quarter of the rate above the centre at every size.
    const auto samples = quantised<std::int8_t>(toneSignal({{256.0, 0.5}}, 1024, 40'000), 128.0);
    const auto feedFrames = [&](int count) {
        for (int i = 0; i < count; ++i)
            feed.consume(samples.data(), samples.size());
    };
    feedFrames(1);
    QCOMPARE(frames.size(), std::size_t(1));
    QCOMPARE(frames[0]->tuning.bins, 1024);

    controls->update([](SpectrumViewSettings &view) { view.fftSize = 4096; });
    // The frame in progress when the size changed is left out.
    feedFrames(2);
    QCOMPARE(frames.size(), std::size_t(2));
    const SpectrumFrame &resized = *frames.back();
    QCOMPARE(resized.tuning.bins, 4096);
    QCOMPARE(resized.rowBins.size(), std::size_t(4096));
    QCOMPARE(resized.resolutionBandwidthHz, 1e6 / 4096 * 1.5);
    QCOMPARE(resized.firstPair, qint64(80'000));
    QCOMPARE_LE(std::abs(resized.trace[225] - 20 * std::log10(0.5)), 0.1);

    controls->update([](SpectrumViewSettings &view) { view.framesPerSecond = 50; });
    // The frame in progress keeps its length; those after it are 20 ms.
    feedFrames(2);
    QCOMPARE(frames.size(), std::size_t(5));
    QCOMPARE(frames[2]->pairs, qint64(40'000));
    QCOMPARE(frames[3]->pairs, qint64(20'000));
    QCOMPARE(frames[4]->firstPair, qint64(180'000));
    QCOMPARE(frames[4]->tuning.bins, 4096);

    // A size no transform has falls back to the usual one.
    controls->update([](SpectrumViewSettings &view) { view.fftSize = 3000; });
    feedFrames(1);
    QCOMPARE(frames.back()->tuning.bins, defaultFftSize);
}

// No application object is needed: the feed calls back from within consume(), so the frames are
// there as soon as it returns.
QTEST_APPLESS_MAIN(TestSpectrumEngine)
#include "tst_spectrumengine.moc"
