// SPDX-License-Identifier: GPL-3.0-or-later
// The sample formats, the block conversions and the playback upsampler.
#include "conversion/BlockConversion.h"
#include "conversion/PlaybackUpsampler.h"
#include "conversion/SampleFormats.h"

#include "TestSupport.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The interpolation filter written out from its definition: 48·L Blackman-windowed sinc
// taps with cutoff at the input's Nyquist frequency, scaled to sum to L.
std::vector<double> referenceFilter(qint64 factor)
{
    // One group of 48 taps for each of the L output positions between two inputs; factor 2 gives
    // 96 taps.
    const qint64 n = 48 * factor;
    std::vector<double> h;
    double sum = 0.0;
    for (qint64 i = 0; i < n; ++i) {
        // The distance from the filter's centre. n is even, so the centre lies between two taps
        // (47.5 for n = 96), c is never 0 and the sinc needs no special case for its middle.
        const double c = double(i) - double(n - 1) / 2.0;
        // In cycles per output sample: the input's Nyquist frequency is half its rate, and the
        // output rate is L times higher.
        const double fc = 0.5 / double(factor);
        const double sinc = std::sin(2.0 * std::numbers::pi * fc * c) / (std::numbers::pi * c);
        // Runs from 0 to 2π over the taps, so the window falls to practically 0 at both ends: 0.42
        // - 0.5 + 0.08. The very first output sample is therefore close to 0, which
        // constantInputSettles() relies on.
        const double x = 2.0 * std::numbers::pi * double(i) / double(n - 1);
        const double blackman = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
        h.push_back(sinc * blackman);
        sum += h.back();
    }
    // Zero-stuffing leaves one value in L, which divides the level by L; taps that sum to L bring
    // it back.
    for (double &tap : h)
        tap *= double(factor) / sum;
    return h;
}

// Zero-stuffing followed by a direct convolution, per component, in double precision.
std::vector<double> referenceUpsample(const std::vector<float> &interleaved, qint64 factor)
{
    // Deliberately slow and simple, so that it shares no shortcut with the branches and history of
    // the upsampler it is compared with.
    const std::vector<double> g = referenceFilter(factor);
    const qint64 samples = qint64(interleaved.size() / 2);
    std::vector<double> output(interleaved.size() * std::size_t(factor));
    for (int component = 0; component < 2; ++component) {
        // Each component is spread out on its own: with factor 3 its samples land at 0, 3, 6 and
        // so on, with zeros between.
        std::vector<double> stuffed(std::size_t(samples * factor), 0.0);
        for (qint64 k = 0; k < samples; ++k)
            stuffed[std::size_t(k * factor)] = interleaved[std::size_t(2 * k + component)];
        for (qint64 m = 0; m < samples * factor; ++m) {
            double y = 0.0;
            // Stopping at i <= m treats everything before the first sample as silence, which
            // matches an upsampler whose history starts as zeros.
            for (qint64 i = 0; i < qint64(g.size()) && i <= m; ++i)
                y += g[std::size_t(i)] * stuffed[std::size_t(m - i)];
            output[std::size_t(2 * m + component)] = y;
        }
    }
    return output;
}

// Whole numbers from -128 to 127, as the upper bound of bounded() is exclusive. The seed fixes the
// sequence, so a failure can be repeated.
std::vector<float> randomValues(std::size_t count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<float> values(count);
    for (float &value : values)
        value = float(random.bounded(-128, 128));
    return values;
}

// Takes a copy with an explicit length, so zero bytes inside the data do not end it and later
// changes to the buffer do not show.
QByteArray bytesOf(const PageAlignedBuffer &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

// Low byte first. The mask keeps the two's complement pattern of negative values: -385 is 0xfe7f
// and is written as 7f fe.
QByteArray c16Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values) {
        bytes.append(char(value & 0xff));
        bytes.append(char((value >> 8) & 0xff));
    }
    return bytes;
}

// One byte for each value, without pairing, so a test may pass an odd count.
QByteArray c8Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// Borrows the array's memory, so the pointer lasts no longer than the array. A temporary passed
// straight into a call, as in toC16(c8Bytes(…)), lives until that call has returned.
const std::byte *raw(const QByteArray &bytes)
{
    return reinterpret_cast<const std::byte *>(bytes.constData());
}

// The count is in single components, not I/Q samples; c8ToC16Values() passes five. The result is
// appended to the output and the input's peak returned.
double toC16(const QByteArray &c8, PageAlignedBuffer &output)
{
    return convertC8BlockToC16(raw(c8), c8.size(), output);
}

// Conversion at factor 1 with the standard gain: 0.00390625 is 1 / 256, and 32768 is the full
// scale the peak is divided by. The count is in 16-bit values, hence the bytes halved, and "true"
// marks the input as 16-bit.
double c16ToC8(const QByteArray &c16, PageAlignedBuffer &output)
{
    PlaybackUpsampler none;
    return convertBlockToC8(raw(c16), c16.size() / 2, output, true, none, 0.00390625f, 32768.0f);
}

} // namespace

// Works on blocks in memory, without files. The first tests pin the names, values and peaks of the
// plain conversions; the later ones check the upsampler against a reference filter, then across
// block borders and thread counts. An upsampler carries its history from block to block, so runs
// that are to be compared each start with a fresh one.
class SampleConversionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sixteenBitNames_data();
    void sixteenBitNames();
    void c8ToC16Values();
    void c8ToC16Peak();
    void c16ToC8Values_data();
    void c16ToC8Values();
    void everyC16Value();
    void c16Peak_data();
    void c16Peak();
    void c8ToC8PassesEveryValueThrough();
    void emptyBlocks();
    void appendsToExistingOutput();
    void peakIsTakenFromTheInput();
    void upsampledC8IsClippedThenRounded_data();
    void upsampledC8IsClippedThenRounded();
    void upsampledC8RoundsEveryValue_data();
    void upsampledC8RoundsEveryValue();
    void filterShape_data();
    void filterShape();
    void matchesZeroStuffingConvolution_data();
    void matchesZeroStuffingConvolution();
    void constantInputSettles_data();
    void constantInputSettles();
    void componentsStayApart();
    void blocksJoinSeamlessly_data();
    void blocksJoinSeamlessly();
    void tinyBlocksChangeNothing();
    void threadsGiveTheSameOutput();
    void threadsGiveTheSameC8Output();
};

// The last extension of the file name decides, in either case: "x.c16.bak" and a folder named
// "run.c16" do not count, and neither does the similar "s16".
void SampleConversionTest::sixteenBitNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sixteenBit");
    QTest::newRow("c16 upper case") << u"/data/x.C16"_s << true;
    QTest::newRow("cs16") << u"x.cs16"_s << true;
    QTest::newRow("CS16") << u"capture.CS16"_s << true;
    QTest::newRow("c8") << u"capture.c8"_s << false;
    QTest::newRow("cs8") << u"capture.cs8"_s << false;
    QTest::newRow("bin") << u"capture.bin"_s << false;
    QTest::newRow("no extension") << u"capture"_s << false;
    QTest::newRow("c16 not last") << u"x.c16.bak"_s << false;
    QTest::newRow("s16") << u"x.s16"_s << false;
    QTest::newRow("dot in folder only") << u"/data/run.c16/capture"_s << false;
}

void SampleConversionTest::sixteenBitNames()
{
    QFETCH(QString, path);
    QFETCH(bool, sixteenBit);
    QCOMPARE(isSixteenBitFile(path), sixteenBit);
}

// The scale is a plain 256, so 127 becomes 32512 and not 32767. That way the conversion back
// divides to exactly the original value.
void SampleConversionTest::c8ToC16Values()
{
    PageAlignedBuffer output;
    const double peak = toC16(c8Bytes({-128, -1, 0, 1, 127}), output);
    QCOMPARE(bytesOf(output), c16Bytes({-32768, -256, 0, 256, 32512}));
    QCOMPARE(peak, 1.0);
}

// The peak uses magnitudes over 128: -64 gives 0.5, and 127 gives 0.9921875, as the positive side
// never reaches full scale. The second call appends to the same buffer, which does not matter here
// since the peaks alone are compared.
void SampleConversionTest::c8ToC16Peak()
{
    PageAlignedBuffer output;
    QCOMPARE(toC16(c8Bytes({3, -64, 10, 0}), output), 0.5);
    QCOMPARE(toC16(c8Bytes({127, 0}), output), 0.9921875);
}

// 383 / 256 is just under 1.5 and 385 / 256 just over, so the pair brackets the rounding point.
// 32640 / 256 is 127.5, which would round to 128.
void SampleConversionTest::c16ToC8Values_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    QTest::newRow("most negative") << -32768 << -128;
    QTest::newRow("most positive clipped") << 32767 << 127;
    QTest::newRow("256") << 256 << 1;
    QTest::newRow("-256") << -256 << -1;
    QTest::newRow("100 rounds to 0") << 100 << 0;
    QTest::newRow("383 rounds down") << 383 << 1;
    QTest::newRow("385 rounds up") << 385 << 2;
    QTest::newRow("-385 rounds away") << -385 << -2;
    QTest::newRow("32640 is 127.5, clipped") << 32640 << 127;
}

void SampleConversionTest::c16ToC8Values()
{
    QFETCH(int, input);
    QFETCH(int, expected);
    PageAlignedBuffer output;
    // The 0 completes the I/Q pair and must come out unchanged beside the tested value.
    c16ToC8(c16Bytes({input, 0}), output);
    QCOMPARE(bytesOf(output), c8Bytes({expected, 0}));
}

// Every 16-bit value, against rounding v / 256 to nearest (halves to even), clipped.
void SampleConversionTest::everyC16Value()
{
    QByteArray all;
    QByteArray expected;
    for (int value = -32768; value < 32768; ++value) {
        // Ascending order gives 65536 values in one block, with negative and positive ones next to
        // each other around the middle.
        all += c16Bytes({value});
        // nearbyint rounds halves to even in the default rounding mode. Clamping after rounding
        // brings 127.5, rounded to 128, back to 127.
        expected.append(char(std::clamp(std::nearbyint(value / 256.0), -128.0, 127.0)));
    }
    PageAlignedBuffer output;
    QCOMPARE(c16ToC8(all, output), 1.0);
    QCOMPARE(bytesOf(output), expected);
    // The general path, with the gain given differently, agrees.
    PlaybackUpsampler none;
    PageAlignedBuffer general;
    convertBlockToC8(raw(all), all.size() / 2, general, true, none, 0.5f, 32768.0f);
    // With gain 0.5 every odd value is a half: 3 gives 1.5 and goes to 2, 5 gives 2.5 and goes to
    // 2. From 255 upwards the results are clipped to 127.
    QByteArray half;
    for (int value = -32768; value < 32768; ++value)
        half.append(char(std::clamp(std::nearbyint(value * 0.5), -128.0, 127.0)));
    QCOMPARE(bytesOf(general), half);
}

// The negative extreme has a row of its own because its magnitude, 32768, does not fit a signed
// 16-bit integer; negating it in that type would spoil the peak.
void SampleConversionTest::c16Peak_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<double>("peak");
    QTest::newRow("-32768") << c16Bytes({5, -32768}) << 1.0;
    QTest::newRow("2048") << c16Bytes({2048, -100}) << 0.0625;
    QTest::newRow("-2047") << c16Bytes({-2047, 0}) << 2047.0 / 32768.0;
}

void SampleConversionTest::c16Peak()
{
    QFETCH(QByteArray, block);
    QFETCH(double, peak);
    PageAlignedBuffer output;
    QCOMPARE(c16ToC8(block, output), peak);
}

// With gain 1 and no filter the bytes must come out as they went in, including -128, which has no
// positive counterpart.
void SampleConversionTest::c8ToC8PassesEveryValueThrough()
{
    QByteArray all;
    for (int value = -128; value < 128; ++value)
        all.append(char(value));
    PlaybackUpsampler none;
    PageAlignedBuffer output;
    const double peak = convertBlockToC8(raw(all), all.size(), output, false, none, 1.0f, 128.0f);
    QCOMPARE(bytesOf(output), all);
    QCOMPARE(peak, 1.0);
    // Conversions append, so the buffer is emptied before it is used again.
    output.clear();
    // 96 / 128 = 0.75: the peak goes by magnitude, and the smaller -5 does not hide it.
    QCOMPARE(convertBlockToC8(raw(c8Bytes({-5, 96})), 2, output, false, none, 1.0f, 128.0f), 0.75);
}

// Nothing in means nothing out and a peak of 0.0, for each conversion and also through a filter
// whose history could otherwise be played out as a tail.
void SampleConversionTest::emptyBlocks()
{
    PageAlignedBuffer output;
    PlaybackUpsampler none;
    PlaybackUpsampler filter = makePlaybackUpsampler(4);
    const QByteArray nothing;
    QCOMPARE(convertC8BlockToC16(raw(nothing), 0, output), 0.0);
    QCOMPARE(convertBlockToC8(raw(nothing), 0, output, true, none, 1.0f / 256, 32768.0f), 0.0);
    QCOMPARE(convertBlockToC8(raw(nothing), 0, output, false, filter, 1.0f, 128.0f), 0.0);
    QCOMPARE(output.size(), std::size_t(0));
}

// The single byte in front puts the 16-bit output at an odd offset, so the conversion must cope
// with an unaligned end of the buffer as well as keep what is there.
void SampleConversionTest::appendsToExistingOutput()
{
    PageAlignedBuffer output;
    output.append(raw(c8Bytes({9})), 1);
    toC16(c8Bytes({1, 2}), output);
    QCOMPARE(bytesOf(output), c8Bytes({9}) + c16Bytes({256, 512}));
}

// The peak describes the input: before the gain and before upsampling.
void SampleConversionTest::peakIsTakenFromTheInput()
{
    PlaybackUpsampler upsampler = makePlaybackUpsampler(3);
    PageAlignedBuffer output;
    // 16384 / 32768 is 0.5. The filter's own output for such a short block would give another
    // figure, as its first samples hold little of the signal.
    const QByteArray block = c16Bytes({16384, -4096, 0, 0});
    const double peak =
        convertBlockToC8(raw(block), 4, output, true, upsampler, 1.0f / 256, 32768.0f);
    QCOMPARE(peak, 0.5);
    // Four values times factor 3, one byte each.
    QCOMPARE(output.size(), std::size_t(12));
}

// The C8 path of the filter must equal the float path, clipped and then rounded,
// whether the branches fill whole groups of four or leave one to three over, and
// where one group holds every branch and writes its samples' output in one span.
void SampleConversionTest::upsampledC8IsClippedThenRounded_data()
{
    QTest::addColumn<qint64>("factor");
    // Factor 4 is exactly one group; 2 and 3 do not fill one; 5 is a group and one over, 7 a group
    // and three over.
    for (qint64 factor : {2, 3, 4, 5, 7})
        QTest::newRow(qPrintable(QString::number(factor))) << factor;
}

void SampleConversionTest::upsampledC8IsClippedThenRounded()
{
    QFETCH(qint64, factor);
    // A full-scale square wave overshoots the 8-bit range after filtering.
    QByteArray block;
    std::vector<float> gained;
    // Twenty samples at one extreme, then twenty at the other. The second component has a third of
    // the level, so it stays within range while the first overshoots.
    for (int k = 0; k < 400; ++k) {
        const int value = (k / 20) % 2 ? 32767 : -32768;
        block += c16Bytes({value, value / 3});
        gained.push_back(float(value) / 256.0f);
        gained.push_back(float(value / 3) / 256.0f);
    }
    // Two upsamplers, because each run leaves its input in the history and would change the start
    // of the other.
    PlaybackUpsampler viaC8 = makePlaybackUpsampler(factor);
    PlaybackUpsampler viaFloat = makePlaybackUpsampler(factor);
    PageAlignedBuffer output;
    convertBlockToC8(raw(block), block.size() / 2, output, true, viaC8, 1.0f / 256, 32768.0f);
    const std::vector<float> filtered = viaFloat.upsampleBlock(gained);
    QCOMPARE(output.size(), filtered.size());
    int clipped = 0;
    const auto *bytes = reinterpret_cast<const qint8 *>(output.data());
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const float bounded = std::clamp(filtered[i], -128.0f, 127.0f);
        clipped += bounded != filtered[i];
        // Allows either neighbour for an exact half; the direction of halves is checked by
        // upsampledC8RoundsEveryValue().
        QVERIFY2(std::abs(float(bytes[i]) - bounded) <= 0.5f, qPrintable(QString::number(i)));
    }
    // Guards the test itself: without any overshoot the clipping would pass untested.
    QVERIFY(clipped > 0);
}

// Each C8 value is the float path's value clipped to -128 … 127, a NaN as -128, then
// rounded to the nearest integer, halves to even: in whole passes of the filter and in
// a block's partial last one, for loud values and for values no recording brings.
void SampleConversionTest::upsampledC8RoundsEveryValue_data()
{
    // A mix of whole groups of four and remainders, such as 13 with one over, up to 200, where a
    // single input sample produces 400 output values.
    QTest::addColumn<qint64>("factor");
    for (qint64 factor : {2, 3, 4, 5, 6, 7, 8, 13, 200})
        QTest::newRow(qPrintable(QString::number(factor))) << factor;
}

void SampleConversionTest::upsampledC8RoundsEveryValue()
{
    QFETCH(qint64, factor);
    std::vector<float> input = randomValues(2 * 1001, 9);
    // Stretches the values to -160 … 158.75, past the 8-bit range and onto quarter steps, so that
    // clipping and rounding both get work.
    for (float &value : input)
        value *= 1.25f;
    // A hundred silent samples, more than the 48 the filter spans, so part of the output is
    // exactly zero.
    std::fill(input.begin() + 1500, input.begin() + 1700, 0.0f);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const float unusual[] = {
        std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 3e38f, -3e38f, -0.0f};
    // The odd indices put these into the second component, 100 samples apart. The filter reaches
    // over 48, so no output value mixes two of them, and ordinary values follow each one.
    for (std::size_t k = 0; k < std::size(unusual); ++k)
        input[200 * k + 37] = unusual[k];

    PlaybackUpsampler viaFloat = makePlaybackUpsampler(factor);
    const std::vector<float> filtered = viaFloat.upsampleBlock(input);
    PlaybackUpsampler viaC8 = makePlaybackUpsampler(factor);
    // beginBlock() hands out the space for the block's floats, which must be filled before
    // finishBlockToC8() filters them; both get the same count.
    std::copy(input.begin(), input.end(), viaC8.beginBlock(input.size()));
    std::vector<std::int8_t> output(filtered.size());
    viaC8.finishBlockToC8(input.size(), output.data());

    std::vector<std::int8_t> expected;
    int notFinite = 0;
    for (float value : filtered) {
        notFinite += !std::isfinite(value);
        // The order of the comparison matters: a NaN fails it and becomes -128, whereas std::clamp
        // would pass it on to an integer conversion that is undefined for NaN.
        value = value > -128.0f ? value : -128.0f;
        value = value < 127.0f ? value : 127.0f;
        expected.push_back(std::int8_t(std::nearbyint(value)));
    }
    // Makes sure the unusual inputs really reached the filter's output.
    QVERIFY(notFinite > 0);
    // Comparing the index of the first difference with the length makes a failure report where the
    // output went wrong, not merely that it did.
    const auto mismatch = std::mismatch(output.begin(), output.end(), expected.begin());
    QCOMPARE(mismatch.first - output.begin(), std::ptrdiff_t(output.size()));
}

// Also the table of the three tests below that call it, so a factor added here is tried in all of
// them.
void SampleConversionTest::filterShape_data()
{
    QTest::addColumn<qint64>("factor");
    QTest::newRow("2") << qint64(2);
    QTest::newRow("3") << qint64(3);
    QTest::newRow("7") << qint64(7);
    QTest::newRow("9") << qint64(9);
    QTest::newRow("20") << qint64(20);
}

// Checks how the long filter is divided: output position p between two inputs uses every L-th tap,
// starting at p, so that no multiplication is spent on stuffed zeros.
void SampleConversionTest::filterShape()
{
    QFETCH(qint64, factor);
    const PlaybackUpsampler upsampler = makePlaybackUpsampler(factor);
    const std::vector<double> g = referenceFilter(factor);
    QCOMPARE(upsampler.factor, factor);
    QVERIFY(upsampler.branches.has_value());
    QCOMPARE(qint64(upsampler.branches->size()), factor);
    // 47 samples of two floats each: a 48-tap branch needs the newest sample and the 47 before it.
    QCOMPARE(upsampler.history, std::vector<float>(94, 0.0f));
    double total = 0.0;
    for (qint64 p = 0; p < factor; ++p) {
        const auto &branch = (*upsampler.branches)[std::size_t(p)];
        QCOMPARE(branch.size(), std::size_t(48));
        double branchSum = 0.0;
        for (int t = 0; t < 48; ++t) {
            // Taps are stored in reverse, so a branch can be multiplied with samples running from
            // oldest to newest. With factor 3, branch 1 ends in g[1] and begins with g[1 + 3 * 47]
            // = g[142].
            QCOMPARE(branch[std::size_t(t)], float(g[std::size_t(p + factor * (47 - t))]));
            branchSum += branch[std::size_t(t)];
        }
        // Each branch must pass a constant at its own level. Were the sums to differ between
        // branches, a steady input would come out with a ripple repeating every L samples.
        QVERIFY2(std::abs(branchSum - 1.0) < 1e-4, qPrintable(QString::number(branchSum)));
        total += branchSum;
    }
    QVERIFY(std::abs(total - double(factor)) < 1e-4 * double(factor));
}

void SampleConversionTest::matchesZeroStuffingConvolution_data()
{
    filterShape_data();
}

void SampleConversionTest::matchesZeroStuffingConvolution()
{
    QFETCH(qint64, factor);
    // 150 samples are about three times the filter's reach, so the output covers both the start
    // from silence and the settled part.
    const std::vector<float> input = randomValues(2 * 150, quint32(factor));
    PlaybackUpsampler upsampler = makePlaybackUpsampler(factor);
    const std::vector<float> output = upsampler.upsampleBlock(input);
    const std::vector<double> expected = referenceUpsample(input, factor);
    QCOMPARE(output.size(), input.size() * std::size_t(factor));
    // The reference computes in doubles and the upsampler in floats, hence a tolerance; 2e-3 is
    // small beside values of up to 128.
    for (std::size_t i = 0; i < output.size(); ++i)
        QVERIFY2(
            std::abs(double(output[i]) - expected[i]) < 2e-3,
            qPrintable(u"value %1: %2 instead of %3"_s.arg(i).arg(output[i]).arg(expected[i])));
    // The history holds the last 47 input samples.
    QCOMPARE(upsampler.history, std::vector<float>(input.end() - 94, input.end()));
}

void SampleConversionTest::constantInputSettles_data()
{
    filterShape_data();
}

// A constant must come out unchanged once the filter is full. The two components differ in size
// and sign, so swapping or mixing them would show.
void SampleConversionTest::constantInputSettles()
{
    QFETCH(qint64, factor);
    const float i = 50.0f;
    const float q = -30.0f;
    std::vector<float> input;
    for (int k = 0; k < 200; ++k)
        input.insert(input.end(), {i, q});
    PlaybackUpsampler upsampler = makePlaybackUpsampler(factor);
    const std::vector<float> output = upsampler.upsampleBlock(input);
    // The first output is the newest sample times the filter's first tap alone.
    QVERIFY(std::abs(output[0]) < std::abs(i) * 0.01f);
    // From output 47 * L onwards, all 48 samples under the filter come from the input and none
    // from the zeros of the initial history. For factor 2 that is output sample 94.
    for (std::size_t m = std::size_t(47 * factor); m < output.size() / 2; ++m) {
        QVERIFY2(std::abs(output[2 * m] - i) < 2e-5f * std::abs(i), qPrintable(QString::number(m)));
        QVERIFY2(std::abs(output[2 * m + 1] - q) < 2e-5f * std::abs(q),
                 qPrintable(QString::number(m)));
    }
}

// With the second component silent, any leak from the first would make it nonzero.
void SampleConversionTest::componentsStayApart()
{
    std::vector<float> input = randomValues(2 * 300, 11);
    for (std::size_t k = 1; k < input.size(); k += 2)
        input[k] = 0.0f;
    PlaybackUpsampler upsampler = makePlaybackUpsampler(7);
    const std::vector<float> output = upsampler.upsampleBlock(input);
    bool anyI = false;
    for (std::size_t m = 0; m < output.size(); m += 2) {
        QCOMPARE(output[m + 1], 0.0f);
        anyI = anyI || output[m] != 0.0f;
    }
    // Without this an upsampler that put out nothing but zeros would pass.
    QVERIFY(anyI);
}

void SampleConversionTest::blocksJoinSeamlessly_data()
{
    filterShape_data();
}

void SampleConversionTest::blocksJoinSeamlessly()
{
    QFETCH(qint64, factor);
    const std::vector<float> input = randomValues(2 * 500, 7);
    PlaybackUpsampler whole = makePlaybackUpsampler(factor);
    const std::vector<float> expected = whole.upsampleBlock(input);

    // One object for all pieces: the history it keeps between calls is what closes the joins.
    PlaybackUpsampler pieces = makePlaybackUpsampler(factor);
    std::vector<float> joined;
    std::size_t start = 0;
    // Pieces shorter and longer than the history, one of a single sample.
    for (std::size_t length : {2, 40, 94, 96, 200, 568}) {
        const std::vector<float> piece(input.begin() + qsizetype(start),
                                       input.begin() + qsizetype(start + length));
        const std::vector<float> out = pieces.upsampleBlock(piece);
        QCOMPARE(out.size(), length * std::size_t(factor));
        joined.insert(joined.end(), out.begin(), out.end());
        start += length;
    }
    QCOMPARE(start, input.size());
    QCOMPARE(joined.size(), expected.size());
    // The pieces are held to a small tolerance, not to identical bits; the thread tests below
    // demand the latter.
    for (std::size_t m = 0; m < joined.size(); ++m)
        QVERIFY2(std::abs(joined[m] - expected[m]) <= 1e-4f, qPrintable(QString::number(m)));
}

void SampleConversionTest::tinyBlocksChangeNothing()
{
    const std::vector<float> first = randomValues(2 * 60, 3);
    const std::vector<float> second = randomValues(2 * 60, 4);
    PlaybackUpsampler plain = makePlaybackUpsampler(3);
    // Run for its effect on the history alone; the output is not needed.
    plain.upsampleBlock(first);
    const std::vector<float> expected = plain.upsampleBlock(second);

    PlaybackUpsampler interrupted = makePlaybackUpsampler(3);
    interrupted.upsampleBlock(first);
    const std::vector<float> history = interrupted.history;
    // Neither an empty block nor a single float, which is half a sample, may produce output or
    // enter the history. A stray float kept there would swap the two components of all that
    // follows.
    QVERIFY(interrupted.upsampleBlock({}).empty());
    const float one = 99.0f;
    QVERIFY(interrupted.upsampleBlock(std::span<const float>(&one, 1)).empty());
    QCOMPARE(interrupted.history, history);
    QCOMPARE(interrupted.upsampleBlock(second), expected);
}

// Splitting a block over threads must not change a single bit of the output.
void SampleConversionTest::threadsGiveTheSameOutput()
{
    // Threads divide the work within one block, so each part has to read the samples before its
    // own start from the shared input and not from zeros.
    const std::vector<float> input = randomValues(2 * 60000, 5);
    PlaybackUpsampler single = makePlaybackUpsampler(7);
    single.threadCount = 1;
    PlaybackUpsampler several = makePlaybackUpsampler(7);
    several.threadCount = 5;
    const std::vector<float> expected = single.upsampleBlock(input);
    const std::vector<float> output = several.upsampleBlock(input);
    // Exact equality, unlike the tolerance in blocksJoinSeamlessly(): the thread count must not
    // influence how any value is computed.
    QVERIFY(output == expected);
    QCOMPARE(several.history, single.history);
}

// The 8-bit path converts its input to floats in parts too: a block whose length is no
// multiple of the part count must still convert every value.
void SampleConversionTest::threadsGiveTheSameC8Output()
{
    // 120006 values over 5 threads are 24001 each and one over, the value a careless division
    // would leave out.
    const QByteArray block = TestSupport::randomBytes(2 * 60003, 6);
    PlaybackUpsampler single = makePlaybackUpsampler(7);
    single.threadCount = 1;
    PlaybackUpsampler several = makePlaybackUpsampler(7);
    several.threadCount = 5;
    PageAlignedBuffer expected;
    PageAlignedBuffer output;
    const double expectedPeak =
        convertBlockToC8(raw(block), block.size(), expected, false, single, 1.0f, 128.0f);
    const double peak =
        convertBlockToC8(raw(block), block.size(), output, false, several, 1.0f, 128.0f);
    // Both sizes are checked first because memcmp reads that many bytes from each buffer.
    QCOMPARE(output.size(), std::size_t(block.size()) * 7);
    QCOMPARE(output.size(), expected.size());
    QVERIFY(std::memcmp(output.data(), expected.data(), output.size()) == 0);
    // The peak must be the largest over the whole block, whichever part of it holds that value.
    QCOMPARE(peak, expectedPeak);
    QCOMPARE(several.history, single.history);
}

// A QCoreApplication is enough here, so the tests run without a display. The moc output is
// included after it because the Q_OBJECT class has no header of its own.
QTEST_GUILESS_MAIN(SampleConversionTest)
#include "tst_sampleconversion.moc"
