// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion kernels at every instruction-set level this processor runs: each level
// against the portable one, and the filter's stores inside the output of the tiles it is
// given, whatever their order.
#include "CpuDispatch.h"
#include "conversion/PlaybackUpsampler.h"
#include "conversion/PolyphaseKernel.h"
#include "monitor/LevelMeasurement.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(cpu::Level)

namespace {

constexpr std::size_t guardBytes = 64;
constexpr std::int8_t guard = 0x5a;

std::vector<float> randomValues(std::size_t count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<float> values(count);
    for (float &value : values)
        value = float(random.bounded(-128, 128));
    return values;
}

// The filter's working array for `input`, as the upsampler lays it out for a block.
struct Working
{
    PlaybackUpsampler upsampler;
    const float *values = nullptr;

    Working(qint64 factor, const std::vector<float> &input)
        : upsampler(makePlaybackUpsampler(factor))
    {
        float *block = upsampler.beginBlock(input.size());
        std::copy(input.begin(), input.end(), block);
        values = block - upsamplerHistoryValues;
    }
};

std::size_t tilesOf(std::size_t valueCount)
{
    return (valueCount + kernel::tileValues - 1) / kernel::tileValues;
}

// Output with guard bytes before and after it.
struct Guarded
{
    std::vector<std::int8_t> bytes;
    std::size_t size;

    explicit Guarded(std::size_t count) : bytes(count + 2 * guardBytes, guard), size(count) {}
    std::int8_t *output() { return bytes.data() + guardBytes; }
    std::vector<std::int8_t> values() const
    {
        return {bytes.begin() + qsizetype(guardBytes),
                bytes.begin() + qsizetype(guardBytes + size)};
    }
    bool guardsIntact() const
    {
        for (std::size_t i = 0; i < guardBytes; ++i)
            if (bytes[i] != guard || bytes[guardBytes + size + i] != guard)
                return false;
        return true;
    }
};

// Filtered by the active level, in whole passes and a partial last tile.
std::vector<float> filteredToFloat(qint64 factor, const std::vector<float> &input)
{
    Working working(factor, input);
    std::vector<float> output(input.size() * std::size_t(factor));
    kernel::filterToFloat(working.values, input.size(),
                          working.upsampler.kernelCoefficients().data(), factor, 0,
                          tilesOf(input.size()), output.data());
    return output;
}

std::vector<std::int8_t> filteredToC8(qint64 factor, const std::vector<float> &input)
{
    Working working(factor, input);
    std::vector<std::int8_t> output(input.size() * std::size_t(factor));
    kernel::filterToC8(working.values, input.size(), working.upsampler.kernelCoefficients().data(),
                       factor, 0, tilesOf(input.size()), output.data());
    return output;
}

} // namespace

class KernelLevelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QVERIFY(cpu::setActiveLevel(cpu::bestLevel())); }
    void storesStayInsideTheirTiles_data();
    void storesStayInsideTheirTiles();
    void filterMatchesThePortableLevel_data();
    void filterMatchesThePortableLevel();
    void blockConversionsMatchThePortableLevel_data();
    void blockConversionsMatchThePortableLevel();
};

namespace {

void levelsAndFactors(std::initializer_list<cpu::Level> levels)
{
    QTest::addColumn<cpu::Level>("level");
    QTest::addColumn<qint64>("factor");
    for (cpu::Level level : levels)
        for (qint64 factor : {2, 3, 4, 5, 6, 7, 8, 11, 13, 200})
            QTest::newRow(qPrintable(
                u"%1, factor %2"_s.arg(QLatin1StringView(cpu::levelName(level))).arg(factor)))
                << level << factor;
}

bool selectLevel(cpu::Level level)
{
    return cpu::setActiveLevel(level);
}

} // namespace

void KernelLevelsTest::storesStayInsideTheirTiles_data()
{
    levelsAndFactors({cpu::Level::baseline, cpu::Level::x86v3, cpu::Level::x86v4});
}

// Tile by tile from the last to the first, into an output with guard bytes around it, the
// filter writes what it writes in one call in order, and nothing around it: a store past
// its tile would be overwritten in order, but not in reverse.
void KernelLevelsTest::storesStayInsideTheirTiles()
{
    QFETCH(cpu::Level, level);
    QFETCH(qint64, factor);
    if (!selectLevel(level))
        QSKIP("this processor lacks the level");
    // Eleven tiles, the last one partial.
    const std::vector<float> input = randomValues(2 * 501, quint32(factor));
    const std::size_t tiles = tilesOf(input.size());
    QCOMPARE(tiles, std::size_t(11));
    Working working(factor, input);
    const float *coefficients = working.upsampler.kernelCoefficients().data();
    const std::size_t count = input.size() * std::size_t(factor);

    Guarded inOrder(count);
    kernel::filterToC8(working.values, input.size(), coefficients, factor, 0, tiles,
                       inOrder.output());
    Guarded reversed(count);
    for (std::size_t tile = tiles; tile-- > 0;)
        kernel::filterToC8(working.values, input.size(), coefficients, factor, tile, tile + 1,
                           reversed.output());
    QVERIFY(inOrder.guardsIntact());
    QVERIFY(reversed.guardsIntact());
    QVERIFY(reversed.values() == inOrder.values());

    // The float output's guard: values no filter gives.
    std::vector<float> floats(count + 2 * guardBytes, 1e30f);
    for (std::size_t tile = tiles; tile-- > 0;)
        kernel::filterToFloat(working.values, input.size(), coefficients, factor, tile, tile + 1,
                              floats.data() + guardBytes);
    for (std::size_t i = 0; i < guardBytes; ++i) {
        QCOMPARE(floats[i], 1e30f);
        QCOMPARE(floats[guardBytes + count + i], 1e30f);
    }
    for (std::size_t i = 0; i < count; ++i)
        QVERIFY(std::abs(floats[guardBytes + i]) < 1000.0f);
}

void KernelLevelsTest::filterMatchesThePortableLevel_data()
{
    levelsAndFactors({cpu::Level::x86v3, cpu::Level::x86v4});
}

// The same values as the portable level but for the rounding of fused multiply-adds: the
// float output within a thousandth, and the C8 output the same but where the value lies
// that close to a half.
void KernelLevelsTest::filterMatchesThePortableLevel()
{
    QFETCH(cpu::Level, level);
    QFETCH(qint64, factor);
    if (!selectLevel(level))
        QSKIP("this processor lacks the level");
    std::vector<float> input = randomValues(2 * 501, quint32(factor) + 100);
    // Loud stretches, so that clipping is covered too.
    for (std::size_t i = 300; i < 400; ++i)
        input[i] = i % 4 < 2 ? 127.0f : -128.0f;
    const std::vector<float> floats = filteredToFloat(factor, input);
    const std::vector<std::int8_t> c8 = filteredToC8(factor, input);
    QVERIFY(selectLevel(cpu::Level::baseline));
    const std::vector<float> portableFloats = filteredToFloat(factor, input);
    const std::vector<std::int8_t> portableC8 = filteredToC8(factor, input);

    QCOMPARE(floats.size(), portableFloats.size());
    int clipped = 0;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float portable = portableFloats[i];
        QVERIFY2(std::abs(floats[i] - portable) < 1e-3f,
                 qPrintable(u"value %1: %2, portable %3"_s.arg(i).arg(floats[i]).arg(portable)));
        clipped += portable > 127.5f || portable < -128.5f;
        if (c8[i] != portableC8[i]) {
            const float fraction = portable - std::floor(portable);
            QVERIFY2(
                std::abs(fraction - 0.5f) < 1e-3f && std::abs(c8[i] - portableC8[i]) == 1,
                qPrintable(u"value %1: %2, portable %3"_s.arg(i).arg(c8[i]).arg(portableC8[i])));
        }
    }
    QVERIFY(clipped > 0);
}

void KernelLevelsTest::blockConversionsMatchThePortableLevel_data()
{
    QTest::addColumn<cpu::Level>("level");
    QTest::newRow("x86-64-v3") << cpu::Level::x86v3;
    QTest::newRow("x86-64-v4") << cpu::Level::x86v4;
}

// Without a filter every level gives the very same bytes, peaks and levels: each value is
// one multiplication at most, which no level rounds differently.
void KernelLevelsTest::blockConversionsMatchThePortableLevel()
{
    QFETCH(cpu::Level, level);
    if (!selectLevel(level))
        QSKIP("this processor lacks the level");
    // Every 16-bit value, 4099 of them in a block that is no multiple of a vector.
    std::vector<std::byte> c16(2 * 65536 + 6);
    for (std::size_t i = 0; i + 1 < c16.size(); i += 2) {
        const auto value = std::uint16_t(i / 2 * 7919);
        c16[i] = std::byte(value & 0xff);
        c16[i + 1] = std::byte(value >> 8);
    }
    std::vector<std::int8_t> c8(c16.size() / 2);
    std::memcpy(c8.data(), c16.data(), c8.size());
    const std::size_t count = c8.size();

    struct Run
    {
        std::vector<int> peaks;
        std::vector<std::int8_t> bytes;
        std::vector<float> floats;
        std::vector<std::byte> wide;
    };
    const auto runAll = [&] {
        Run run;
        std::vector<std::int8_t> out(count);
        std::vector<float> floats(count);
        std::vector<std::byte> wide(2 * count);
        run.peaks.push_back(kernel::c8ToC16(c8.data(), count, wide.data()));
        run.wide = wide;
        run.peaks.push_back(kernel::c8Peak(c8.data(), count));
        run.peaks.push_back(kernel::c8ToC8(c8.data(), count, 0.7f, out.data()));
        run.bytes.insert(run.bytes.end(), out.begin(), out.end());
        run.peaks.push_back(kernel::c16ToC8(c16.data(), count, 1.0f / 256, out.data()));
        run.bytes.insert(run.bytes.end(), out.begin(), out.end());
        run.peaks.push_back(kernel::c16To8Bits(c16.data(), count, out.data()));
        run.bytes.insert(run.bytes.end(), out.begin(), out.end());
        run.peaks.push_back(kernel::c8ToFloat(c8.data(), count, 1.0f / 128, floats.data()));
        run.floats.insert(run.floats.end(), floats.begin(), floats.end());
        run.peaks.push_back(kernel::c16ToFloat(c16.data(), count, 1.0f / 32768, floats.data()));
        run.floats.insert(run.floats.end(), floats.begin(), floats.end());
        // The level of the block, of a part and of less than a chunk.
        for (std::size_t part : {count, std::size_t(5000), std::size_t(999)}) {
            const BlockLevel level = measureBlock(c8.data(), part);
            run.floats.push_back(level.sumOfSquares);
            run.floats.push_back(level.largestMagnitude);
            run.peaks.push_back(int(level.clippedCount));
        }
        return run;
    };
    const Run atLevel = runAll();
    QVERIFY(selectLevel(cpu::Level::baseline));
    const Run portable = runAll();
    QCOMPARE(atLevel.peaks, portable.peaks);
    QVERIFY(atLevel.bytes == portable.bytes);
    QVERIFY(atLevel.floats == portable.floats);
    QVERIFY(atLevel.wide == portable.wide);
}

QTEST_GUILESS_MAIN(KernelLevelsTest)
#include "tst_kernellevels.moc"
