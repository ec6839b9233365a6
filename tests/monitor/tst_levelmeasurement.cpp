// SPDX-License-Identifier: GPL-3.0-or-later
// The level arithmetic of blocks and windows, the reader's windowing, hold and status.
#include "CpuDispatch.h"
#include "monitor/LevelMeasurement.h"
#include "monitor/LevelReader.h"
#include "monitor/SignalLevel.h"

#include <QTest>
#include <bit>
#include <cmath>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// Negative values keep their bit pattern through the cast to char, so -128 is stored as 0x80 and
// reads back as -128 through a std::int8_t pointer.
QByteArray filled(qsizetype count, std::int8_t value)
{
    return QByteArray(count, static_cast<char>(value));
}

// Even indexes get a and odd ones b, so an odd count holds one more a than b.
QByteArray alternating(qsizetype count, std::int8_t a, std::int8_t b)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i % 2 == 0 ? a : b);
    return bytes;
}

// Treats all the bytes as one block in one window. The byte count goes to the window as well as to
// measureBlock, because a BlockLevel carries sums but not how many values they cover.
SignalLevel measure(const QByteArray &bytes)
{
    LevelWindow window;
    const auto count = static_cast<std::size_t>(bytes.size());
    window.add(measureBlock(reinterpret_cast<const std::int8_t *>(bytes.constData()), count),
               count);
    return window.finish();
}

// Full scale is 127, so 127 gives 0, 64 gives about -5.95 and 128 gives about +0.07. The magnitude
// must be above zero; silent rows state their -100 directly.
double dbfs(double magnitude)
{
    return 20.0 * std::log10(magnitude / 127.0);
}

// Pseudo-random bytes over the whole range, so every lane and every tail sees values.
QByteArray noise(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, and a shorter array is a prefix of a
    // longer one.
    std::uint32_t state = 12345;
    for (qsizetype i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The top byte is used because the
        // low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The measurement in plain float arithmetic: each value converted unscaled, squares summed
// one by one within aligned chunks of 1024 values, the chunk sums added pairwise.
BlockLevel floatReference(const std::int8_t *values, std::size_t count)
{
    constexpr std::size_t chunk = 1024;
    if (count > chunk) {
        // Rounds half the count up to a whole number of chunks, so only the very last chunk can be
        // partial. For 2049 values, half is 1024 and the rest splits into 1024 and 1, which adds
        // up as c0 + (c1 + c2). Float addition is not associative, so another split could change
        // the last bits that blockMatchesDirectSums compares.
        const std::size_t half = (count / 2 + chunk - 1) / chunk * chunk;
        const BlockLevel first = floatReference(values, half);
        const BlockLevel second = floatReference(values + half, count - half);
        return {first.sumOfSquares + second.sumOfSquares,
                std::max(first.largestMagnitude, second.largestMagnitude),
                first.clippedCount + second.clippedCount};
    }
    BlockLevel block;
    // A chunk's sum is at most 1024 · 128² = 2^24, and a float holds every integer up to that
    // exactly. Rounding can therefore enter only where chunk sums are added together.
    for (std::size_t i = 0; i < count; ++i) {
        const float value = static_cast<float>(values[i]);
        block.sumOfSquares += value * value;
        block.largestMagnitude = std::max(block.largestMagnitude, std::fabs(value));
        // The limit lies between two integers: 126 is not clipped, while 127, -127 and -128 are.
        block.clippedCount += (value < -126.5f || value > 126.5f) ? 1 : 0;
    }
    return block;
}

} // namespace

// Qt Test runs a slot once per row of the table filled by the slot of the same name ending in
// _data. Column names and types must match between addColumn and QFETCH.
class TestLevelMeasurement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockLevel_data();
    void blockLevel();
    void blockMatchesDirectSums_data();
    void blockMatchesDirectSums();
    void windowSumsItsBlocks();
    void readerWindows_data();
    void readerWindows();
    void peakHoldDecays();
    void levelStatusThresholds_data();
    void levelStatusThresholds();
    void levelStatusNeedsLevelAndHold();
};

void TestLevelMeasurement::blockLevel_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("rmsDBFS");
    QTest::addColumn<double>("peakDBFS");
    QTest::addColumn<double>("clipFraction");

    QTest::newRow("zeros") << filled(1000, 0) << -100.0 << -100.0 << 0.0;
    QTest::newRow("all 127") << filled(4096, 127) << 0.0 << 0.0 << 1.0;
    QTest::newRow("all -127") << filled(4096, -127) << 0.0 << 0.0 << 1.0;
    QTest::newRow("+-127 full block") << alternating(262'144, 127, -127) << 0.0 << 0.0 << 1.0;
    // Magnitude 128 lies above full scale, so both rms and peak come out slightly over 0 dBFS
    // here. All 1000 values count as clipped.
    QByteArray withMinimum = filled(1000, 127);
    withMinimum[500] = static_cast<char>(-128);
    QTest::newRow("one -128") << withMinimum
                              << 10.0 * std::log10((999.0 * 127 * 127 + 128.0 * 128) / 1000.0 /
                                                   (127.0 * 127))
                              << dbfs(128) << 1.0;
    QTest::newRow("126 is not clipped")
        << alternating(1000, 126, -126) << dbfs(126) << dbfs(126) << 0.0;
    QTest::newRow("+-1") << alternating(1000, 1, -1) << dbfs(1) << dbfs(1) << 0.0;
    // One full-scale value in three: the mean square is 127²/3, about -4.77 dBFS, while the peak
    // stays at 0.
    QByteArray three = filled(3, 0);
    three[1] = 127;
    QTest::newRow("odd count of 3") << three << dbfs(std::sqrt(127.0 * 127 / 3)) << 0.0 << 1.0 / 3;
    // The only nonzero byte is at index 16, the one left over after a group of 16, so code that
    // drops the remainder would report silence.
    QByteArray seventeen = filled(17, 0);
    seventeen[16] = static_cast<char>(-128);
    QTest::newRow("odd count, clip in the tail")
        << seventeen << dbfs(std::sqrt(128.0 * 128 / 17)) << dbfs(128) << 1.0 / 17;
    QTest::newRow("single byte") << filled(1, -64) << dbfs(64) << dbfs(64) << 0.0;
    // An rms of 10^-3 steps is about -102 dBFS, so it reads as the floor.
    QTest::newRow("rms below -100 dBFS reads -100") << [] {
        QByteArray b = filled(1'000'000, 0);
        b[7] = 1;
        return b;
    }() << -100.0 << dbfs(1) << 0.0;
}

void TestLevelMeasurement::blockLevel()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, rmsDBFS);
    QFETCH(double, peakDBFS);
    QFETCH(double, clipFraction);

    const SignalLevel level = measure(bytes);
    // The rms has the looser tolerance because its sum is single precision: a relative error of
    // 1e-7 there moves the result by about 4e-7 dB. The peak comes from one small integer, which a
    // float holds exactly.
    QVERIFY2(std::abs(level.rmsDBFS - rmsDBFS) < 1e-6, qPrintable(QString::number(level.rmsDBFS)));
    QVERIFY2(std::abs(level.peakDBFS - peakDBFS) < 1e-9,
             qPrintable(QString::number(level.peakDBFS)));
    QCOMPARE(level.clipFraction, clipFraction);
}

void TestLevelMeasurement::blockMatchesDirectSums_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The counts sit at and around multiples of 16 and of the 1024-value chunk; 3073, for one, is
    // three full chunks and a single value.
    for (int count :
         {1, 15, 16, 17, 31, 33, 1001, 1023, 1024, 1025, 3073, 262'143, 262'144, 1'000'001})
        QTest::addRow("noise, %d bytes", count) << noise(count);
    // Every chunk sum at its largest, 1024 · 128², and the block sum beyond 2^24.
    QTest::newRow("all -128, 262144 bytes") << filled(262'144, -128);
    QTest::newRow("all -128, 5000 bytes") << filled(5000, -128);
    QTest::newRow("+-127, 2049 bytes") << alternating(2049, 127, -127);
    // Values around the clip limit and the largest magnitude only in a partial last chunk.
    QByteArray tail = alternating(4100, 126, -126);
    // 4100 is four chunks of 1024 and 4 values, so indexes 4096 to 4099 form the last chunk. Both
    // changed bytes lie there: the expected clipped count is 2 and the largest magnitude 128.
    tail[4099] = static_cast<char>(-128);
    tail[4097] = 127;
    QTest::newRow("clips in the tail chunk") << tail;
}

void TestLevelMeasurement::blockMatchesDirectSums()
{
    QFETCH(QByteArray, bytes);
    const auto *values = reinterpret_cast<const std::int8_t *>(bytes.constData());
    const auto count = static_cast<std::size_t>(bytes.size());
    double squares = 0;
    int largest = 0;
    std::int64_t clipped = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Widened to int first, since the magnitude of -128 does not fit in 8 bits. The double sum
        // of these integer squares stays far below 2^53 and is therefore exact.
        const int v = values[i];
        squares += double(v) * v;
        largest = std::max(largest, std::abs(v));
        clipped += (v <= -127 || v >= 127) ? 1 : 0;
    }
    const BlockLevel reference = floatReference(values, count);
    // At every instruction-set level this processor runs (each has code of its own).
    const cpu::Level active = cpu::activeLevel();
    for (cpu::Level level : cpu::levels) {
        // A level that cannot be set is skipped, so the number of levels tested depends on the
        // processor.
        if (!cpu::setActiveLevel(level))
            continue;
        const BlockLevel block = measureBlock(values, count);
        // Restored before the checks, because a failing QVERIFY2 returns from the function at once
        // and would leave the changed level active for later tests.
        cpu::setActiveLevel(active);
        const QString at = QString::fromLatin1(cpu::levelName(level));
        QVERIFY2(block.largestMagnitude == float(largest), qPrintable(at));
        QVERIFY2(block.clippedCount == clipped, qPrintable(at));
        // A single-precision sum: within a few ulps of the exact one.
        QVERIFY2(std::abs(block.sumOfSquares - squares) <= 1e-6 * squares,
                 qPrintable(at + u": "_s + QString::number(block.sumOfSquares) + u" vs "_s +
                            QString::number(squares)));
        // And bit for bit the float arithmetic's result, rounding included.
        QVERIFY2(std::bit_cast<std::uint32_t>(block.sumOfSquares) ==
                     std::bit_cast<std::uint32_t>(reference.sumOfSquares),
                 qPrintable(at));
    }
}

void TestLevelMeasurement::windowSumsItsBlocks()
{
    // A quiet block and a loud one: the window's rms covers both, its peak is the loud one.
    const QByteArray quiet = alternating(1000, 1, -1);
    const QByteArray loud = filled(1000, 127);
    LevelWindow window;
    for (const QByteArray &bytes : {quiet, loud})
        window.add(measureBlock(reinterpret_cast<const std::int8_t *>(bytes.constData()), 1000),
                   1000);
    const SignalLevel level = window.finish();
    // The mean square is (1 + 16129) / 2 = 8065, about -3.01 dBFS. Averaging the two blocks' own
    // dBFS values would give about -21 instead.
    QVERIFY(std::abs(level.rmsDBFS - dbfs(std::sqrt((1.0 + 127.0 * 127) / 2))) < 1e-4);
    QCOMPARE(level.peakDBFS, 0.0);
    QCOMPARE(level.clipFraction, 0.5);
}

void TestLevelMeasurement::readerWindows_data()
{
    // Each read gets one record of a packet socket, and the clock is read once at the
    // start and once after every read, so the script fixes where each window ends.
    QTest::addColumn<QByteArrayList>("reads");
    // Times count from the start of reading, not from the previous read.
    QTest::addColumn<QList<qint64>>("millisecondsAfterRead");
    QTest::addColumn<QList<double>>("clipFractions");

    const QByteArray clip = filled(10, 127);
    const QByteArray calm = filled(10, 0);
    // The window closes at 100 ms with 10 clipped bytes of 30. The last read, at 150 ms, is only
    // 50 ms into the next window and publishes nothing.
    QTest::newRow("closes on the first read at or after 100 ms")
        << QByteArrayList{clip, calm, calm, clip} << QList<qint64>{50, 99, 100, 150}
        << QList<double>{1.0 / 3};
    QTest::newRow("just under 100 ms stays open")
        << QByteArrayList{clip, calm} << QList<qint64>{0, 99} << QList<double>{};
    QTest::newRow("end of stream 50 ms into a window publishes nothing")
        << QByteArrayList{clip} << QList<qint64>{50} << QList<double>{};
    // The first window closes at 120 ms, so the second is due at 220 and the read at 219 leaves it
    // open: clip, calm, clip gives 2/3. Windows on a fixed 100 ms grid would close at 219 with
    // 1/2.
    QTest::newRow("the next window starts at the closing read")
        << QByteArrayList{clip, clip, calm, clip, calm} << QList<qint64>{120, 150, 219, 220, 260}
        << QList<double>{1.0, 2.0 / 3};
    // 500 ms without a read still yields one level, not five.
    QTest::newRow("a long read closes a window alone")
        << QByteArrayList{calm, clip} << QList<qint64>{500, 1000} << QList<double>{0.0, 1.0};
    // 3 clipped bytes of 10 give 0.3; averaging the two reads' own fractions, 1 and 0, would give
    // 0.5.
    QTest::newRow("odd sizes are counted byte by byte")
        << QByteArrayList{filled(3, -128), filled(7, 5)} << QList<qint64>{10, 100}
        << QList<double>{0.3};
}

void TestLevelMeasurement::readerWindows()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QList<qint64>, millisecondsAfterRead);
    QFETCH(QList<double>, clipFractions);

    int fds[2];
    // SOCK_SEQPACKET keeps record boundaries, so each write comes back as one read. A stream
    // socket could merge several writes and upset the scripted times.
    QCOMPARE(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    UniqueFd readEnd(fds[0]);
    {
        // The inner scope closes the write end before reading starts. The reader then meets end of
        // stream after the queued records instead of waiting forever. Every record is queued
        // before the first read, so the script must fit in the socket's buffer.
        UniqueFd writeEnd(fds[1]);
        for (const QByteArray &bytes : reads)
            QCOMPARE(::write(writeEnd.get(), bytes.constData(), std::size_t(bytes.size())),
                     ssize_t(bytes.size()));
    }

    // The leading 0 answers the clock reading made at the start; the rest are converted from
    // milliseconds to nanoseconds.
    QList<qint64> times{0};
    for (qint64 ms : millisecondsAfterRead)
        times.append(ms * 1'000'000);
    qsizetype nextTime = 0;
    // Past the end of the script the last time is repeated, but nextTime still grows, so the size
    // check below also catches surplus clock readings.
    const MonotonicClock clock = [&] { return times.value(nextTime++, times.last()); };
    QList<double> published;
    LevelReader::readLevels(readEnd.get(), clock, [&](const SignalLevel &level) {
        published.append(level.clipFraction);
    });

    // One reading at the start and one per record; the read that finds end of stream must not
    // consult the clock.
    QCOMPARE(nextTime, times.size());
    QCOMPARE(published, clipFractions);
}

void TestLevelMeasurement::peakHoldDecays()
{
    std::optional<double> hold;
    QList<double> holds;
    // The first peak is taken as it is. A quieter one lowers the hold by 1.5 dB per call, from -3
    // to -4.5 and on to -7.5; the louder -2 replaces it at once, and -100 then only brings it to
    // -3.5.
    for (double peak : {-3.0, -20.0, -20.0, -20.0, -2.0, -100.0}) {
        hold = nextPeakHold(hold, peak);
        holds.append(*hold);
    }
    QCOMPARE(holds, (QList<double>{-3.0, -4.5, -6.0, -7.5, -2.0, -3.5}));
}

void TestLevelMeasurement::levelStatusThresholds_data()
{
    QTest::addColumn<double>("clipFraction");
    QTest::addColumn<double>("peakHoldDBFS");
    QTest::addColumn<LevelStatus>("status");

    // Both clipping limits and the weak limit are inclusive on the good side: exactly 0.001, -1.0
    // and -30.0 still read Good, and the rows just beyond them change status.
    QTest::newRow("0.1 % clipped is good") << 0.001 << -10.0 << LevelStatus::Good;
    QTest::newRow("0.11 % clipped is clipping") << 0.0011 << -10.0 << LevelStatus::Clipping;
    QTest::newRow("clipping wins over a weak hold") << 0.5 << -60.0 << LevelStatus::Clipping;
    QTest::newRow("hold -1.0 is good") << 0.0 << -1.0 << LevelStatus::Good;
    QTest::newRow("hold -0.9 is clipping") << 0.0 << -0.9 << LevelStatus::Clipping;
    QTest::newRow("hold -30.0 is good") << 0.0 << -30.0 << LevelStatus::Good;
    QTest::newRow("hold -30.1 is weak") << 0.0 << -30.1 << LevelStatus::Weak;
    QTest::newRow("silence is weak") << 0.0 << -100.0 << LevelStatus::Weak;
}

void TestLevelMeasurement::levelStatusThresholds()
{
    QFETCH(double, clipFraction);
    QFETCH(double, peakHoldDBFS);
    QFETCH(LevelStatus, status);

    // The status follows the hold, not the window's own peak.
    const SignalLevel level{-50.0, -50.0, clipFraction};
    // Plain and optional arguments must give the same status. With a window peak of -50, the rows
    // holding at -30 or above would not get their expected Good if that peak were used.
    QCOMPARE(levelStatus(level, peakHoldDBFS), status);
    QCOMPARE(levelStatus(std::optional(level), std::optional(peakHoldDBFS)), std::optional(status));
}

// With either input absent the status is absent too, rather than Weak.
void TestLevelMeasurement::levelStatusNeedsLevelAndHold()
{
    QCOMPARE(levelStatus(std::nullopt, std::optional(-10.0)), std::nullopt);
    QCOMPARE(levelStatus(std::optional(SignalLevel{}), std::nullopt), std::nullopt);
}

QTEST_APPLESS_MAIN(TestLevelMeasurement)
#include "tst_levelmeasurement.moc"
